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
    AddKitMaterials(L);
    L.AddMaterial(Mat("m_lamp_00a", "light_00a.png", {1, 0.8, 0.6}, {0.9, 0.6, 0.3}));
    L.AddMaterial(Mat("m_panel_00a", "panel_00a.png", {0.9, 0.9, 0.95}));

    const int open = L.AddStyle({"m_sand_00a", "m_rock_00a", "m_rock_00a", true});
    const int closed = L.AddStyle({"m_sand_00a", "m_rock_00a", "m_rock_00a"});
    // The canyon winds back and forth: each reach runs beside the one before and the clefts between
    // them sit at alternate ends, so no look along the rock runs farther than the sky's cube (438
    // units out on every axis) and the sky shows only above.
    L.AddSpace({-30, 0, -140}, {30, 140, 0}, open);       // 0 first reach, heading south
    L.AddSpace({-45, 0, -140}, {-30, 140, -100}, open);   // 1 cleft
    L.AddSpace({-95, 0, -140}, {-45, 140, -5}, open);     // 2 second reach, heading north, with the ridge
    L.AddSpace({-110, 0, -45}, {-95, 140, -5}, open);     // 3 cleft
    L.AddSpace({-170, 0, -140}, {-110, 140, -5}, open);   // 4 third reach, heading south
    L.AddSpace({-185, 0, -140}, {-170, 60, -100}, closed); // 5 tunnel mouth
    L.AddSpace({-225, 0, -140}, {-185, 60, -5}, closed);  // 6 tunnel, heading north
    L.AddSpace({-240, 0, -45}, {-225, 60, -5}, closed);   // 7 the shutter's frame
    L.AddSpace({-325, 0, -150}, {-240, 145, -5}, closed); // 8 cave, heading south
    L.BuildShell();

    // The ridge across the second reach: the way on is over it.
    {
        Mesh ridge;
        ridge.name = "canyon_00a_ridge";
        ridge.material = "m_rock_00a";
        ridge.Box({-100, -5, -85}, {-40, 100, -65}, 48);
        for (Tri& t : ridge.tris)
            for (V3& p : t.p) p = L.Displaced(p * L.scale) * (1 / L.scale); // the field is in world units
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
            {"canyon_00a_crystals", {20, -2, -95}, {{{0, 0, 0}, 36, 5, 0.2}, {{-2, 0, 10}, 24, 4, 0.5}, {{-3, 0, -12}, 18, 3.5, -0.4}}},
            {"canyon_00a_crystals_reach", {-155, -2, -70}, {{{0, 0, 0}, 30, 5, -0.3}, {{4, 0, 12}, 20, 4, 0.4}}},
            {"canyon_00a_crystals_cave", {-310, -2, -55}, {{{-2, 0, 0}, 50, 7, 0.15}, {{5, 0, 10}, 30, 5, 0.45}}},
            {"canyon_00a_crystals_gate", {-253, -2, -110}, {{{0, 0, 0}, 40, 6, -0.25}}},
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
            o.params.push_back({"collision_damage", 0.04});
            L.AddObject(o);
        }
    }
    // Lamps along the tunnel, and a pair at each cleft showing the way on.
    {
        Mesh lamps;
        lamps.name = "canyon_00a_lamps";
        lamps.material = "m_lamp_00a";
        for (double z = -20; z > -140; z -= 30) {
            lamps.BoxUnit({-226, 44, z - 10}, {-221, 50, z});
            lamps.BoxUnit({-189, 44, z - 10}, {-184, 50, z});
        }
        for (const double x : {-37.5, -102.5, -177.5, -232.5}) {
            const bool south = x == -37.5 || x == -177.5;
            const double z0 = south ? -140 : -45, z1 = south ? -100 : -5;
            lamps.BoxUnit({x - 4, 0, z0 - 1}, {x + 4, 60, z0 + 3});
            lamps.BoxUnit({x - 4, 0, z1 - 3}, {x + 4, 60, z1 + 1});
        }
        AddDecor(L, lamps);
    }
    // Crates left in the canyon and the cave.
    {
        L.PutMesh(Crate("canyon_00a_crate", "m_crate_00a", 6));
        Crates(L, "canyon_00a_crate",
               {{-20, 9.5, -40}, {-18, 9.5, -56}, {-19, 22.5, -48}, {-160, 9.5, -30}, {-315, 9.5, -20},
                {-250, 9.5, -70}, {-262, 9.5, -78}},
               23, 3);
    }
    // A wind wheel on the canyon wall, turning about its axle across the canyon.
    {
        L.PutMesh(Fan("canyon_00a_wheel", "m_fan_00a", 22, 6, 2));
        Level::Object o;
        o.kind = "object_kinematic";
        o.name = "wind_wheel";
        o.mesh = "canyon_00a_wheel";
        o.frame = ZAlong({1, 0, 0}, {-22, 95, -70});
        o.effect = "rotor";
        o.params.push_back({"effect_rotor_stp", 1.5});
        L.AddObject(o);
    }
    // A drone circling high in the cave on a curve.
    L.PutMesh(Drone("canyon_00a_drone", "m_panel_00a", 24));
    L.AddObject(Circling(L, "drone", "canyon_00a_drone", {-282, 115, -70}, 28, 0.2));
    // The jump pad before the ridge: it throws the player up and a little toward the ridge.
    JumpPad(L, {-86, -2, -121}, {-54, 0.8, -89}, 13, 60, YAlong({0, 1, 0.35}, {-70, 0.8, -105}));
    // A shutter closes the tunnel's far end; it rises into the rock while the player waits before it.
    {
        Mesh shutter;
        shutter.name = "canyon_00a_shutter";
        shutter.material = "m_fan_00a";
        shutter.Box({-2, -30, -20}, {2, 30, 20}, 16);
        L.PutMesh(shutter);
        SlidingDoor(L, "tunnel_shutter", shutter.name, {-232, 30, -25}, {-232, 92, -25}, -1, {-225, 0, -60},
                    {-185, 60, -5});
    }
    // The gate at the far end of the cave.
    Gate(L, 2, -128, -325, -240, 0, 145, -305, -260, 20, 110);

    // The laser where the canyon starts, a charge for it before the ridge, energy in the tunnel and
    // in the cave.
    L.AddObject(Item(L, "item_lazer", "lazer_00a.xml", {0, 40, -45}));
    L.AddObject(Item(L, "item_charge", "charge_00a.xml", {-70, 40, -130}));
    L.AddObject(Item(L, "item_energy_tunnel", "energy_00a.xml", {-205, 30, -70}));
    L.AddObject(Item(L, "item_energy_cave", "energy_00b.xml", {-282, 60, -110}));
    // Rockets early in the canyon, the cyan key in the cave on the way to the gate.
    L.AddObject(Item(L, "item_rockets", "rockets_00a.xml", {0, 40, -80}));
    L.AddObject(KeyItem(L, "item_key_1", "key_1_00b.xml", {-282, 45, -45}));
    // A gunship at the first bend faces the player flying in; it carries the rocket launcher, which
    // falls where it dies. A crawler hops about the second reach below the way.
    L.AddObject(Item(L, "item_launcher", "launcher_00b.xml", {15, 90, -128}));
    {
        Level::Object o = Enemy(L, "bend_gunship", "gunship_00a.xml", kGunshipHalf, Translate({15, 90, -128}), kGunshipMass);
        o.links.push_back("item_launcher");
        L.AddObject(o);
    }
    L.AddObject(Enemy(L, "canyon_crawler", "crawler_00a.xml", kCrawlerHalf, YawAt(180, {-70, 20, -35}), kCrawlerMass));
    // Two more crawlers hop about the cave floor on the way to the gate.
    L.AddObject(Enemy(L, "cave_crawler_0", "crawler_00a.xml", kCrawlerHalf, YawAt(90, {-305, 20, -80}), kCrawlerMass));
    L.AddObject(Enemy(L, "cave_crawler_1", "crawler_00a.xml", kCrawlerHalf, YawAt(200, {-262, 20, -95}), kCrawlerMass));

    L.AddLight({"directional", {0, 0, 0}, {0.8, -0.55, 0.45}, {1.0, 0.78, 0.6}});
    L.AddLight({"point", {-205, 50, -40}, {}, {1.0, 0.6, 0.3}, 100});
    L.AddLight({"point", {-205, 50, -110}, {}, {1.0, 0.6, 0.3}, 100});
    L.AddLight({"point", {-282, 120, -60}, {}, {0.6, 0.5, 1.0}, 200});
    L.AddLight({"point", {-310, 40, -55}, {}, {1.0, 0.2, 0.2}, 60});
    L.AddLight({"point", {-282, 80, -120}, {}, {0.4, 0.9, 1.0}, 120});
    L.AddLight({"point", {-70, 30, -105}, {}, {0.4, 1.0, 0.5}, 80});

    Surroundings(L, {0.62, 0.42, 0.3});
    L.SetEntry({0, 40, -20}, {0, 0, -1});
    L.SetRoute({{0, 40, -20},
                {0, 40, -120},
                {-38, 40, -120},
                {-70, 20, -127},
                {-70, 20, -105},
                {-70, 122, -105},
                {-70, 125, -50},
                {-70, 40, -25},
                {-140, 40, -25},
                {-140, 40, -120},
                {-205, 30, -120},
                {-205, 30, -25},
                {-282, 45, -25},
                {-282, 60, -140}});
    L.Write();
}

} // namespace content
