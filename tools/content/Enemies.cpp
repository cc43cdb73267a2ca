// The enemies: three skeletal models, one per behaviour, and a bigger gunship for a boss, each with
// its animations ("idle", the wind-up "shoot_pro" and the recoil "shoot_epi"), its animated-object
// XML with "shoot_N" joint trackers, and its enemy XML; and the enemies' weapons, the boss's its own.
//
// Models face +z with +y up. Every model uses one texture whose left half is hull plating and whose
// right half glows, brighter toward v = 1 (see EnemySkin in Textures.cpp); pieces that glow have
// their texture coordinates moved into that half.
#include "Content.h"
#include "Rig.h"
#include "Solids.h"

namespace content {

namespace {

const double kEnemyScale = 4;

// The magnet: a spiked mine drone. A ball with a belt and six spikes on the axes; idle it turns and
// breathes, before it strikes it pulls its spikes in and spins up, then throws them out.
Animated Mine() {
    Animated a;
    a.name = "enemy_mine_00a";
    SkinnedModel& m = a.model;
    const int core = m.AddJoint("core", -1, {0, 0, 0});
    const int part = m.AddPart(a.name + ".png");
    m.Attach(part, Hull(Ball(6, 4, {1.3, 1.3, 1.3})), core);
    Mesh belt = Glowing(Ring(6, 1.1, 1.55, 0.35, false));
    m.Attach(part, Moved(belt, ZAlong({0, 1, 0}, {0, 0, 0})), core);
    const V3 axes[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    std::vector<int> spikes;
    for (int i = 0; i < 6; ++i) {
        const int s = JointAt(m, "spike_" + std::to_string(i), core, ZAlong(axes[i], axes[i] * 1.0));
        // Three-sided; the base sits inside the ball and the glowing tip closes the stub.
        Mesh spike = Hull(Frustum(3, 0.38, 0.2, 0, 0.6, 0));
        spike.Append(Glowing(Frustum(3, 0.2, 0, 0.6, 1.45, 0)));
        AttachLocal(m, part, spike, s);
        spikes.push_back(s);
    }
    ShootJoint(m, "shoot_0", core, 1.3);
    const auto pose = [&](double spin, double reach) {
        Pose p = m.bind;
        Turn(p, core, {0, 1, 0}, spin);
        for (int s : spikes) Shift(p, s, m.bind[static_cast<size_t>(s)].pos * (reach - 1));
        return p;
    };
    // Spikes sit on the axes, so a quarter turn loops seamlessly.
    a.idle = Frames(24, [&](double t) { return pose(t * M_PI / 2, 1.0 + 0.12 * std::sin(2 * M_PI * t)); });
    a.pro = Frames(16, [&](double t) { return pose(Ease(t) * M_PI / 2, 1.0 - 0.55 * Ease(t)); });
    a.epi = Frames(10, [&](double t) {
        const double reach = t < 0.3 ? 0.45 + (1.6 - 0.45) * (t / 0.3) : 1.6 - 0.6 * Ease((t - 0.3) / 0.7);
        return pose(0, reach);
    });
    return a;
}

// The orient-and-shoot gunship: a tapered hexagonal hull, two wings with engine pods and a barrel
// under the nose ("barrel", its tip "shoot_0" along +z). The wind-up draws the barrel back and
// swings the wings forward; the shot kicks the barrel back and the nose up. `scale` and `twin` make
// the boss: bigger, with a barrel under each wing as well.
Animated Gunship(const std::string& name, double k, bool twin) {
    Animated a;
    a.name = name;
    SkinnedModel& m = a.model;
    const int hull = m.AddJoint("hull", -1, {0, 0, 0});
    const int part = m.AddPart(name + ".png");
    m.Attach(part, Hull(Frustum(6, 1.2 * k, 0.75 * k, -1.8 * k, 1.4 * k)), hull);
    // The pods are four-sided: a few pixels across in the game's picture.
    Mesh fin;
    fin.BoxUnit({-0.08 * k, 0.6 * k, -1.7 * k}, {0.08 * k, 1.5 * k, -0.6 * k}, Mesh::kYLo); // foot in the hull
    m.Attach(part, Hull(fin), hull);
    Mesh eye;
    eye.BoxUnit({-0.45 * k, 0.05 * k, 1.38 * k}, {0.45 * k, 0.3 * k, 1.5 * k}, Mesh::kZLo); // back in the hull
    m.Attach(part, Glowing(eye), hull);
    std::vector<int> wings, barrels;
    for (int side = 0; side < 2; ++side) {
        const double sx = side ? -1 : 1;
        const int w = m.AddJoint(side ? "wing_r" : "wing_l", hull, {sx * 1.0 * k, 0, -0.3 * k});
        Mesh wing;
        wing.BoxUnit({side ? -1.7 * k : 0, -0.08 * k, -0.8 * k}, {side ? 0 : 1.7 * k, 0.08 * k, 0.6 * k},
                     side ? Mesh::kXLo : Mesh::kXHi); // the tip inside the pod
        m.Attach(part, Hull(Moved(wing, Translate({sx * 1.0 * k, 0, -0.3 * k}))), w);
        Mesh pod = Hull(Frustum(4, 0.32 * k, 0.32 * k, -1.0 * k, 0.5 * k));
        pod.Append(Glowing(Frustum(4, 0.2 * k, 0.2 * k, -1.15 * k, -1.0 * k, kCapStart)));
        m.Attach(part, Moved(pod, Translate({sx * 2.7 * k, 0, -0.3 * k})), w);
        wings.push_back(w);
    }
    const auto barrel = [&](const std::string& jointName, const std::string& shootName, V3 at, int parent) {
        const int b = JointAt(m, jointName, parent, Translate(at));
        Mesh tube = Hull(Frustum(6, 0.24 * k, 0.2 * k, -0.3 * k, 1.6 * k, kCapStart));
        tube.Append(Glowing(Frustum(6, 0.3 * k, 0.3 * k, 1.6 * k, 1.9 * k)));
        AttachLocal(m, part, tube, b);
        ShootJoint(m, shootName, b, 1.9 * k);
        barrels.push_back(b);
    };
    barrel("barrel", "shoot_0", {0, -0.75 * k, 0.9 * k}, hull);
    if (twin) {
        barrel("barrel_l", "shoot_1", {2.7 * k, -0.45 * k, 0.2 * k}, wings[0]);
        barrel("barrel_r", "shoot_2", {-2.7 * k, -0.45 * k, 0.2 * k}, wings[1]);
        // The game fires from the last shoot joint and adds its offset without turning it with the
        // model: one in the middle of the hull keeps the boss's bolts on its line of sight whichever
        // way it faces, where a wing barrel would throw them wide by the wing's span.
        ShootJoint(m, "shoot_3", hull, 0);
    }
    const auto pose = [&](double bob, double flap, double sweep, double draw, double pitch) {
        Pose p = m.bind;
        Shift(p, hull, {0, bob * k, 0});
        Turn(p, hull, {1, 0, 0}, pitch);
        Turn(p, wings[0], {0, 0, 1}, flap);
        Turn(p, wings[1], {0, 0, 1}, -flap);
        Turn(p, wings[0], {0, 1, 0}, -sweep);
        Turn(p, wings[1], {0, 1, 0}, sweep);
        for (int b : barrels) Shift(p, b, {0, 0, -draw * k});
        return p;
    };
    a.idle = Frames(24, [&](double t) { return pose(0.12 * std::sin(2 * M_PI * t), 0.08 * std::sin(2 * M_PI * t + 1), 0, 0, 0); });
    a.pro = Frames(18, [&](double t) { return pose(0, 0, 0.35 * Ease(t), 0.7 * Ease(t), 0); });
    // The first frame faces straight ahead: the game takes the muzzle's direction from it.
    a.epi = Frames(10, [&](double t) {
        const double kick = t < 0.2 ? 1.0 : 1.0 - Ease((t - 0.2) / 0.8);
        return pose(0, 0, 0.35 * (1 - Ease(t)), 0.7 * (1 - t) - 0.25 * std::sin(M_PI * t), -0.18 * std::sin(M_PI * std::min(1.0, t * 1.6)) * kick);
    });
    return a;
}

// The hopping crawler: a flat shell on four two-part legs with a head and a stinger ("shoot_0").
// Idle it treads; the wind-up crouches and the release springs up.
Animated Crawler() {
    Animated a;
    a.name = "enemy_crawler_00a";
    SkinnedModel& m = a.model;
    const int body = m.AddJoint("body", -1, {0, 0, 0});
    const int part = m.AddPart(a.name + ".png");
    m.Attach(part, Hull(Ball(6, 4, {1.4, 0.7, 1.6})), body);
    Mesh ridge;
    ridge.BoxUnit({-0.2, 0.5, -1.2}, {0.2, 0.85, 1.0}, Mesh::kYLo); // foot in the shell
    m.Attach(part, Glowing(ridge), body);
    const int head = m.AddJoint("head", body, {0, 0.1, 1.45});
    Mesh skull = Hull(Ball(6, 3, {0.65, 0.5, 0.6}));
    m.Attach(part, Moved(skull, Translate({0, 0.1, 1.45})), head);
    Mesh visor; // one glowing band across the face: two eyes would be less than a pixel each
    visor.BoxUnit({-0.4, 0.2, 1.9}, {0.4, 0.38, 2.08});
    m.Attach(part, Glowing(visor), head);
    std::vector<int> hips, knees;
    int n = 0;
    for (double sz : {1.0, -1.0})
        for (double sx : {1.0, -1.0}) {
            const V3 hipAt{sx * 1.1, 0, sz * 0.7};
            const V3 out = Normalized(V3(sx, 0.75, sz * 0.35));
            const int hip = JointAt(m, "leg_" + std::to_string(n), body, ZAlong(out, hipAt));
            // Legs open where they meet the shell and the foot.
            AttachLocal(m, part, Hull(Frustum(4, 0.2, 0.14, 0, 1.3, 0)), hip);
            const V3 kneeAt = hipAt + out * 1.3;
            const int knee = JointAt(m, "foot_" + std::to_string(n), hip, ZAlong(Normalized(V3(sx * 0.45, -1, sz * 0.2)), kneeAt));
            AttachLocal(m, part, Glowing(Frustum(4, 0.15, 0, 0, 1.75, 0)), knee);
            hips.push_back(hip);
            knees.push_back(knee);
            ++n;
        }
    const int sting = m.AddJoint("stinger", head, {0, 0.45, 0.1}, AxisAngle({1, 0, 0}, -0.5));
    AttachLocal(m, part, Glowing(Frustum(4, 0.12, 0, 0, 0.8, 0)), sting);
    ShootJoint(m, "shoot_0", sting, 0.8);
    // Each leg lifts about the axis across it (its local x); the knee bends the other way.
    const auto pose = [&](double lower, double tread, double bend, double nod) {
        Pose p = m.bind;
        Shift(p, body, {0, -lower, 0});
        Turn(p, head, {1, 0, 0}, nod);
        for (size_t i = 0; i < hips.size(); ++i) {
            const double phase = (i == 0 || i == 3) ? 0 : M_PI;
            Turn(p, hips[i], {1, 0, 0}, -bend + tread * std::sin(phase));
            Turn(p, knees[i], {1, 0, 0}, bend * 1.2 - tread * std::sin(phase) * 0.5);
        }
        return p;
    };
    a.idle = Frames(24, [&](double t) {
        Pose p = pose(0.05 * std::sin(4 * M_PI * t), 0, 0, 0.1 * std::sin(2 * M_PI * t));
        // Treading: diagonal pairs swing in turn.
        for (size_t i = 0; i < hips.size(); ++i) {
            const double phase = (i == 0 || i == 3) ? 0 : M_PI;
            Turn(p, hips[i], {0, 1, 0}, 0.25 * std::sin(2 * M_PI * t + phase));
        }
        return p;
    });
    a.pro = Frames(16, [&](double t) { return pose(0.5 * Ease(t), 0, 0.45 * Ease(t), 0.3 * Ease(t)); });
    a.epi = Frames(12, [&](double t) {
        const double up = std::sin(M_PI * t);
        return pose(0.5 * (1 - Ease(t)) - 0.7 * up, 0, 0.45 * (1 - Ease(t)) - 0.35 * up, 0.3 * (1 - Ease(t)));
    });
    return a;
}

std::string EnemyXml(const std::string& name, const std::string& type, double strength, double collision,
                     const std::string& behavior, const std::string& weapon, const std::string& anim) {
    std::string s = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- made by qvcontent -->\n<enemy name=\"" + name +
                    "\" type=\"" + type + "\" strength=\"" + Num(strength) + "\" damage_collision=\"" + Num(collision) +
                    "\" activation_distance=\"" + (type == "boss" ? "700" : "420") + "\" behavior=\"" + behavior + "\"";
    if (!weapon.empty()) s += " weapon=\"" + weapon + "\"";
    s += " explosion_sprite=\"explosion_00a.png\" explosion_billboard=\"explosion_ring_00a.png\""
         " sound_die=\"es_mono/enemy_die_00a.wav\" sound_hit=\"es_mono/enemy_hit_00a.wav\">\n"
         "  <animation file_name=\"" +
         anim + "_anim.xml\"/>\n</enemy>\n";
    return s;
}

} // namespace

void MakeEnemies(FileStore& fs) {
    Animated mine = Mine(), gunship = Gunship("enemy_gunship_00a", 1.0, false), crawler = Crawler(),
             boss = Gunship("enemy_boss_00a", 2.0, true);
    // Built at a hand's scale, written at the ship's: the player's sphere has a radius of about 17.
    for (Animated* a : {&mine, &gunship, &crawler, &boss}) {
        ScaleAnimated(*a, kEnemyScale);
        PutAnimated(fs, *a, "enemy");
    }

    // The mine is drawn to the ship and bounces off it at each touch; a touch brings two to sixteen
    // contact reports, each costing energy, so its touch is light: it nudges the ship rather than
    // draining it, and is dangerous for what it pushes the ship into.
    fs.Put("enemy/mine_00a.xml", EnemyXml("mine_00a", "normal", 0.4, 0.0001, "magnet", "", mine.name));
    // Touch hurts on every one of those reports too. The station hall's gunship, dragged into the
    // ship by its chained mines, took 0.3 of the energy in a brush at 0.01; at 0.002 a brush costs
    // a few hundredths. A crawler's bump brings two reports. (A crawler lighter than 0.02 does not
    // shove the ship clear: the arena's hinged pair then holds the ship in the arena's doorway.)
    fs.Put("enemy/gunship_00a.xml", EnemyXml("gunship_00a", "normal", 0.5, 0.002, "orient_and_shoot", "enemy_lazer_00a.xml", gunship.name));
    fs.Put("enemy/crawler_00a.xml", EnemyXml("crawler_00a", "normal", 0.5, 0.02, "move_random", "", crawler.name));
    fs.Put("enemy/boss_00a.xml", EnemyXml("boss_00a", "boss", 6.0, 0.03, "orient_and_shoot", "boss_lazer_00a.xml", boss.name));

    // Slow, weak bolts: the player can see them coming and dodge.
    fs.Put("weapon/enemy_lazer_00a.xml",
           "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- made by qvcontent: the enemies' slow bolts -->\n"
           "<weapon name=\"enemy_lazer_00a\" shot_type=\"lazer\" shot_count=\"6\" shot_damage=\"0.025\""
           " sound_trigger=\"es_mono/enemy_shot_00a.wav\" sound_shot_hit=\"es_mono/hit_00a.wav\""
           " shot_force=\"20\" shot_speed=\"150\" auto_interval=\"0.8\"/>\n");
    // The boss's bolts: twice as strong and faster, yet a sidestep still takes the player out of their way.
    fs.Put("weapon/boss_lazer_00a.xml",
           "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- made by qvcontent: the boss's heavy bolts -->\n"
           "<weapon name=\"boss_lazer_00a\" shot_type=\"lazer\" shot_count=\"8\" shot_damage=\"0.08\""
           " sound_trigger=\"es_mono/enemy_shot_00a.wav\" sound_shot_hit=\"es_mono/hit_00a.wav\""
           " shot_force=\"40\" shot_speed=\"210\" auto_interval=\"0.6\"/>\n");
}

} // namespace content
