// The player's three weapons and the meshes of their shots. Laser and beam shots are drawn unlit,
// so their colour is their texture's; shot meshes point along +z, the direction of flight.
#include "Content.h"
#include "Mesh.h"

namespace content {

namespace {

// Two crossed sheets along z from z0 to z1, `w` wide, the texture across (u) and along (v).
Mesh Crossed(double w, double z0, double z1) {
    Mesh m;
    const double h = w / 2;
    for (int side = 0; side < 2; ++side) {
        const auto P = [&](double a, double z) { return side ? V3(0, a, z) : V3(a, 0, z); };
        m.Quad(P(-h, z0), P(h, z0), P(h, z1), P(-h, z1), {0, 0}, {1, 0}, {1, 1}, {0, 1});
        m.Quad(P(h, z0), P(-h, z0), P(-h, z1), P(h, z1), {1, 0}, {0, 0}, {0, 1}, {1, 1});
    }
    return m;
}

Material ShotMat(const std::string& name, const std::string& texture, V3 ke) {
    Material m;
    m.name = name;
    m.texture = texture;
    m.ka = {1, 1, 1};
    m.kd = {1, 1, 1};
    m.ke = ke;
    return m;
}

void Shot(FileStore& fs, const std::string& name, Mesh m, const Material& mat) {
    m.name = name;
    m.material = mat.name;
    fs.Put("model/" + name + "/" + name + ".obj", WriteObj(name + ".mtl", {m}));
    fs.Put("model/" + name + "/" + name + ".mtl", WriteMtl({mat}));
}

} // namespace

void MakeWeapons(FileStore& fs) {
    // A bolt: a bright core and a wider glow.
    Mesh bolt = Crossed(0.5, -1.6, 1.6);
    bolt.Append(Crossed(1.4, -0.9, 0.9));
    Shot(fs, "shot_lazer_00a", bolt, ShotMat("mat_shot_lazer", "shot_lazer_00a.png", {1, 0.4, 0.2}));
    // The beam spans z 0..1 and is stretched to its target.
    Mesh beam = Crossed(0.35, 0, 1);
    beam.Append(Crossed(0.9, 0, 1));
    Shot(fs, "shot_beamer_00a", beam, ShotMat("mat_shot_beamer", "shot_beamer_00a.png", {0.3, 0.8, 1}));
    // A rocket: body, nose and four fins, drawn lit.
    Mesh rocket;
    rocket.BoxUnit({-0.18, -0.18, -0.9}, {0.18, 0.18, 0.6});
    rocket.BoxUnit({-0.1, -0.1, 0.6}, {0.1, 0.1, 0.9});
    rocket.BoxUnit({-0.5, -0.03, -0.9}, {0.5, 0.03, -0.5});
    rocket.BoxUnit({-0.03, -0.5, -0.9}, {0.03, 0.5, -0.5});
    Material rocketMat = ShotMat("mat_shot_rocket", "shot_rocket_00a.png", {0.1, 0.05, 0.02});
    rocketMat.ka = {0.6, 0.6, 0.6};
    rocketMat.ks = {0.5, 0.5, 0.5};
    rocketMat.ns = 30;
    Shot(fs, "shot_rocket_00a", rocket, rocketMat);

    fs.Put("weapon/lazer_std.xml",
           "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- made by qvcontent: quick bolts, fired while the button is held -->\n"
           "<weapon name=\"lazer_std\" shot_type=\"lazer\" shot_count=\"16\" shot_damage=\"0.1\""
           " sound_trigger=\"es_mono/lazer_00a.wav\" sound_ammo=\"es_mono/ammo_00a.wav\""
           " sound_shot_hit=\"es_mono/hit_00a.wav\" shot_force=\"40\" shot_speed=\"500\" auto_interval=\"0.12\"/>\n");
    fs.Put("weapon/beamer_std.xml",
           "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- made by qvcontent: an instant beam that fades in half a second -->\n"
           "<weapon name=\"beamer_std\" shot_type=\"beam\" shot_count=\"4\" shot_damage=\"0.25\""
           " sound_trigger=\"es_mono/beamer_00a.wav\" sound_ammo=\"es_mono/ammo_00a.wav\""
           " shot_force=\"80\" shot_speed=\"1400\" auto_interval=\"0.45\"/>\n");
    fs.Put("weapon/rocket_std.xml",
           "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- made by qvcontent: homing rockets, one per press -->\n"
           "<weapon name=\"rocket_std\" shot_type=\"rocket\" shot_count=\"6\" shot_damage=\"0.5\""
           " sound_trigger=\"es_mono/rocket_00a.wav\" sound_ammo=\"es_mono/ammo_00a.wav\""
           " sound_shot_fly=\"es_mono/rocket_fly_00a.wav\" sound_shot_hit=\"es_mono/blast_00a.wav\""
           " shot_force=\"200\" shot_speed=\"180\" auto_interval=\"-1\"/>\n");
}

} // namespace content
