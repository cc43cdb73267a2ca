// The two levels and game.xml: "hangar_00a", a station of metal halls, corridors and a lift shaft,
// and "canyon_00a", a rock canyon open to a dusk sky that leads through a tunnel into a cave.
#include "Content.h"
#include "Level.h"

#include <functional>

namespace content {

namespace {

Material Mat(const std::string& name, const std::string& texture, V3 kd, V3 ke = {0, 0, 0}, double d = 1.0) {
    Material m;
    m.name = name;
    m.texture = texture;
    m.kd = kd;
    m.ka = kd * 0.7;
    m.ke = ke;
    m.d = d;
    return m;
}

// A box column whose side faces show the texture once around and once from bottom to top, with the
// top face first (a trigger's first face is its launch direction).
Mesh Column(V3 lo, V3 hi) {
    Mesh m;
    m.Quad({lo.x, hi.y, hi.z}, {hi.x, hi.y, hi.z}, {hi.x, hi.y, lo.z}, {lo.x, hi.y, lo.z});
    const V3 c[4] = {{lo.x, 0, hi.z}, {hi.x, 0, hi.z}, {hi.x, 0, lo.z}, {lo.x, 0, lo.z}};
    for (int i = 0; i < 4; ++i) {
        const V3 a = c[i], b = c[(i + 1) % 4];
        m.Quad({a.x, lo.y, a.z}, {b.x, lo.y, b.z}, {b.x, hi.y, b.z}, {a.x, hi.y, a.z});
    }
    return m;
}

// A flat double-sided sheet in the plane x = const (normal along x), spanning y and z.
Mesh SheetX(double x, double y0, double y1, double z0, double z1, double texScale) {
    Mesh m;
    const V2 a{z0 / texScale, y0 / texScale}, b{z1 / texScale, y0 / texScale}, c{z1 / texScale, y1 / texScale}, d{z0 / texScale, y1 / texScale};
    m.Quad({x, y0, z1}, {x, y0, z0}, {x, y1, z0}, {x, y1, z1}, b, a, d, c);
    m.Quad({x, y0, z0}, {x, y0, z1}, {x, y1, z1}, {x, y1, z0}, a, b, c, d);
    return m;
}
Mesh SheetZ(double z, double x0, double x1, double y0, double y1, double texScale) {
    Mesh m;
    const V2 a{x0 / texScale, y0 / texScale}, b{x1 / texScale, y0 / texScale}, c{x1 / texScale, y1 / texScale}, d{x0 / texScale, y1 / texScale};
    m.Quad({x0, y0, z}, {x1, y0, z}, {x1, y1, z}, {x0, y1, z}, a, b, c, d);
    m.Quad({x1, y0, z}, {x0, y0, z}, {x0, y1, z}, {x1, y1, z}, b, a, d, c);
    return m;
}

// A crate centred on its origin, every face showing the whole texture.
Mesh Crate(const std::string& name, const std::string& material, double half) {
    Mesh m;
    m.name = name;
    m.material = material;
    m.BoxUnit({-half, -half, -half}, {half, half, half});
    return m;
}

// A four-bladed fan in the local xy plane, turning about local z, with a hub.
Mesh Fan(const std::string& name, const std::string& material, double radius, double width, double thick) {
    Mesh m;
    m.name = name;
    m.material = material;
    for (int k = 0; k < 4; ++k) {
        Mesh blade;
        blade.BoxUnit({radius * 0.12, -width / 2, -thick / 2}, {radius, width / 2, thick / 2});
        Frame f;
        const double a = k * M_PI / 2 + 0.25;
        f.x = {std::cos(a), std::sin(a), 0};
        f.y = {-std::sin(a), std::cos(a), 0};
        blade.Apply(f);
        m.Append(blade);
    }
    Mesh hub;
    hub.BoxUnit({-radius * 0.15, -radius * 0.15, -thick}, {radius * 0.15, radius * 0.15, thick});
    m.Append(hub);
    return m;
}

// A frame filling the rectangle [a0, a1] x [b0, b1] of a plane around the opening [o...]: four boxes.
// `axis` is the plane's normal axis (0 x, 2 z), `w0`..`w1` its thickness along that axis.
Mesh GateFrame(int axis, double w0, double w1, double a0, double a1, double b0, double b1, double oa0, double oa1,
               double ob0, double ob1, double texScale) {
    // a runs along the horizontal in-plane axis, b along y.
    const int h = axis == 0 ? 2 : 0;
    auto box = [&](double pa0, double pa1, double pb0, double pb1, Mesh& m) {
        V3 lo, hi;
        lo[axis] = w0, hi[axis] = w1;
        lo[h] = pa0, hi[h] = pa1;
        lo.y = pb0, hi.y = pb1;
        m.Box(lo, hi, texScale);
    };
    Mesh m;
    box(a0, a1, b0, ob0, m);   // below
    box(a0, a1, ob1, b1, m);   // above
    box(a0, oa0, ob0, ob1, m); // left
    box(oa1, a1, ob0, ob1, m); // right
    return m;
}

Level::Object Static(const std::string& name, Frame f = {}) {
    Level::Object o;
    o.name = name;
    o.mesh = name;
    o.frame = f;
    return o;
}

// A pickup at `at`: the item file says what it is and how it looks; the level's box (not drawn) is
// its pickup volume.
Level::Object Item(Level& L, const std::string& name, const std::string& file, V3 at) {
    const std::string mesh = L.name + "_pickup";
    if (!L.HasMesh(mesh)) {
        Mesh box;
        box.name = mesh;
        box.material = "m_panel_00a";
        box.BoxUnit({-3, -3, -3}, {3, 3, 3});
        L.PutMesh(box);
    }
    Level::Object o;
    o.kind = "object_kinematic_item";
    o.name = name;
    o.fileName = file;
    o.mesh = mesh;
    o.frame = Translate(at);
    return o;
}

// The level end: the glowing membrane that is seen (sheet(0)), and the invisible volume that ends the
// level: five sheets 0.9 apart around it. A trigger reports only a sphere that touches its triangles,
// and the player (radius 0.5) moves up to 3.3 units a step at top speed, so it can pass one sheet
// between two steps without a report; it cannot pass five.
void GateVolume(Level& L, const std::string& name, const std::function<Mesh(double)>& sheet) {
    Mesh membrane = sheet(0);
    membrane.name = name;
    membrane.material = "m_gate_00a";
    L.PutMesh(membrane);
    Level::Object seen = Static(name);
    seen.collidable = false;
    seen.render = "post_blend";
    L.AddObject(seen);
    Mesh stack;
    stack.name = name + "_volume";
    stack.material = "m_gate_00a";
    for (int k = -2; k <= 2; ++k) stack.Append(sheet(0.9 * k));
    L.PutMesh(stack);
    Level::Object end = Static(stack.name);
    end.visible = false;
    end.trigger = "level_end";
    L.AddObject(end);
}

// An enemy: the enemy file gives its look and behaviour, the level's box (not drawn) its body.
// Its mass sets how briskly the behaviour's fixed forces move it: heavy turrets turn smoothly toward
// the player instead of spinning round, light mines and crawlers dart and hop.
Level::Object Enemy(Level& L, const std::string& name, const std::string& file, V3 half, const Frame& f,
                    double mass) {
    const std::string mesh = L.name + "_body_" + file.substr(0, file.find('.'));
    if (!L.HasMesh(mesh)) {
        Mesh box;
        box.name = mesh;
        box.material = "m_panel_00a";
        box.BoxUnit(-half, half);
        L.PutMesh(box);
    }
    Level::Object o;
    o.kind = "object_dynamic_enemy_xml";
    o.name = name;
    o.fileName = file;
    o.mesh = mesh;
    o.frame = f;
    o.mass = mass;
    return o;
}

// An invisible volume that starts the effects of the objects it links to while the player is inside.
Level::Object EffectTrigger(Level& L, const std::string& name, V3 lo, V3 hi, const std::vector<std::string>& links) {
    Mesh box;
    box.name = L.name + "_" + name;
    box.material = "m_panel_00a";
    box.BoxUnit(lo, hi);
    L.PutMesh(box);
    Level::Object o = Static(box.name);
    o.name = name;
    o.visible = false;
    o.trigger = "start_linked_effects";
    o.links = links;
    return o;
}

// Sizes of the enemies' bodies (half extents), about their models' boxes.
const V3 kMineHalf{2.6, 2.6, 2.6}, kGunshipHalf{3.0, 1.3, 2.6}, kCrawlerHalf{3.0, 1.3, 2.3};
const double kMineMass = 3, kGunshipMass = 20, kCrawlerMass = 6;

void Hangar(FileStore& fs) {
    Level L(fs, "hangar_00a");
    L.step = 40;
    L.texScale = 32;
    L.seed = 100;
    L.AddMaterial(Mat("m_grating_00a", "grating_00a.png", {0.9, 0.9, 0.9}));
    L.AddMaterial(Mat("m_panel_00a", "panel_00a.png", {0.9, 0.9, 0.95}));
    L.AddMaterial(Mat("m_warm_00a", "panel_warm_00a.png", {0.95, 0.9, 0.85}));
    L.AddMaterial(Mat("m_concrete_00a", "concrete_00a.png", {0.85, 0.85, 0.85}));
    L.AddMaterial(Mat("m_ceiling_00a", "ceiling_00a.png", {0.8, 0.8, 0.85}));
    L.AddMaterial(Mat("m_lamp_00a", "light_00a.png", {1, 1, 1}, {0.9, 0.85, 0.7}));
    L.AddMaterial(Mat("m_hazard_00a", "hazard_00a.png", {1, 1, 1}, {0.15, 0.12, 0.0}));
    L.AddMaterial(Mat("m_danger_00a", "hazard_red_00a.png", {1, 0.9, 0.9}, {0.45, 0.05, 0.02}));
    L.AddMaterial(Mat("m_crate_00a", "crate_00a.png", {1, 1, 1}));
    L.AddMaterial(Mat("m_crateblue_00a", "crate_blue_00a.png", {1, 1, 1}));
    L.AddMaterial(Mat("m_pad_00a", "pad_00a.png", {1, 1, 1}, {0.2, 0.5, 0.25}));
    L.AddMaterial(Mat("m_beam_00a", "beam_00a.png", {1, 1, 1}, {0.6, 1.0, 0.6}));
    L.AddMaterial(Mat("m_fan_00a", "fan_00a.png", {1, 1, 1}));
    L.AddMaterial(Mat("m_gate_00a", "gate_00a.png", {1, 1, 1}, {0.5, 0.9, 1.0}));
    L.AddMaterial(Mat("m_gateframe_00a", "gate_frame_00a.png", {0.8, 0.95, 1.0}, {0.15, 0.35, 0.45}));

    const int bay = L.AddStyle({"m_grating_00a", "m_panel_00a", "m_ceiling_00a"});
    const int corridor = L.AddStyle({"m_grating_00a", "m_warm_00a", "m_ceiling_00a"});
    const int hall = L.AddStyle({"m_concrete_00a", "m_panel_00a", "m_ceiling_00a"});
    const int sky = L.AddStyle({"m_concrete_00a", "m_panel_00a", "m_ceiling_00a", true});
    const int shaft = L.AddStyle({"m_concrete_00a", "m_warm_00a", "m_ceiling_00a"});

    L.AddSpace({-50, 0, -100}, {50, 60, 0}, bay);             // 0 start bay
    L.AddSpace({-20, 10, -400}, {20, 50, -100}, corridor);    // 1 corridor to the hall
    L.AddSpace({-160, 0, -720}, {160, 120, -400}, hall);      // 2 hall
    L.AddSpace({-60, 120, -620}, {60, 170, -500}, sky);       // 3 skylight over the hall
    L.AddSpace({160, 20, -580}, {440, 60, -540}, corridor);   // 4 corridor to the shaft
    L.AddSpace({440, 0, -600}, {520, 320, -520}, shaft);      // 5 lift shaft
    L.AddSpace({520, 240, -580}, {800, 290, -540}, corridor); // 6 upper corridor
    L.AddSpace({800, 200, -640}, {920, 330, -480}, bay);      // 7 gate room
    L.AddSpace({-220, 0, -600}, {-160, 44, -540}, corridor);  // 8 alcove behind the key door
    L.BuildShell();

    // Lamps under the ceilings.
    {
        Mesh lamps;
        lamps.name = "hangar_00a_lamps";
        lamps.material = "m_lamp_00a";
        for (double z = -20; z > -100; z -= 40) lamps.BoxUnit({-30, 58.5, z - 6}, {30, 60, z});
        for (double z = -130; z > -400; z -= 60) lamps.BoxUnit({-6, 48.5, z - 20}, {6, 50, z});
        for (double x : {-110.0, 110.0})
            for (double z : {-450.0, -560.0, -670.0}) lamps.BoxUnit({x - 20, 118.5, z - 8}, {x + 20, 120, z + 8});
        for (double x = 190; x < 440; x += 60) lamps.BoxUnit({x, 58.5, -566}, {x + 20, 60, -554});
        for (double x = 550; x < 800; x += 60) lamps.BoxUnit({x, 288.5, -566}, {x + 20, 290, -554});
        for (double y = 40; y < 320; y += 50) lamps.BoxUnit({518.5, y, -575}, {520, y + 20, -545});
        L.PutMesh(lamps);
        Level::Object o = Static(lamps.name);
        o.collidable = false;
        L.AddObject(o);
    }
    // Hall pillars, outlined; hazard-striped bands at their feet.
    {
        Mesh pillars;
        pillars.name = "hangar_00a_pillars";
        pillars.material = "m_panel_00a";
        Mesh feet;
        feet.name = "hangar_00a_pillar_feet";
        feet.material = "m_hazard_00a";
        for (double x : {-100.0, 100.0})
            for (double z : {-480.0, -640.0}) {
                pillars.Box({x - 8, 12, z - 8}, {x + 8, 120, z + 8}, 16);
                feet.Box({x - 10, 0, z - 10}, {x + 10, 12, z + 10}, 16);
            }
        L.PutMesh(pillars);
        L.PutMesh(feet);
        Level::Object o = Static(pillars.name);
        o.render = "outline";
        L.AddObject(o);
        L.AddObject(Static(feet.name));
    }
    // The danger: a striped power coil beside the way through the hall; touching it hurts. It is
    // built around its own origin and placed by its matrix: a hit pushes the player away from there.
    {
        Mesh coil;
        coil.name = "hangar_00a_coil";
        coil.material = "m_danger_00a";
        coil.Box({-10, 0, -10}, {10, 34, 10}, 16);
        coil.Box({-14, 34, -14}, {14, 38, 14}, 16);
        L.PutMesh(coil);
        Level::Object o = Static(coil.name);
        o.frame = Translate({-32, 0, -520});
        o.render = "outline";
        o.params.push_back({"collision_damage", 0.02});
        L.AddObject(o);
    }
    // Crates to push around.
    {
        L.PutMesh(Crate("hangar_00a_crate", "m_crate_00a", 5));
        L.PutMesh(Crate("hangar_00a_crate_blue", "m_crateblue_00a", 7));
        const struct {
            const char* mesh;
            V3 at;
            double yaw, mass;
        } crates[] = {
            {"hangar_00a_crate", {-120, 5.2, -440}, 0, 2},      {"hangar_00a_crate", {-108, 5.2, -452}, 20, 2},
            {"hangar_00a_crate", {-118, 15.6, -446}, 40, 2},    {"hangar_00a_crate_blue", {120, 7.3, -680}, 10, 4},
            {"hangar_00a_crate_blue", {100, 7.3, -690}, 35, 4}, {"hangar_00a_crate", {-130, 5.2, -690}, 15, 2},
            {"hangar_00a_crate", {30, 5.2, -30}, 30, 1.5},
        };
        int n = 0;
        for (const auto& c : crates) {
            Level::Object o;
            o.kind = "object_dynamic";
            o.name = "crate_" + std::to_string(n++);
            o.mesh = c.mesh;
            o.frame = YawAt(c.yaw, c.at);
            o.mass = c.mass;
            L.AddObject(o);
        }
    }
    // A fan turning in the skylight, the night sky above it.
    {
        L.PutMesh(Fan("hangar_00a_fan", "m_fan_00a", 52, 12, 2));
        Level::Object o;
        o.kind = "object_kinematic";
        o.name = "skylight_fan";
        o.mesh = "hangar_00a_fan";
        o.frame = ZAlong({0, 1, 0}, {0, 140, -560});
        o.effect = "rotor";
        o.params.push_back({"effect_rotor_stp", 0.8});
        L.AddObject(o);
    }
    // The lift: a pad on the shaft floor and its trigger, a column of light pointing straight up.
    {
        Mesh pad;
        pad.name = "hangar_00a_pad";
        pad.material = "m_pad_00a";
        pad.BoxUnit({462, 0, -578}, {498, 0.6, -542});
        L.PutMesh(pad);
        L.AddObject(Static(pad.name));
        Mesh lift = Column({-14, 0, -14}, {14, 12, 14});
        lift.name = "hangar_00a_lift";
        lift.material = "m_beam_00a";
        L.PutMesh(lift);
        Level::Object o = Static(lift.name, Translate({480, 0.6, -560}));
        o.trigger = "jump_pad";
        o.render = "post_blend";
        L.AddObject(o);
        Mesh glow = Column({466, 12.6, -574}, {494, 90, -546});
        glow.tris.erase(glow.tris.begin(), glow.tris.begin() + 2); // no lid
        glow.name = "hangar_00a_lift_glow";
        glow.material = "m_beam_00a";
        L.PutMesh(glow);
        Level::Object g = Static(glow.name);
        g.collidable = false;
        g.render = "post_blend";
        L.AddObject(g);
    }
    // The gate: a glowing frame across the last room and the membrane in it that ends the level.
    {
        Mesh frame = GateFrame(0, 876, 884, -640, -480, 200, 330, -610, -510, 220, 310, 16);
        frame.name = "hangar_00a_gate_frame";
        frame.material = "m_gateframe_00a";
        L.PutMesh(frame);
        L.AddObject(Static(frame.name));
        GateVolume(L, "hangar_00a_gate", [](double d) { return SheetX(880 + d, 220, 310, -610, -510, 45); });
    }
    // Hazard stripes around the openings the route takes.
    {
        Mesh stripes;
        stripes.name = "hangar_00a_stripes";
        stripes.material = "m_hazard_00a";
        stripes.Box({-24, 50, -404}, {24, 54, -400}, 16);
        stripes.Box({-24, 6, -404}, {24, 10, -400}, 16);
        stripes.Box({156, 60, -584}, {160, 64, -536}, 16);
        stripes.Box({156, 16, -584}, {160, 20, -536}, 16);
        L.PutMesh(stripes);
        L.AddObject(Static(stripes.name));
    }

    // Pickups on the way: the laser in the start bay, the amber key in the corridor (seen before its
    // door), energy in the corridor to the shaft, and more energy behind the key door.
    L.AddObject(Item(L, "item_lazer", "lazer_00a.xml", {0, 30, -60}));
    L.AddObject(Item(L, "item_key_0", "key_0_00a.xml", {0, 30, -300}));
    L.AddObject(Item(L, "item_energy", "energy_00a.xml", {230, 40, -560}));
    L.AddObject(Item(L, "item_energy_alcove", "energy_00a.xml", {-195, 20, -570}));
    // The amber door: a slab in the alcove's mouth in the hall's west wall. With key 0, waiting in
    // front of it slides it up behind the wall above the opening.
    {
        Mesh door;
        door.name = "hangar_00a_door";
        door.material = "m_hazard_00a";
        door.Box({-1, -22, -30}, {1, 22, 30}, 16);
        L.PutMesh(door);
        const V3 shut{-163, 22, -570}, open{-163, 68, -570};
        L.AddCurve("door_lift", {shut, shut + (open - shut) * (1.0 / 3), shut + (open - shut) * (2.0 / 3), open});
        Level::Object o;
        o.kind = "object_kinematic";
        o.name = "alcove_door";
        o.mesh = door.name;
        o.frame = Translate(shut);
        o.curve = "door_lift";
        o.effect = "door_open";
        o.params.push_back({"effect_key_start", 0});
        o.params.push_back({"effect_move_speed", 0.5});
        L.AddObject(o);
        L.AddObject(EffectTrigger(L, "alcove_door_trigger", {-158, 0, -604}, {-124, 46, -536}, {"alcove_door"}));
    }
    // A vent in the corridor wall that sprays sparks while the player passes it.
    {
        Mesh vent;
        vent.name = "hangar_00a_vent";
        vent.material = "m_hazard_00a";
        vent.Box({-1.5, -4, -4}, {1.5, 4, 4}, 16);
        L.PutMesh(vent);
        Level::Object o = Static(vent.name, Translate({18.5, 30, -210}));
        o.name = "vent_spray";
        o.effect = "particles";
        L.AddObject(o);
        L.AddObject(EffectTrigger(L, "vent_spray_trigger", {-20, 10, -250}, {20, 50, -170}, {"vent_spray"}));
    }
    // Enemies in the hall, weak ones: a gunship high on the left as the player comes in, facing the
    // way in, and a mine drone over the far right that homes in on the player at the turn.
    L.AddObject(Enemy(L, "hall_gunship", "gunship_00a.xml", kGunshipHalf, YawAt(50, {-60, 80, -450}), kGunshipMass));
    L.AddObject(Enemy(L, "hall_mine", "mine_00a.xml", kMineHalf, Translate({60, 70, -650}), kMineMass));

    L.AddLight({"directional", {0, 0, 0}, {0.3, -1.0, -0.4}, {0.45, 0.5, 0.6}});
    L.AddLight({"point", {0, 50, -50}, {}, {0.9, 0.9, 1.0}, 120});
    L.AddLight({"point", {0, 45, -250}, {}, {0.5, 0.7, 1.0}, 150});
    L.AddLight({"point", {-70, 100, -560}, {}, {1.0, 0.8, 0.55}, 250});
    L.AddLight({"point", {90, 100, -500}, {}, {1.0, 0.8, 0.55}, 250});
    L.AddLight({"point", {-32, 45, -520}, {}, {1.0, 0.25, 0.2}, 50});
    L.AddLight({"point", {480, 150, -560}, {}, {0.4, 1.0, 0.5}, 200});
    L.AddLight({"point", {850, 300, -560}, {}, {0.4, 0.9, 1.0}, 200});

    L.levelAttributes = " audio_bg=\"es_stereo/amb_hangar_00a.wav\" es_patch=\"es_stereo/amb_hangar_00a.txt\""
                        " fog_enable=\"1\" fog_density=\"0.002\" clear_color_r=\"0.1\" clear_color_g=\"0.12\""
                        " clear_color_b=\"0.16\" skybox=\"sky_hangar_00a\"";
    L.SetEntry({0, 30, -20}, {0, 0, -1});
    L.SetRoute({{0, 30, -20},
                {0, 30, -380},
                {0, 40, -560},
                {300, 40, -560},
                {480, 40, -560},
                {480, 8, -560},
                {480, 265, -560},
                {860, 265, -560},
                {905, 265, -560}});
    L.Write();
}

void Canyon(FileStore& fs) {
    Level L(fs, "canyon_00a");
    L.step = 40;
    L.texScale = 48;
    L.seed = 200;
    L.displace = {8, 3, 8};
    L.displaceScale = 30;
    L.AddMaterial(Mat("m_rock_00a", "rock_00a.png", {1, 0.95, 0.9}));
    L.AddMaterial(Mat("m_sand_00a", "sand_00a.png", {1, 1, 1}));
    L.AddMaterial(Mat("m_crystal_00a", "crystal_00a.png", {1, 0.8, 0.8}, {0.5, 0.05, 0.05}));
    L.AddMaterial(Mat("m_crate_00a", "crate_00a.png", {1, 1, 1}));
    L.AddMaterial(Mat("m_pad_00a", "pad_00a.png", {1, 1, 1}, {0.2, 0.5, 0.25}));
    L.AddMaterial(Mat("m_beam_00a", "beam_00a.png", {1, 1, 1}, {0.6, 1.0, 0.6}));
    L.AddMaterial(Mat("m_fan_00a", "fan_00a.png", {1, 1, 1}));
    L.AddMaterial(Mat("m_gate_00a", "gate_00a.png", {1, 1, 1}, {0.5, 0.9, 1.0}));
    L.AddMaterial(Mat("m_gateframe_00a", "gate_frame_00a.png", {0.8, 0.95, 1.0}, {0.15, 0.35, 0.45}));
    L.AddMaterial(Mat("m_lamp_00a", "light_00a.png", {1, 0.8, 0.6}, {0.9, 0.6, 0.3}));
    L.AddMaterial(Mat("m_panel_00a", "panel_00a.png", {0.9, 0.9, 0.95}));

    const int open = L.AddStyle({"m_sand_00a", "m_rock_00a", "m_rock_00a", true});
    const int closed = L.AddStyle({"m_sand_00a", "m_rock_00a", "m_rock_00a"});
    L.AddSpace({-40, 0, -420}, {40, 140, 0}, open);        // 0 canyon, heading north
    L.AddSpace({-460, 0, -420}, {-40, 140, -320}, open);   // 1 canyon, heading west, with the ridge
    L.AddSpace({-440, 0, -900}, {-360, 60, -420}, closed); // 2 tunnel
    L.AddSpace({-560, 0, -1220}, {-240, 150, -900}, closed); // 3 cave
    L.BuildShell();

    // The ridge across the western canyon: the way on is over it.
    {
        Mesh ridge;
        ridge.name = "canyon_00a_ridge";
        ridge.material = "m_rock_00a";
        ridge.Box({-270, -5, -425}, {-240, 100, -315}, 48);
        for (Tri& t : ridge.tris)
            for (V3& p : t.p) p = L.Displaced(p);
        L.PutMesh(ridge);
        L.AddObject(Static(ridge.name));
    }
    // Red crystals: touching them hurts. Each cluster is built around its own origin and placed by
    // its matrix, so a hit pushes the player away from the cluster.
    {
        struct Shard {
            V3 base;
            double h, r, lean;
        };
        const struct {
            const char* name;
            V3 at;
            std::vector<Shard> shards;
        } clusters[] = {
            {"canyon_00a_crystals", {25, -2, -250}, {{{0, 0, 0}, 36, 5, 0.2}, {{7, 0, 10}, 24, 4, 0.5}, {{-3, 0, -12}, 18, 3.5, -0.4}}},
            {"canyon_00a_crystals_cave", {-500, -2, -1010}, {{{-5, 0, 0}, 50, 7, 0.15}, {{10, 0, 10}, 30, 5, 0.45}}},
            {"canyon_00a_crystals_gate", {-300, -2, -1130}, {{{0, 0, 0}, 40, 6, -0.25}}},
        };
        for (const auto& c : clusters) {
            Mesh crystals;
            crystals.name = c.name;
            crystals.material = "m_crystal_00a";
            for (const Shard& sh : c.shards) {
                Mesh s;
                s.Box({-sh.r, 0, -sh.r}, {sh.r, sh.h, sh.r}, 16);
                s.Apply(YAlong(Normalized(V3(sh.lean, 1, sh.lean * 0.5)), sh.base));
                crystals.Append(s);
            }
            L.PutMesh(crystals);
            Level::Object o = Static(crystals.name);
            o.frame = Translate(c.at);
            o.render = "outline";
            o.params.push_back({"collision_damage", 0.02});
            L.AddObject(o);
        }
    }
    // Lamps along the tunnel.
    {
        Mesh lamps;
        lamps.name = "canyon_00a_lamps";
        lamps.material = "m_lamp_00a";
        for (double z = -460; z > -900; z -= 80) {
            lamps.BoxUnit({-441, 44, z - 10}, {-436, 50, z});
            lamps.BoxUnit({-364, 44, z - 10}, {-359, 50, z});
        }
        L.PutMesh(lamps);
        Level::Object o = Static(lamps.name);
        o.collidable = false;
        L.AddObject(o);
    }
    // Crates left in the canyon and the cave.
    {
        L.PutMesh(Crate("canyon_00a_crate", "m_crate_00a", 6));
        const V3 at[] = {{-24, 9.5, -120}, {-22, 9.5, -136}, {-23, 22.5, -128}, {-150, 9.5, -400},
                         {-515, 9.5, -945}, {-285, 9.5, -960}, {-297, 9.5, -948}};
        int n = 0;
        for (const V3& p : at) {
            Level::Object o;
            o.kind = "object_dynamic";
            o.name = "crate_" + std::to_string(n);
            o.mesh = "canyon_00a_crate";
            o.frame = YawAt(n * 23.0, p);
            o.mass = 3;
            L.AddObject(o);
            ++n;
        }
    }
    // A wind wheel on the canyon wall, turning about its axle across the canyon.
    {
        L.PutMesh(Fan("canyon_00a_wheel", "m_fan_00a", 26, 7, 2));
        Level::Object o;
        o.kind = "object_kinematic";
        o.name = "wind_wheel";
        o.mesh = "canyon_00a_wheel";
        o.frame = ZAlong({1, 0, 0}, {-30, 95, -210});
        o.effect = "rotor";
        o.params.push_back({"effect_rotor_stp", 1.5});
        L.AddObject(o);
    }
    // A drone circling high in the cave on a curve.
    {
        const V3 c{-400, 115, -1060};
        const double r = 95, k = 0.5523 * r;
        L.AddCurve("drone_loop",
                   {{c.x + r, c.y, c.z}, {c.x + r, c.y, c.z - k}, {c.x + k, c.y, c.z - r}, {c.x, c.y, c.z - r},
                    {c.x, c.y, c.z - r}, {c.x - k, c.y, c.z - r}, {c.x - r, c.y, c.z - k}, {c.x - r, c.y, c.z},
                    {c.x - r, c.y, c.z}, {c.x - r, c.y, c.z + k}, {c.x - k, c.y, c.z + r}, {c.x, c.y, c.z + r},
                    {c.x, c.y, c.z + r}, {c.x + k, c.y, c.z + r}, {c.x + r, c.y, c.z + k}, {c.x + r, c.y, c.z}});
        Mesh drone;
        drone.name = "canyon_00a_drone";
        drone.material = "m_panel_00a";
        drone.Box({-6, -3, -6}, {6, 3, 6}, 12);
        drone.Box({-12, -0.6, -2}, {12, 0.6, 2}, 12);
        drone.Box({-2, -0.6, -12}, {2, 0.6, 12}, 12);
        L.PutMesh(drone);
        Level::Object o;
        o.kind = "object_kinematic";
        o.name = "drone";
        o.mesh = drone.name;
        o.frame = Translate({c.x + r, c.y, c.z});
        o.curve = "drone_loop";
        o.effect = "curve_spin";
        o.params.push_back({"effect_move_speed", 0.2});
        L.AddObject(o);
    }
    // The jump pad before the ridge: it throws the player up and a little toward the ridge.
    {
        Mesh pad;
        pad.name = "canyon_00a_pad";
        pad.material = "m_pad_00a";
        pad.BoxUnit({-206, -2, -386}, {-174, 0.8, -354});
        L.PutMesh(pad);
        L.AddObject(Static(pad.name));
        Mesh lift = Column({-13, 0, -13}, {13, 12, 13});
        lift.name = "canyon_00a_lift";
        lift.material = "m_beam_00a";
        L.PutMesh(lift);
        Level::Object o = Static(lift.name, YAlong({-0.35, 1, 0}, {-190, 0.8, -370}));
        o.trigger = "jump_pad";
        o.render = "post_blend";
        L.AddObject(o);
    }
    // The gate at the far end of the cave.
    {
        Mesh frame = GateFrame(2, -1184, -1176, -560, -240, 0, 150, -460, -340, 20, 110, 16);
        frame.name = "canyon_00a_gate_frame";
        frame.material = "m_gateframe_00a";
        L.PutMesh(frame);
        L.AddObject(Static(frame.name));
        GateVolume(L, "canyon_00a_gate", [](double d) { return SheetZ(-1180 + d, -460, -340, 20, 110, 45); });
    }

    // Rockets early in the canyon, the cyan key in the cave on the way to the gate.
    L.AddObject(Item(L, "item_rockets", "rockets_00a.xml", {0, 40, -160}));
    L.AddObject(Item(L, "item_key_1", "key_1_00a.xml", {-400, 45, -970}));
    // A gunship at the canyon's bend faces the player flying in; it carries the rocket launcher,
    // which falls where it dies. A crawler hops about the western canyon below the way.
    L.AddObject(Item(L, "item_launcher", "launcher_00a.xml", {25, 90, -395}));
    {
        Level::Object o = Enemy(L, "bend_gunship", "gunship_00a.xml", kGunshipHalf, Translate({25, 90, -395}), kGunshipMass);
        o.links.push_back("item_launcher");
        L.AddObject(o);
    }
    L.AddObject(Enemy(L, "canyon_crawler", "crawler_00a.xml", kCrawlerHalf, YawAt(180, {-100, 20, -340}), kCrawlerMass));

    L.AddLight({"directional", {0, 0, 0}, {0.8, -0.55, 0.45}, {1.0, 0.78, 0.6}});
    L.AddLight({"point", {-400, 50, -560}, {}, {1.0, 0.6, 0.3}, 120});
    L.AddLight({"point", {-400, 50, -780}, {}, {1.0, 0.6, 0.3}, 120});
    L.AddLight({"point", {-400, 120, -1000}, {}, {0.6, 0.5, 1.0}, 250});
    L.AddLight({"point", {-480, 40, -1000}, {}, {1.0, 0.2, 0.2}, 70});
    L.AddLight({"point", {-400, 80, -1150}, {}, {0.4, 0.9, 1.0}, 150});
    L.AddLight({"point", {-190, 30, -370}, {}, {0.4, 1.0, 0.5}, 80});

    L.levelAttributes = " audio_bg=\"es_stereo/amb_canyon_00a.wav\" es_patch=\"es_stereo/amb_canyon_00a.txt\""
                        " fog_enable=\"1\" fog_density=\"0.002\" clear_color_r=\"0.62\" clear_color_g=\"0.42\""
                        " clear_color_b=\"0.3\" skybox=\"sky_canyon_00a\"";
    L.SetEntry({0, 40, -20}, {0, 0, -1});
    L.SetRoute({{0, 40, -20},
                {0, 40, -370},
                {-150, 40, -370},
                {-190, 8, -370},
                {-190, 115, -370},
                {-300, 118, -370},
                {-400, 30, -380},
                {-400, 30, -880},
                {-400, 60, -1060},
                {-400, 60, -1205}});
    L.Write();
}

} // namespace

void MakeLevels(FileStore& fs) {
    Hangar(fs);
    Canyon(fs);
    fs.Put("game.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- made by qvcontent -->\n"
                       "<game name=\"quarnivelte\">\n  <level name=\"hangar_00a\"/>\n  <level name=\"canyon_00a\"/>\n</game>\n");
}

} // namespace content
