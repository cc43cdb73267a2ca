// "arena_00a": the last level. From a dock through a guarded hall and a long colonnade open to a storm,
// into an arena where the boss hovers before the gate, raised high in the far wall behind a door that
// only the boss's key opens, and reached by a jump pad. Built in world units (scale 1).
#include "LevelKit.h"
#include "Solids.h"

namespace content {

namespace {

// A bronze brazier on a stem, its coals glowing on top: the bowl hurts on contact. Each one is placed
// by its own matrix, so a hit pushes the player away from it.
void Braziers(Level& L, const std::vector<V3>& at) {
    Mesh bowl;
    bowl.name = "arena_00a_brazier";
    bowl.material = "m_bronze_00a";
    bowl.Box({-5, 0, -5}, {5, 36, 5}, 16);
    Mesh cup = Frustum(8, 8, 16, 36, 50);
    cup.Apply(ZAlong({0, 1, 0}, {0, 0, 0}));
    bowl.Append(cup);
    L.PutMesh(bowl);
    Mesh coals = Frustum(8, 14, 5, 48, 58);
    coals.Apply(ZAlong({0, 1, 0}, {0, 0, 0}));
    coals.name = "arena_00a_coals";
    coals.material = "m_ember_00a";
    L.PutMesh(coals);
    int n = 0;
    for (const V3& p : at) {
        Level::Object o = Static(bowl.name, Translate(p));
        o.name = "brazier_" + std::to_string(n);
        o.render = "outline";
        o.params.push_back({"collision_damage", 0.02});
        L.AddObject(o);
        Level::Object glow = Static(coals.name, Translate(p));
        glow.name = "coals_" + std::to_string(n++);
        glow.collidable = false;
        L.AddObject(glow);
    }
}

} // namespace

void MakeArena(FileStore& fs) {
    Level L(fs, "arena_00a");
    L.step = 80;
    L.texScale = 64;
    L.seed = 300;
    L.AddMaterial(Mat("m_flag_00a", "flagstone_00a.png", {0.95, 0.9, 0.85}));
    L.AddMaterial(Mat("m_stone_00a", "stone_00a.png", {0.95, 0.9, 0.88}));
    L.AddMaterial(Mat("m_bronze_00a", "bronze_00a.png", {0.95, 0.85, 0.75}));
    L.AddMaterial(Mat("m_sand_00a", "sand_00a.png", {0.9, 0.8, 0.75}));
    L.AddMaterial(Mat("m_ember_00a", "ember_00a.png", {1, 1, 1}, {0.9, 0.5, 0.3}));
    L.AddMaterial(Mat("m_lamp_00a", "light_00a.png", {1, 0.75, 0.55}, {0.9, 0.55, 0.3}));
    L.AddMaterial(Mat("m_blade_00a", "hazard_red_00a.png", {1, 0.9, 0.9}, {0.35, 0.04, 0.02}));
    L.AddMaterial(Mat("m_crate_00a", "crate_00a.png", {1, 1, 1}));
    L.AddMaterial(Mat("m_pad_00a", "pad_00a.png", {1, 1, 1}, {0.2, 0.5, 0.25}));
    L.AddMaterial(Mat("m_beam_00a", "beam_00a.png", {1, 1, 1}, {0.6, 1.0, 0.6}));
    L.AddMaterial(Mat("m_gate_00a", "gate_00a.png", {1, 1, 1}, {0.5, 0.9, 1.0}));
    L.AddMaterial(Mat("m_gateframe_00a", "gate_frame_00a.png", {0.8, 0.95, 1.0}, {0.15, 0.35, 0.45}));
    L.AddMaterial(Mat("m_panel_00a", "panel_00a.png", {0.9, 0.9, 0.95}));
    L.AddMaterial(Mat("m_door_cyan_00a", "item_key_1_00a.png", {0.6, 0.95, 1.0}, {0.0, 0.35, 0.45}));

    const int dock = L.AddStyle({"m_flag_00a", "m_bronze_00a", "m_bronze_00a"});
    const int corridor = L.AddStyle({"m_flag_00a", "m_stone_00a", "m_bronze_00a"});
    const int open = L.AddStyle({"m_flag_00a", "m_stone_00a", "m_stone_00a", true});
    const int arena = L.AddStyle({"m_sand_00a", "m_stone_00a", "m_stone_00a", true});
    L.AddSpace({-120, 0, -320}, {120, 160, 0}, dock);             // 0 dock
    L.AddSpace({-70, 20, -720}, {70, 150, -320}, corridor);       // 1 corridor to the hall
    L.AddSpace({-320, 0, -1120}, {320, 220, -720}, corridor);     // 2 guard hall
    L.AddSpace({-880, 20, -990}, {-320, 150, -850}, corridor);    // 3 passage west
    L.AddSpace({-1080, 0, -2140}, {-880, 240, -760}, open);       // 4 colonnade, open to the sky
    L.AddSpace({-880, 20, -2070}, {-240, 150, -1930}, corridor);  // 5 passage to the arena
    L.AddSpace({-240, 0, -2240}, {240, 420, -1760}, arena);       // 6 arena
    L.AddSpace({240, 240, -2100}, {400, 380, -1900}, dock);       // 7 gate alcove high in the east wall
    L.BuildShell();

    // Lamps: strips under the dock's and the corridors' ceilings, and glowing lintels over the
    // openings the way takes, so each exit shows from afar.
    {
        Mesh lamps;
        lamps.name = "arena_00a_lamps";
        lamps.material = "m_lamp_00a";
        for (double z = -40; z > -320; z -= 70) lamps.BoxUnit({-40, 158.5, z - 10}, {40, 160, z});
        for (double z = -360; z > -720; z -= 80) lamps.BoxUnit({-8, 148.5, z - 30}, {8, 150, z});
        for (double x = -360; x > -880; x -= 80) lamps.BoxUnit({x - 30, 148.5, -928}, {x, 150, -912});
        for (double x = -840; x < -240; x += 80) lamps.BoxUnit({x, 148.5, -2008}, {x + 30, 150, -1992});
        lamps.BoxUnit({-80, 150, -322}, {80, 162, -318});          // over the corridor's mouth in the dock
        lamps.BoxUnit({-80, 150, -722}, {80, 162, -718});          // and into the hall
        lamps.BoxUnit({-318, 150, -1000}, {-322, 162, -840});      // over the passage west
        lamps.BoxUnit({-878, 150, -1000}, {-882, 162, -840});      // into the colonnade
        lamps.BoxUnit({-878, 150, -2080}, {-882, 162, -1920});     // out of it
        lamps.BoxUnit({-238, 150, -2080}, {-242, 162, -1920});     // into the arena
        lamps.BoxUnit({238, 380, -2110}, {242, 392, -1890});       // over the gate alcove
        AddDecor(L, lamps);
    }
    // Stone pillars in the guard hall and along both sides of the colonnade, outlined; the colonnade's
    // leave the passages' mouths free.
    {
        Mesh pillars;
        pillars.name = "arena_00a_pillars";
        pillars.material = "m_stone_00a";
        for (double x : {-150.0, 150.0})
            for (double z : {-840.0, -1000.0}) pillars.Box({x - 16, 0, z - 16}, {x + 16, 220, z + 16}, 64);
        for (double z = -800; z > -2140; z -= 160) {
            pillars.Box({-1080, 0, z - 14}, {-1052, 240, z + 14}, 64);
            if ((z < -1010 || z > -830) && (z < -2090 || z > -1910)) pillars.Box({-908, 0, z - 14}, {-880, 240, z + 14}, 64);
        }
        // The arena: an obelisk in each corner.
        for (double x : {-215.0, 215.0})
            for (double z : {-1785.0, -2215.0}) pillars.Box({x - 15, 0, z - 15}, {x + 15, 300, z + 15}, 64);
        // Pilasters up the arena's walls, clear of the way in and of the gate alcove.
        for (double x : {-120.0, 0.0, 120.0}) {
            pillars.Box({x - 12, 0, -1772}, {x + 12, 400, -1760}, 64);
            pillars.Box({x - 12, 0, -2240}, {x + 12, 400, -2228}, 64);
        }
        for (double z : {-1820.0, -2180.0}) {
            pillars.Box({-240, 0, z - 12}, {-228, 400, z + 12}, 64);
            pillars.Box({228, 0, z - 12}, {240, 400, z + 12}, 64);
        }
        // Three tiers of stone seats along the arena's north and south walls.
        Mesh stands;
        stands.name = "arena_00a_stands";
        stands.material = "m_flag_00a";
        for (int tier = 0; tier < 3; ++tier) {
            const double depth = 60 - 20 * tier, y0 = 20 * tier;
            stands.Box({-190, y0, -1760 - depth}, {190, y0 + 20, -1760}, 64);
            stands.Box({-190, y0, -2240}, {190, y0 + 20, -2240 + depth}, 64);
        }
        for (Mesh* m : {&pillars, &stands}) {
            L.PutMesh(*m);
            Level::Object o = Static(m->name);
            o.render = "outline";
            L.AddObject(o);
        }
        Mesh caps;
        caps.name = "arena_00a_glow";
        caps.material = "m_ember_00a";
        for (double x : {-215.0, 215.0})
            for (double z : {-1785.0, -2215.0}) caps.Box({x - 17, 300, z - 17}, {x + 17, 312, z + 17}, 16);
        // Glowing slots like torches between the pilasters.
        for (double x : {-60.0, 60.0}) {
            caps.Box({x - 5, 150, -1762}, {x + 5, 230, -1760}, 16);
            caps.Box({x - 5, 150, -2240}, {x + 5, 230, -2238}, 16);
        }
        for (double z : {-1860.0, -2140.0}) {
            caps.Box({-240, 150, z - 5}, {-238, 230, z + 5}, 16);
            caps.Box({238, 150, z - 5}, {240, 230, z + 5}, 16);
        }
        AddDecor(L, caps);
        // A bronze cornice round the arena's rim, and a bronze ring laid in the sand about the middle.
        Mesh bronze;
        bronze.name = "arena_00a_bronze";
        bronze.material = "m_bronze_00a";
        bronze.Box({-240, 400, -1772}, {240, 420, -1760}, 32);
        bronze.Box({-240, 400, -2240}, {240, 420, -2228}, 32);
        bronze.Box({-240, 400, -2240}, {-228, 420, -1760}, 32);
        bronze.Box({228, 400, -2240}, {240, 420, -1760}, 32);
        Mesh ring = Ring(32, 150, 164, 1);
        ring.Apply(ZAlong({0, 1, 0}, {0, 0.5, -2000}));
        bronze.Append(ring);
        AddDecor(L, bronze);
    }
    // The danger besides the enemies: braziers in the hall, in the colonnade and on both sides of the
    // way into the arena.
    Braziers(L, {{250, 0, -920}, {-200, 0, -1060}, {-1040, 0, -1300}, {-920, 0, -1600}, {-215, 0, -1880}, {-215, 0, -2120}});
    // Two bladed wheels turning high across the colonnade, against the sky: below them the way is
    // clear, among them they strike.
    {
        L.PutMesh(Fan("arena_00a_wheel", "m_blade_00a", 60, 12, 3));
        const struct {
            double z, speed;
        } wheels[] = {{-1250, 1.2}, {-1650, -1.2}};
        int n = 0;
        for (const auto& w : wheels) {
            Level::Object o;
            o.kind = "object_kinematic";
            o.name = "wheel_" + std::to_string(n++);
            o.mesh = "arena_00a_wheel";
            o.frame = ZAlong({0, 0, 1}, {-980, 170, w.z});
            o.effect = "rotor";
            o.params.push_back({"effect_rotor_stp", w.speed});
            o.params.push_back({"collision_damage", 0.02});
            L.AddObject(o);
        }
    }
    // Supply crates stacked in the dock and the hall.
    {
        L.PutMesh(Crate("arena_00a_crate", "m_crate_00a", 8));
        const V3 at[] = {{-90, 9, -80}, {-90, 9, -100}, {-88, 26, -90}, {92, 9, -270}, {280, 9, -760}, {280, 9, -780}};
        int n = 0;
        for (const V3& p : at) {
            L.AddObject(Dynamic("crate_" + std::to_string(n), "arena_00a_crate", YawAt(n * 17.0, p), 3));
            ++n;
        }
    }
    // The jump pad below the gate: it throws the player up and a little toward the alcove.
    JumpPad(L, {120, -2, -2030}, {180, 0.8, -1970}, 26, 160, YAlong({0.2, 1, 0}, {150, 0.8, -2000}));
    // The boss guards the gate: a cyan door fills the alcove's mouth, and the cyan key it opens for is
    // the boss's loot. Waiting in front of it with the key slides it down behind the wall below.
    {
        Mesh door;
        door.name = "arena_00a_gate_door";
        door.material = "m_door_cyan_00a";
        door.Box({-3, -70, -100}, {3, 70, 100}, 32);
        L.PutMesh(door);
        SlidingDoor(L, "gate_door", door.name, {246, 310, -2000}, {246, 168, -2000}, 1, {196, 246, -2090},
                    {240, 374, -1910});
    }
    // The gate across the alcove's mouth.
    {
        Mesh frame = GateFrame(0, 276, 284, -2100, -1900, 240, 380, -2060, -1940, 260, 360, 16);
        frame.name = "arena_00a_gate_frame";
        frame.material = "m_gateframe_00a";
        L.PutMesh(frame);
        L.AddObject(Static(frame.name));
        GateVolume(L, "arena_00a_gate", [](double d) { return SheetX(280 + d, 260, 360, -2060, -1940, 45); });
    }

    // Weapons come per level: the laser in the dock, a charge in the corridor, the rocket launcher
    // and energy in the hall, the beamer and rockets in the colonnade, energy in the last passage.
    // In the arena, one pickup in each corner and energy in the middle, three of them coming back:
    // rockets, energy, a launcher that refills, a laser charge; and the boss leaves a big energy cell
    // and the key of the door before the gate.
    L.AddObject(Item(L, "item_lazer", "lazer_00a.xml", {0, 60, -140}));
    L.AddObject(Item(L, "item_charge", "charge_00a.xml", {0, 85, -520}));
    L.AddObject(Item(L, "item_launcher", "launcher_00a.xml", {-240, 60, -790}));
    L.AddObject(Item(L, "item_energy_hall", "energy_00a.xml", {-240, 80, -920}));
    L.AddObject(Item(L, "item_beamer", "beamer_00a.xml", {-980, 80, -1150}));
    L.AddObject(Item(L, "item_rockets_colonnade", "rockets_00a.xml", {-980, 80, -1750}));
    L.AddObject(Item(L, "item_energy_passage", "energy_00b.xml", {-600, 85, -2000}));
    L.AddObject(Item(L, "item_rockets_arena", "rockets_00a.xml", {-170, 60, -1820}));
    L.AddObject(Item(L, "item_energy_arena", "energy_00a.xml", {170, 60, -1820}));
    L.AddObject(Item(L, "item_energy_centre", "energy_00a.xml", {0, 60, -2000}));
    L.AddObject(Item(L, "item_launcher_arena", "launcher_00b.xml", {170, 60, -2180}));
    L.AddObject(Item(L, "item_charge_arena", "charge_00a.xml", {-170, 60, -2180}));
    L.AddObject(Item(L, "item_boss_prize", "energy_00b.xml", {70, 110, -2000}));
    // Loot shows where its holder dies; until then it is hidden here, over the arena's middle.
    L.AddObject(Item(L, "item_boss_key", "key_1_00a.xml", {0, 80, -2000}));

    // The guard hall: two gunships high at the far side facing the way in, a mine, and a pair of
    // crawlers hinged together that tumble about as one.
    L.AddObject(Enemy(L, "hall_gunship_w", "gunship_00a.xml", kGunshipHalf, YawAt(0, {-200, 160, -1060}), kGunshipMass));
    L.AddObject(Enemy(L, "hall_gunship_e", "gunship_00a.xml", kGunshipHalf, YawAt(0, {200, 160, -1060}), kGunshipMass));
    L.AddObject(Enemy(L, "hall_mine", "mine_00a.xml", kMineHalf, Translate({100, 120, -1000}), kMineMass));
    {
        Level::Object a = Enemy(L, "hall_crawler_a", "crawler_00a.xml", kCrawlerHalf, YawAt(180, {120, 20, -820}), kCrawlerMass);
        a.links.push_back("hall_crawler_b");
        L.AddObject(a);
        L.AddObject(Enemy(L, "hall_crawler_b", "crawler_00a.xml", kCrawlerHalf, YawAt(180, {160, 20, -820}), kCrawlerMass));
    }
    // The colonnade: two mines hinged into a pair, crawlers on the floor, and two gunships high up
    // looking down the length of it.
    {
        Level::Object a = Enemy(L, "colonnade_mine_a", "mine_00a.xml", kMineHalf, Translate({-1010, 150, -1450}), kMineMass);
        a.links.push_back("colonnade_mine_b");
        L.AddObject(a);
        L.AddObject(Enemy(L, "colonnade_mine_b", "mine_00a.xml", kMineHalf, Translate({-950, 150, -1450}), kMineMass));
    }
    L.AddObject(Enemy(L, "colonnade_crawler_n", "crawler_00a.xml", kCrawlerHalf, YawAt(180, {-1020, 20, -1100}), kCrawlerMass));
    L.AddObject(Enemy(L, "colonnade_crawler_s", "crawler_00a.xml", kCrawlerHalf, YawAt(180, {-940, 20, -1850}), kCrawlerMass));
    L.AddObject(Enemy(L, "colonnade_gunship_mid", "gunship_00a.xml", kGunshipHalf, YawAt(0, {-980, 200, -1350}), kGunshipMass));
    L.AddObject(Enemy(L, "colonnade_gunship_end", "gunship_00a.xml", kGunshipHalf, YawAt(0, {-980, 170, -2080}), kGunshipMass));
    // The arena: the boss before the gate, facing the way in, with two mines on leashes ahead of it
    // (hinged to it, they drag it toward the player and its nose round after him); two gunships high
    // at its sides, two over the way in that face the boss and turn on the player once he has passed
    // below them, and two hinged crawlers on the sand.
    {
        Level::Object boss = Enemy(L, "boss", "boss_00a.xml", kBossHalf, YawAt(-90, {70, 110, -2000}), kBossMass);
        boss.links.push_back("item_boss_prize");
        boss.links.push_back("item_boss_key");
        L.AddObject(boss);
        for (const auto& [name, z] : {std::pair{"boss_mine_n", -1945.0}, std::pair{"boss_mine_s", -2055.0}}) {
            Level::Object mine = Enemy(L, name, "mine_00a.xml", kMineHalf, Translate({20, 110, z}), kMineMass);
            mine.links.push_back("boss");
            L.AddObject(mine);
        }
    }
    L.AddObject(Enemy(L, "arena_gunship_n", "gunship_00a.xml", kGunshipHalf, YawAt(-90, {130, 160, -1800}), kGunshipMass));
    L.AddObject(Enemy(L, "arena_gunship_s", "gunship_00a.xml", kGunshipHalf, YawAt(-90, {130, 160, -2200}), kGunshipMass));
    L.AddObject(Enemy(L, "arena_gunship_nw", "gunship_00a.xml", kGunshipHalf, YawAt(90, {-170, 250, -1800}), kGunshipMass));
    L.AddObject(Enemy(L, "arena_gunship_sw", "gunship_00a.xml", kGunshipHalf, YawAt(90, {-170, 250, -2200}), kGunshipMass));
    {
        Level::Object a = Enemy(L, "arena_crawler_a", "crawler_00a.xml", kCrawlerHalf, YawAt(90, {-100, 20, -2090}), kCrawlerMass);
        a.links.push_back("arena_crawler_b");
        L.AddObject(a);
        L.AddObject(Enemy(L, "arena_crawler_b", "crawler_00a.xml", kCrawlerHalf, YawAt(90, {-60, 20, -2090}), kCrawlerMass));
    }

    L.AddLight({"directional", {0, 0, 0}, {-0.75, -0.5, -0.2}, {0.5, 0.52, 0.65}});
    L.AddLight({"point", {0, 130, -160}, {}, {1.0, 0.85, 0.65}, 200});
    L.AddLight({"point", {0, 190, -920}, {}, {1.0, 0.6, 0.3}, 320});
    L.AddLight({"point", {-980, 200, -1450}, {}, {0.6, 0.65, 0.9}, 400});
    L.AddLight({"point", {-120, 250, -2000}, {}, {1.0, 0.45, 0.2}, 400});
    L.AddLight({"point", {70, 170, -2000}, {}, {0.9, 0.3, 0.9}, 200});
    L.AddLight({"point", {340, 320, -2000}, {}, {0.4, 0.9, 1.0}, 200});
    L.AddLight({"point", {150, 60, -2000}, {}, {0.4, 1.0, 0.5}, 120});

    L.levelAttributes = " audio_bg=\"es_stereo/amb_arena_00a.wav\" es_patch=\"es_stereo/amb_arena_00a.txt\""
                        " fog_enable=\"1\" fog_density=\"0.002\" clear_color_r=\"0.3\" clear_color_g=\"0.15\""
                        " clear_color_b=\"0.13\" skybox=\"sky_arena_00a\"";
    L.SetEntry({0, 60, -40}, {0, 0, -1});
    L.SetRoute({{0, 60, -40},
                {0, 60, -140},
                {0, 85, -520},
                {0, 85, -760},
                {-240, 60, -790},
                {-240, 80, -920},
                {-980, 80, -920},
                {-980, 80, -1150},
                {-980, 80, -1750},
                {-980, 80, -2000},
                {-600, 85, -2000},
                {-170, 70, -2000},
                {-170, 60, -1820},
                {170, 60, -1820},
                {0, 60, -2000},
                {170, 60, -2180},
                {-170, 60, -2180},
                {150, 30, -2000},
                {206, 310, -2000},
                {370, 310, -2000}});
    L.Write();
}

} // namespace content
