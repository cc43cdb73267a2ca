// "canyon_00a": a rock canyon open to a dusk sky that leads through a tunnel into a cave.
#include "LevelKit.h"

namespace content {

void MakeCanyon(FileStore& fs) {
    Level L(fs, "canyon_00a");
    L.scale = 3;
    L.step = 80;
    L.texScale = 96;
    L.seed = 200;
    L.displace = {20, 8, 20};
    L.displaceScale = 80;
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
        Decoration(L, lamps);
    }
    // Crates left in the canyon and the cave.
    {
        L.PutMesh(Crate("canyon_00a_crate", "m_crate_00a", 6));
        const V3 at[] = {{-24, 9.5, -120}, {-22, 9.5, -136}, {-23, 22.5, -128}, {-150, 9.5, -400},
                         {-515, 9.5, -945}, {-285, 9.5, -960}, {-297, 9.5, -948}};
        int n = 0;
        for (const V3& p : at) {
            L.AddObject(Dynamic("crate_" + std::to_string(n), "canyon_00a_crate", YawAt(n * 23.0, p), 3));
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
    JumpPad(L, {-206, -2, -386}, {-174, 0.8, -354}, {-190, 0.8, -370}, {-0.35, 1, 0}, 13, 60);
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

} // namespace content
