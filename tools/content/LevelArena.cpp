// "arena_00a": the last level. From a dock through a guarded hall and a colonnade open to a storm,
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
    L.AddMaterial(KeyDoorMat(1));

    const int dock = L.AddStyle({"m_flag_00a", "m_bronze_00a", "m_bronze_00a"});
    const int corridor = L.AddStyle({"m_flag_00a", "m_stone_00a", "m_bronze_00a"});
    const int open = L.AddStyle({"m_flag_00a", "m_stone_00a", "m_stone_00a", true});
    const int arena = L.AddStyle({"m_sand_00a", "m_stone_00a", "m_stone_00a", true});
    // Each hall lies beside the one before, its way on at the far end from the way in, so no look runs
    // farther than the sky's cube (438 units out on every axis): the storm shows only above the
    // colonnade and the arena.
    L.AddSpace({-120, 0, -280}, {120, 160, 0}, dock);             // 0 dock
    L.AddSpace({-120, 20, -310}, {-30, 150, -280}, corridor);     // 1 door out of the dock
    L.AddSpace({-120, 20, -430}, {300, 150, -310}, corridor);     // 2 corridor to the hall
    L.AddSpace({210, 20, -460}, {300, 150, -430}, corridor);      // 3 door into the hall
    L.AddSpace({-120, 0, -700}, {300, 220, -460}, corridor);      // 4 guard hall
    L.AddSpace({-120, 20, -730}, {-30, 150, -700}, corridor);     // 5 door into the colonnade
    L.AddSpace({-120, 0, -870}, {300, 240, -730}, open);          // 6 colonnade, open to the sky
    L.AddSpace({210, 20, -900}, {300, 150, -870}, corridor);      // 7 door into the passage
    L.AddSpace({-120, 20, -1020}, {300, 150, -900}, corridor);    // 8 passage to the arena
    L.AddSpace({-120, 20, -1050}, {-30, 150, -1020}, corridor);   // 9 door into the arena
    L.AddSpace({-120, 0, -1290}, {240, 420, -1050}, arena);       // 10 arena
    L.AddSpace({240, 240, -1230}, {320, 380, -1110}, dock);       // 11 gate alcove high in the east wall
    L.BuildShell();

    // Lamps: strips under the dock's and the corridors' ceilings, and glowing lintels over the
    // openings the way takes, so each exit shows from afar.
    {
        Mesh lamps;
        lamps.name = "arena_00a_lamps";
        lamps.material = "m_lamp_00a";
        for (double z = -40; z > -280; z -= 70) lamps.BoxUnit({-40, 158.5, z - 10}, {40, 160, z});
        for (double x = -90; x < 300; x += 80) {
            lamps.BoxUnit({x, 148.5, -378}, {x + 30, 150, -362});
            lamps.BoxUnit({x, 148.5, -968}, {x + 30, 150, -952});
        }
        lamps.BoxUnit({-125, 150, -282}, {-25, 162, -278});        // over the dock's way out
        lamps.BoxUnit({205, 150, -432}, {305, 162, -428});         // into the hall
        lamps.BoxUnit({-125, 150, -702}, {-25, 162, -698});        // into the colonnade
        lamps.BoxUnit({205, 150, -872}, {305, 162, -868});         // out of it
        lamps.BoxUnit({-125, 150, -1022}, {-25, 162, -1018});      // into the arena
        lamps.BoxUnit({238, 380, -1240}, {242, 392, -1100});       // over the gate alcove
        AddDecor(L, lamps);
    }
    const V3 kObelisks[] = {{215, 0, -1075}, {215, 0, -1265}, {-95, 0, -1265}};
    // Stone pillars in the guard hall and along both sides of the colonnade, outlined; the colonnade's
    // leave the doors free.
    {
        Mesh pillars;
        pillars.name = "arena_00a_pillars";
        pillars.material = "m_stone_00a";
        for (const V3 at : {V3{-40, 0, -520}, V3{200, 0, -660}})
            pillars.Box({at.x - 16, 0, at.z - 16}, {at.x + 16, 220, at.z + 16}, 64);
        for (double x = -60; x < 300; x += 90) {
            if (x > 0) pillars.Box({x - 14, 0, -758}, {x + 14, 240, -730}, 64);
            if (x < 180) pillars.Box({x - 14, 0, -870}, {x + 14, 240, -842}, 64);
        }
        // The arena: an obelisk in each corner but the one of the way in.
        for (const V3 at : kObelisks) pillars.Box({at.x - 15, 0, at.z - 15}, {at.x + 15, 300, at.z + 15}, 64);
        // Pilasters up the arena's walls, clear of the way in and of the gate alcove.
        for (double x : {0.0, 120.0}) {
            pillars.Box({x - 12, 0, -1062}, {x + 12, 400, -1050}, 64);
            pillars.Box({x - 12, 0, -1290}, {x + 12, 400, -1278}, 64);
        }
        pillars.Box({-120, 0, -1182}, {-108, 400, -1158}, 64);
        // Two tiers of stone seats along the arena's north and south walls.
        Mesh stands;
        stands.name = "arena_00a_stands";
        stands.material = "m_flag_00a";
        for (int tier = 0; tier < 2; ++tier) {
            const double depth = 40 - 20 * tier, y0 = 20 * tier;
            stands.Box({-70, y0, -1050 - depth}, {190, y0 + 20, -1050}, 64);
            stands.Box({-70, y0, -1290}, {190, y0 + 20, -1290 + depth}, 64);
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
        for (const V3 at : kObelisks) caps.Box({at.x - 17, 300, at.z - 17}, {at.x + 17, 312, at.z + 17}, 16);
        // Glowing slots like torches between the pilasters.
        for (double x : {60.0, 180.0}) {
            caps.Box({x - 5, 150, -1052}, {x + 5, 230, -1050}, 16);
            caps.Box({x - 5, 150, -1290}, {x + 5, 230, -1288}, 16);
        }
        AddDecor(L, caps);
        // A bronze cornice round the arena's rim, and a bronze ring laid in the sand about the middle.
        Mesh bronze;
        bronze.name = "arena_00a_bronze";
        bronze.material = "m_bronze_00a";
        bronze.Box({-120, 400, -1062}, {240, 420, -1050}, 32);
        bronze.Box({-120, 400, -1290}, {240, 420, -1278}, 32);
        bronze.Box({-120, 400, -1290}, {-108, 420, -1050}, 32);
        bronze.Box({228, 400, -1290}, {240, 420, -1050}, 32);
        Mesh ring = Ring(32, 90, 100, 1);
        ring.Apply(ZAlong({0, 1, 0}, {60, 0.5, -1170}));
        bronze.Append(ring);
        AddDecor(L, bronze);
    }
    // The danger besides the enemies: braziers in the hall, in the colonnade and on both sides of the
    // way into the arena.
    Braziers(L, {{250, 0, -640}, {30, 0, -490}, {-80, 0, -800}, {250, 0, -800}, {-100, 0, -1130}, {-100, 0, -1200}});
    // Two bladed wheels turning high across the colonnade, against the sky: below them the way is
    // clear, among them they strike.
    {
        L.PutMesh(Fan("arena_00a_wheel", "m_blade_00a", 55, 12, 3));
        const struct {
            double x, speed;
        } wheels[] = {{30, 1.2}, {170, -1.2}};
        int n = 0;
        for (const auto& w : wheels) {
            Level::Object o;
            o.kind = "object_kinematic";
            o.name = "wheel_" + std::to_string(n++);
            o.mesh = "arena_00a_wheel";
            o.frame = ZAlong({1, 0, 0}, {w.x, 175, -800});
            o.effect = "rotor";
            o.params.push_back({"effect_rotor_stp", w.speed});
            o.params.push_back({"collision_damage", 0.02});
            L.AddObject(o);
        }
    }
    // Supply crates stacked in the dock and the hall.
    {
        L.PutMesh(Crate("arena_00a_crate", "m_crate_00a", 8));
        const V3 at[] = {{90, 9, -80}, {90, 9, -100}, {88, 26, -90}, {92, 9, -250}, {-90, 9, -480}, {-90, 9, -680}};
        int n = 0;
        for (const V3& p : at) {
            L.AddObject(Dynamic("crate_" + std::to_string(n), "arena_00a_crate", YawAt(n * 17.0, p), 3));
            ++n;
        }
    }
    // The jump pad below the gate: it throws the player up and a little toward the alcove.
    JumpPad(L, {150, -2, -1200}, {210, 0.8, -1140}, 26, 160, YAlong({0.2, 1, 0}, {180, 0.8, -1170}));
    // The boss guards the gate: a cyan door fills the alcove's mouth, and the cyan key it opens for is
    // the boss's loot. Waiting in front of it with the key slides it down behind the wall below.
    {
        Mesh door;
        door.name = "arena_00a_gate_door";
        door.material = "m_door_cyan_00a";
        door.Box({-3, -70, -60}, {3, 70, 60}, 32);
        L.PutMesh(door);
        SlidingDoor(L, "gate_door", door.name, {246, 310, -1170}, {246, 168, -1170}, 1, {196, 246, -1240},
                    {240, 374, -1100});
    }
    // The gate across the alcove.
    {
        Mesh frame = GateFrame(0, 271, 279, -1230, -1110, 240, 380, -1210, -1130, 260, 360, 16);
        frame.name = "arena_00a_gate_frame";
        frame.material = "m_gateframe_00a";
        L.PutMesh(frame);
        L.AddObject(Static(frame.name));
        GateVolume(L, "arena_00a_gate", [](double d) { return SheetX(275 + d, 260, 360, -1210, -1130, 45); });
    }

    // Weapons come per level: the laser in the dock, a charge in the corridor, the rocket launcher
    // and energy in the hall, the beamer and rockets in the colonnade, energy in the last passage.
    // In the arena, one pickup in each corner and energy in the middle, three of them coming back:
    // rockets, energy, a launcher that refills, a laser charge; and the boss leaves a big energy cell
    // and the key of the door before the gate.
    L.AddObject(Item(L, "item_lazer", "lazer_00a.xml", {-35, 60, -140}));
    L.AddObject(Item(L, "item_charge", "charge_00a.xml", {-75, 85, -370}));
    L.AddObject(Item(L, "item_launcher", "launcher_00a.xml", {255, 70, -540}));
    L.AddObject(Item(L, "item_energy_hall", "energy_00a.xml", {-75, 80, -620}));
    L.AddObject(Item(L, "item_beamer", "beamer_00a.xml", {40, 80, -800}));
    L.AddObject(Item(L, "item_rockets_colonnade", "rockets_00a.xml", {200, 80, -800}));
    L.AddObject(Item(L, "item_energy_passage", "energy_00b.xml", {100, 85, -960}));
    L.AddObject(Item(L, "item_rockets_arena", "rockets_00a.xml", {-60, 60, -1100}));
    L.AddObject(Item(L, "item_energy_arena", "energy_00a.xml", {180, 60, -1100}));
    L.AddObject(Item(L, "item_energy_centre", "energy_00a.xml", {60, 60, -1170}));
    L.AddObject(Item(L, "item_launcher_arena", "launcher_00b.xml", {180, 60, -1240}));
    L.AddObject(Item(L, "item_charge_arena", "charge_00a.xml", {-60, 60, -1240}));
    L.AddObject(Item(L, "item_boss_prize", "energy_00b.xml", {70, 110, -1170}));
    // Loot shows where its holder dies; until then it is hidden here, over the arena's middle.
    L.AddObject(KeyItem(L, "item_boss_key", "key_1_00a.xml", {60, 80, -1170}));

    // The guard hall: two gunships high at the far side facing the way in, a mine, and a pair of
    // crawlers hinged together that tumble about as one.
    L.AddObject(Enemy(L, "hall_gunship_w", "gunship_00a.xml", kGunshipHalf, YawAt(30, {-60, 160, -660}), kGunshipMass));
    L.AddObject(Enemy(L, "hall_gunship_e", "gunship_00a.xml", kGunshipHalf, YawAt(0, {160, 160, -660}), kGunshipMass));
    L.AddObject(Enemy(L, "hall_mine", "mine_00a.xml", kMineHalf, Translate({100, 120, -600}), kMineMass));
    {
        Level::Object a = Enemy(L, "hall_crawler_a", "crawler_00a.xml", kCrawlerHalf, YawAt(180, {80, 20, -520}), kCrawlerMass);
        a.links.push_back("hall_crawler_b");
        L.AddObject(a);
        L.AddObject(Enemy(L, "hall_crawler_b", "crawler_00a.xml", kCrawlerHalf, YawAt(180, {120, 20, -520}), kCrawlerMass));
    }
    // The colonnade: crawlers on the floor and two gunships high up looking down the length of it;
    // beyond it, in the passage to the arena, two mines hinged into a pair.
    {
        Level::Object a = Enemy(L, "colonnade_mine_a", "mine_00a.xml", kMineHalf, Translate({60, 120, -940}), kMineMass);
        a.links.push_back("colonnade_mine_b");
        L.AddObject(a);
        L.AddObject(Enemy(L, "colonnade_mine_b", "mine_00a.xml", kMineHalf, Translate({120, 120, -940}), kMineMass));
    }
    L.AddObject(Enemy(L, "colonnade_crawler_n", "crawler_00a.xml", kCrawlerHalf, YawAt(180, {20, 20, -770}), kCrawlerMass));
    L.AddObject(Enemy(L, "colonnade_crawler_s", "crawler_00a.xml", kCrawlerHalf, YawAt(180, {150, 20, -830}), kCrawlerMass));
    L.AddObject(Enemy(L, "colonnade_gunship_mid", "gunship_00a.xml", kGunshipHalf, YawAt(90, {-80, 200, -820}), kGunshipMass));
    L.AddObject(Enemy(L, "colonnade_gunship_end", "gunship_00a.xml", kGunshipHalf, YawAt(-90, {270, 200, -780}), kGunshipMass));
    // The arena: the boss before the gate, facing the way in, with two mines on leashes ahead of it
    // (hinged to it, they drag it toward the player and its nose round after him); two gunships high
    // at its sides and two hinged crawlers on the sand.
    {
        Level::Object boss = Enemy(L, "boss", "boss_00a.xml", kBossHalf, YawAt(-90, {70, 110, -1170}), kBossMass);
        boss.links.push_back("item_boss_prize");
        boss.links.push_back("item_boss_key");
        L.AddObject(boss);
        for (const auto& [name, z] : {std::pair{"boss_mine_n", -1120.0}, std::pair{"boss_mine_s", -1220.0}}) {
            Level::Object mine = Enemy(L, name, "mine_00a.xml", kMineHalf, Translate({20, 110, z}), kMineMass);
            mine.links.push_back("boss");
            L.AddObject(mine);
        }
    }
    L.AddObject(Enemy(L, "arena_gunship_n", "gunship_00a.xml", kGunshipHalf, YawAt(-90, {150, 160, -1080}), kGunshipMass));
    L.AddObject(Enemy(L, "arena_gunship_s", "gunship_00a.xml", kGunshipHalf, YawAt(-90, {150, 160, -1260}), kGunshipMass));
    {
        Level::Object a = Enemy(L, "arena_crawler_a", "crawler_00a.xml", kCrawlerHalf, YawAt(90, {-40, 20, -1200}), kCrawlerMass);
        a.links.push_back("arena_crawler_b");
        L.AddObject(a);
        L.AddObject(Enemy(L, "arena_crawler_b", "crawler_00a.xml", kCrawlerHalf, YawAt(90, {0, 20, -1200}), kCrawlerMass));
    }

    L.AddLight({"directional", {0, 0, 0}, {-0.75, -0.5, -0.2}, {0.5, 0.52, 0.65}});
    L.AddLight({"point", {0, 130, -140}, {}, {1.0, 0.85, 0.65}, 200});
    L.AddLight({"point", {90, 190, -580}, {}, {1.0, 0.6, 0.3}, 320});
    L.AddLight({"point", {90, 200, -800}, {}, {0.6, 0.65, 0.9}, 300});
    L.AddLight({"point", {-20, 250, -1170}, {}, {1.0, 0.45, 0.2}, 300});
    L.AddLight({"point", {70, 170, -1170}, {}, {0.9, 0.3, 0.9}, 200});
    L.AddLight({"point", {300, 320, -1170}, {}, {0.4, 0.9, 1.0}, 160});
    L.AddLight({"point", {180, 60, -1170}, {}, {0.4, 1.0, 0.5}, 120});

    L.levelAttributes = " audio_bg=\"es_stereo/amb_arena_00a.wav\" es_patch=\"es_stereo/amb_arena_00a.txt\""
                        " fog_enable=\"1\" fog_density=\"0.002\" clear_color_r=\"0.3\" clear_color_g=\"0.15\""
                        " clear_color_b=\"0.13\" skybox=\"sky_arena_00a\"";
    L.SetEntry({0, 60, -40}, {-0.33, 0, -0.94});
    L.SetRoute({{0, 60, -40},
                {-75, 60, -260},
                {-75, 85, -370},
                {255, 85, -370},
                {255, 70, -540},
                {-75, 80, -620},
                {-75, 80, -800},
                {255, 80, -800},
                {255, 85, -960},
                {-75, 85, -960},
                {-75, 70, -1080},
                {-60, 60, -1100},
                {180, 60, -1100},
                {60, 60, -1170},
                {180, 60, -1240},
                {-60, 60, -1240},
                {180, 30, -1170},
                {206, 310, -1170},
                {298, 310, -1170}});
    L.Write();
}

} // namespace content
