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
            o.params.push_back({"collision_damage", 0.08});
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
        AddDecor(L, lamps);
    }
    // Crates left in the canyon and the cave.
    {
        L.PutMesh(Crate("canyon_00a_crate", "m_crate_00a", 6));
        Crates(L, "canyon_00a_crate",
               {{-24, 9.5, -120}, {-22, 9.5, -136}, {-23, 22.5, -128}, {-150, 9.5, -400}, {-515, 9.5, -945},
                {-285, 9.5, -960}, {-297, 9.5, -948}},
               23, 3);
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
    L.PutMesh(Drone("canyon_00a_drone", "m_panel_00a", 24));
    L.AddObject(Circling(L, "drone", "canyon_00a_drone", {-400, 115, -1060}, 95, 0.2));
    // The jump pad before the ridge: it throws the player up and a little toward the ridge.
    JumpPad(L, {-206, -2, -386}, {-174, 0.8, -354}, 13, 60, YAlong({-0.35, 1, 0}, {-190, 0.8, -370}));
    // A shutter closes the tunnel's far end; it rises into the cave while the player waits before it.
    {
        Mesh shutter;
        shutter.name = "canyon_00a_shutter";
        shutter.material = "m_fan_00a";
        shutter.Box({-40, -30, -2}, {40, 30, 2}, 16);
        L.PutMesh(shutter);
        SlidingDoor(L, "tunnel_shutter", shutter.name, {-400, 30, -906}, {-400, 92, -906}, -1, {-440, 0, -900},
                    {-360, 60, -840});
    }
    // The gate at the far end of the cave.
    Gate(L, 2, -1180, -560, -240, 0, 150, -460, -340, 20, 110);

    // The laser where the canyon starts, a charge for it before the bend, energy in the tunnel and
    // in the cave.
    L.AddObject(Item(L, "item_lazer", "lazer_00a.xml", {0, 40, -70}));
    L.AddObject(Item(L, "item_charge", "charge_00a.xml", {0, 40, -300}));
    L.AddObject(Item(L, "item_energy_tunnel", "energy_00a.xml", {-400, 30, -640}));
    L.AddObject(Item(L, "item_energy_cave", "energy_00b.xml", {-400, 60, -1120}));
    // Rockets early in the canyon, the cyan key in the cave on the way to the gate.
    L.AddObject(Item(L, "item_rockets", "rockets_00a.xml", {0, 40, -160}));
    L.AddObject(Item(L, "item_key_1", "key_1_00b.xml", {-400, 45, -970}));
    // A gunship at the canyon's bend faces the player flying in; it carries the rocket launcher,
    // which falls where it dies. A crawler hops about the western canyon below the way.
    L.AddObject(Item(L, "item_launcher", "launcher_00b.xml", {25, 90, -395}));
    {
        Level::Object o = Enemy(L, "bend_gunship", "gunship_00a.xml", kGunshipHalf, Translate({25, 90, -395}), kGunshipMass);
        o.links.push_back("item_launcher");
        L.AddObject(o);
    }
    L.AddObject(Enemy(L, "canyon_crawler", "crawler_00a.xml", kCrawlerHalf, YawAt(180, {-100, 20, -340}), kCrawlerMass));
    // Two more crawlers hop about the cave floor on the way to the gate.
    L.AddObject(Enemy(L, "cave_crawler_0", "crawler_00a.xml", kCrawlerHalf, YawAt(90, {-470, 20, -1000}), kCrawlerMass));
    L.AddObject(Enemy(L, "cave_crawler_1", "crawler_00a.xml", kCrawlerHalf, YawAt(200, {-330, 20, -1050}), kCrawlerMass));

    L.AddLight({"directional", {0, 0, 0}, {0.8, -0.55, 0.45}, {1.0, 0.78, 0.6}});
    L.AddLight({"point", {-400, 50, -560}, {}, {1.0, 0.6, 0.3}, 120});
    L.AddLight({"point", {-400, 50, -780}, {}, {1.0, 0.6, 0.3}, 120});
    L.AddLight({"point", {-400, 120, -1000}, {}, {0.6, 0.5, 1.0}, 250});
    L.AddLight({"point", {-480, 40, -1000}, {}, {1.0, 0.2, 0.2}, 70});
    L.AddLight({"point", {-400, 80, -1150}, {}, {0.4, 0.9, 1.0}, 150});
    L.AddLight({"point", {-190, 30, -370}, {}, {0.4, 1.0, 0.5}, 80});

    Surroundings(L, {0.62, 0.42, 0.3});
    L.SetEntry({0, 40, -20}, {0, 0, -1});
    L.SetRoute({{0, 40, -20},
                {0, 40, -370},
                {-150, 40, -370},
                {-190, 8, -370},
                {-190, 122, -370},
                {-300, 125, -370},
                {-400, 30, -380},
                {-400, 30, -880},
                {-400, 60, -1060},
                {-400, 60, -1205}});
    L.Write();
}

} // namespace content
