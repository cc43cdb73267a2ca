// "station_00a": an orbital station under a blue planet. A docking bay open to space, a machine hall
// with a sweeping arm and the amber key, the amber door, a lift shaft, the reactor with the cyan key
// in its vault, the cyan door and a domed gate room. Built in world units (scale 1).
#include "LevelKit.h"

namespace content {

void MakeStation(FileStore& fs) {
    Level L(fs, "station_00a");
    L.step = 80;
    L.texScale = 64;
    L.seed = 300;
    L.AddMaterial(Mat("m_panel_00a", "panel_00a.png", {0.8, 0.85, 0.95}));
    L.AddMaterial(Mat("m_hull_00a", "panel_00a.png", {0.55, 0.62, 0.78}));
    L.AddMaterial(Mat("m_deck_00a", "grating_00a.png", {0.7, 0.75, 0.82}));
    L.AddMaterial(Mat("m_warm_00a", "panel_warm_00a.png", {0.8, 0.78, 0.8}));
    L.AddMaterial(Mat("m_ceiling_00a", "ceiling_00a.png", {0.65, 0.68, 0.78}));
    L.AddMaterial(Mat("m_concrete_00a", "concrete_00a.png", {0.7, 0.72, 0.78}));
    L.AddMaterial(Mat("m_reactor_00a", "panel_warm_00a.png", {0.95, 0.6, 0.55}, {0.06, 0.01, 0.0}));
    L.AddMaterial(Mat("m_vault_00a", "panel_00a.png", {0.55, 0.85, 0.95}, {0.0, 0.06, 0.08}));
    L.AddMaterial(Mat("m_lamp_00a", "light_00a.png", {1, 1, 1}, {0.75, 0.85, 1.0}));
    L.AddMaterial(Mat("m_lamp_amber_00a", "light_00a.png", {1, 0.8, 0.4}, {1.0, 0.6, 0.1}));
    L.AddMaterial(Mat("m_lamp_cyan_00a", "light_00a.png", {0.5, 1, 1}, {0.15, 0.8, 1.0}));
    L.AddMaterial(Mat("m_door_amber_00a", "item_key_0_00a.png", {1, 0.9, 0.6}, {0.45, 0.3, 0.0}));
    L.AddMaterial(Mat("m_door_cyan_00a", "item_key_1_00a.png", {0.6, 0.95, 1.0}, {0.0, 0.35, 0.45}));
    L.AddMaterial(Mat("m_hazard_00a", "hazard_00a.png", {1, 1, 1}, {0.15, 0.12, 0.0}));
    L.AddMaterial(Mat("m_danger_00a", "hazard_red_00a.png", {1, 0.9, 0.9}, {0.45, 0.05, 0.02}));
    L.AddMaterial(Mat("m_core_00a", "crystal_00a.png", {1, 0.6, 0.5}, {0.7, 0.15, 0.05}));
    AddKitMaterials(L);
    L.AddMaterial(Mat("m_crateblue_00a", "crate_blue_00a.png", {1, 1, 1}));

    const int bay = L.AddStyle({"m_deck_00a", "m_hull_00a", "m_ceiling_00a", true});
    const int corridor = L.AddStyle({"m_deck_00a", "m_warm_00a", "m_ceiling_00a"});
    const int hall = L.AddStyle({"m_concrete_00a", "m_panel_00a", "m_ceiling_00a"});
    const int shaft = L.AddStyle({"m_concrete_00a", "m_hull_00a", "m_ceiling_00a"});
    const int reactor = L.AddStyle({"m_deck_00a", "m_reactor_00a", "m_ceiling_00a"});
    const int vault = L.AddStyle({"m_deck_00a", "m_vault_00a", "m_ceiling_00a"});
    L.AddSpace({-180, 0, -400}, {180, 200, 0}, bay);              // 0 docking bay, open to space
    L.AddSpace({-80, 20, -1000}, {80, 160, -400}, corridor);      // 1 corridor to the hall
    L.AddSpace({-300, 0, -1440}, {300, 260, -1000}, hall);        // 2 machine hall
    L.AddSpace({-80, 20, -2140}, {80, 160, -1440}, corridor);     // 3 corridor behind the amber door
    L.AddSpace({-100, 0, -2340}, {100, 480, -2140}, shaft);       // 4 lift shaft
    L.AddSpace({100, 320, -2320}, {700, 480, -2160}, corridor);   // 5 upper corridor
    L.AddSpace({700, 160, -2460}, {1140, 520, -2020}, reactor);   // 6 reactor room
    L.AddSpace({840, 300, -2760}, {1000, 460, -2460}, vault);     // 7 key vault
    L.AddSpace({1140, 320, -2320}, {1740, 480, -2160}, corridor); // 8 corridor behind the cyan door
    L.AddSpace({1740, 240, -2540}, {2160, 560, -1940}, bay);      // 9 gate dome, open to space
    L.BuildShell();

    // Lamps: white along the ceilings and walls, cyan in the key vault.
    {
        Mesh lamps;
        lamps.name = "station_00a_lamps";
        lamps.material = "m_lamp_00a";
        for (double z : {-80.0, -180.0, -280.0}) {
            lamps.BoxUnit({-180, 60, z - 30}, {-178.5, 160, z});
            lamps.BoxUnit({178.5, 60, z - 30}, {180, 160, z});
        }
        for (double z = -440; z > -1000; z -= 80) lamps.BoxUnit({-10, 158.5, z - 30}, {10, 160, z});
        for (double x : {-160.0, 160.0})
            for (double z : {-1080.0, -1220.0, -1360.0})
                lamps.BoxUnit({x - 30, 258.5, z - 10}, {x + 30, 260, z + 10});
        for (double z = -1480; z > -2140; z -= 80) lamps.BoxUnit({-10, 158.5, z - 30}, {10, 160, z});
        for (double y = 40; y < 460; y += 60) lamps.BoxUnit({-30, y, -2340}, {30, y + 20, -2338.5});
        for (double x = 140; x < 700; x += 80) lamps.BoxUnit({x, 478.5, -2250}, {x + 30, 480, -2230});
        for (double x : {780.0, 1060.0})
            for (double z : {-2100.0, -2240.0, -2380.0})
                lamps.BoxUnit({x - 20, 518.5, z - 20}, {x + 20, 520, z + 20});
        for (double x = 1180; x < 1740; x += 80) lamps.BoxUnit({x, 478.5, -2250}, {x + 30, 480, -2230});
        for (double x : {1800.0, 1900.0, 2000.0}) {
            lamps.BoxUnit({x, 300, -2540}, {x + 40, 316, -2538.5});
            lamps.BoxUnit({x, 300, -1941.5}, {x + 40, 316, -1940});
        }
        AddStatic(L, lamps, false);
        Mesh cyan;
        cyan.name = "station_00a_lamps_cyan";
        cyan.material = "m_lamp_cyan_00a";
        for (double z = -2500; z > -2760; z -= 60) cyan.BoxUnit({910, 458.5, z - 30}, {930, 460, z});
        AddStatic(L, cyan, false);
    }
    // Hazard stripes around the plain openings, and a sill under the shaft's upper exit.
    {
        Mesh stripes = GateFrame(2, -400, -396, -88, 88, 12, 168, -80, 80, 20, 160, 16);
        stripes.Append(GateFrame(2, -1004, -1000, -88, 88, 12, 168, -80, 80, 20, 160, 16));
        stripes.Append(GateFrame(2, -2144, -2140, -88, 88, 12, 168, -80, 80, 20, 160, 16));
        stripes.Append(GateFrame(0, 700, 704, -2328, -2152, 312, 488, -2320, -2160, 320, 480, 16));
        stripes.Append(GateFrame(0, 1740, 1744, -2328, -2152, 312, 488, -2320, -2160, 320, 480, 16));
        stripes.Box({96, 312, -2320}, {100, 320, -2160}, 16);
        stripes.name = "station_00a_stripes";
        stripes.material = "m_hazard_00a";
        AddStatic(L, stripes);
    }
    // The doors' colours: an amber frame around the amber door with an amber-topped stand for its
    // key, a cyan frame around the cyan door and around the mouth of the vault that holds its key.
    {
        Mesh amber = GateFrame(2, -1440, -1436, -92, 92, 8, 172, -80, 80, 20, 160, 16);
        amber.BoxUnit({206, 70, -1164}, {234, 74, -1136});
        amber.name = "station_00a_marks_amber";
        amber.material = "m_lamp_amber_00a";
        AddStatic(L, amber);
        Mesh cyan = GateFrame(0, 1136, 1140, -2332, -2148, 308, 492, -2320, -2160, 320, 480, 16);
        cyan.Append(GateFrame(2, -2460, -2456, 832, 1008, 292, 468, 840, 1000, 300, 460, 16));
        cyan.name = "station_00a_marks_cyan";
        cyan.material = "m_lamp_cyan_00a";
        AddStatic(L, cyan);
    }
    // Hall pillars and the key stand, outlined.
    {
        Mesh pillars;
        pillars.name = "station_00a_pillars";
        pillars.material = "m_hull_00a";
        for (double x : {-250.0, 250.0})
            for (double z : {-1060.0, -1380.0}) pillars.Box({x - 10, 0, z - 10}, {x + 10, 260, z + 10}, 16);
        pillars.Box({208, 0, -1162}, {232, 70, -1138}, 16);
        AddStatic(L, pillars, true, "outline");
    }
    // The hall's sweeper: a red-striped arm turning low over the floor on a striped hub. The route
    // keeps above it; a player who dives for the laser charge under its sweep is struck and thrown.
    {
        Mesh hub;
        hub.name = "station_00a_sweeper_hub";
        hub.material = "m_danger_00a";
        hub.Box({-16, 0, -1236}, {16, 48, -1204}, 16);
        AddStatic(L, hub, true, "outline");
        Mesh arm;
        arm.name = "station_00a_sweeper";
        arm.material = "m_danger_00a";
        arm.Box({-170, -10, -10}, {170, 10, 10}, 16);
        L.PutMesh(arm);
        Level::Object o = Rotor("hall_sweeper", arm.name, ZAlong({0, 1, 0}, {0, 60, -1220}), 0.9);
        o.params.push_back({"collision_damage", 0.12});
        L.AddObject(o);
    }
    // Fans turning in the hall's side walls and under the reactor's ceiling.
    {
        L.PutMesh(Fan("station_00a_fan", "m_fan_00a", 70, 14, 3));
        L.AddObject(Rotor("hall_fan_left", "station_00a_fan", ZAlong({1, 0, 0}, {-296, 170, -1300}), 1.2));
        L.AddObject(Rotor("hall_fan_right", "station_00a_fan", ZAlong({-1, 0, 0}, {296, 170, -1300}), -1.2));
        L.PutMesh(Fan("station_00a_fan_big", "m_fan_00a", 120, 22, 4));
        L.AddObject(Rotor("reactor_fan", "station_00a_fan_big", ZAlong({0, -1, 0}, {920, 505, -2240}), 2.0));
    }
    // The reactor core: a glowing column on the reactor floor under the way across. Touching it
    // hurts badly; it is built around its own origin, so a touch throws the player away from it.
    {
        Mesh core;
        core.name = "station_00a_core";
        core.material = "m_core_00a";
        core.Box({-40, 0, -40}, {40, 170, 40}, 32);
        core.Box({-50, 170, -50}, {50, 180, 50}, 32);
        L.PutMesh(core);
        Level::Object o = Static(core.name, Translate({920, 160, -2240}));
        o.render = "outline";
        o.params.push_back({"collision_damage", 0.12});
        L.AddObject(o);
    }
    // Crates floating in the bay, the hall and the reactor.
    {
        L.PutMesh(Crate("station_00a_crate", "m_crate_00a", 15));
        L.PutMesh(Crate("station_00a_crate_blue", "m_crateblue_00a", 21));
        AddCrates(L, {{"station_00a_crate", {-140, 15, -60}, 0, 2},
                      {"station_00a_crate", {-140, 15, -96}, 20, 2},
                      {"station_00a_crate", {-138, 46, -78}, 40, 2},
                      {"station_00a_crate_blue", {130, 21, -340}, 10, 4},
                      {"station_00a_crate_blue", {260, 21, -1400}, 35, 4},
                      {"station_00a_crate", {760, 176, -2420}, 15, 2}});
    }
    // The lift: a jump pad on the shaft floor, its light going on up to the exit.
    LiftPad(L, {-20, 0, -2260}, {20, 0.8, -2220}, Translate({0, 0.8, -2240}), 16, 340, 470);
    // The gate across the dome.
    GateWithFrame(L, GateFrame(0, 2076, 2084, -2540, -1940, 240, 560, -2340, -2140, 300, 500, 16),
         [](double d) { return SheetX(2080 + d, 300, 500, -2340, -2140, 60); });

    // Pickups: the laser in the bay; the amber key on its stand in the hall; energy in the hall and
    // behind the amber door; a laser charge under the sweeper and one in the upper corridor; energy
    // and the cyan key in the vault; energy before the gate.
    L.AddObject(Item(L, "item_lazer", "lazer_00a.xml", {0, 100, -200}));
    L.AddObject(Item(L, "item_key_0", "key_0_00a.xml", {220, 130, -1150}));
    L.AddObject(Item(L, "item_energy_hall", "energy_00a.xml", {-220, 110, -1080}));
    L.AddObject(Item(L, "item_charge_sweeper", "charge_00a.xml", {120, 60, -1220}));
    L.AddObject(Item(L, "item_energy_corridor", "energy_00a.xml", {0, 100, -1800}));
    L.AddObject(Item(L, "item_charge_upper", "charge_00a.xml", {400, 400, -2240}));
    L.AddObject(Item(L, "item_energy_vault", "energy_00b.xml", {920, 385, -2610}));
    L.AddObject(Item(L, "item_key_1", "key_1_00a.xml", {920, 380, -2690}));
    L.AddObject(Item(L, "item_energy_dome", "energy_00a.xml", {1840, 400, -2240}));

    // The amber door closes the hall's far wall: with key 0, waiting in front of it slides it up into
    // the wall. The cyan door closes the reactor's far wall the same way with key 1, and as it opens
    // the lock above it throws sparks.
    AddDoor(L, {"amber_door", "station_00a_door_amber", "amber_door_lift", "m_door_amber_00a", {82, 72, 3},
                {0, 90, -1446}, {0, 260, -1446}, 0, {-100, 0, -1600}, {100, 200, -1280}, {}});
    {
        Level::Object sparks = Sparks(L, "cyan_lock_sparks", {1130, 492, -2240}, 10);
        sparks.params.push_back({"effect_key_start", 1});
        L.AddObject(sparks);
    }
    AddDoor(L, {"cyan_door", "station_00a_door_cyan", "cyan_door_lift", "m_door_cyan_00a", {3, 82, 82},
                {1146, 400, -2240}, {1146, 570, -2240}, 1, {980, 300, -2360}, {1300, 500, -2120},
                {"cyan_lock_sparks"}});
    // A vent in the first corridor that sprays sparks as the player passes, and the reactor core,
    // which sparks while the player is in the reactor's upper half.
    {
        Mesh vent;
        vent.name = "station_00a_vent";
        vent.material = "m_hazard_00a";
        vent.Box({78, 108, -716}, {80, 132, -684}, 16);
        AddStatic(L, vent);
        L.AddObject(Sparks(L, "vent_spray", {76, 120, -700}, 8));
        L.AddObject(EffectTrigger(L, "vent_spray_trigger", {-80, 20, -760}, {80, 160, -640}, {"vent_spray"}));
        L.AddObject(Sparks(L, "core_sparks", {920, 342, -2240}, 14));
        L.AddObject(EffectTrigger(L, "core_sparks_trigger", {702, 300, -2458}, {1138, 518, -2022}, {"core_sparks"}));
    }

    // Enemies. In the hall a gunship faces the way in with a mine chained on either side: the mines
    // pull the three toward the player and swing round as the gunship turns. A second gunship over
    // the amber key fires across the hall. Behind the amber door a crawler hops and a gunship at the
    // corridor's far end fires down its length; a mine waits in the upper corridor. In the reactor a
    // gunship carries the beamer, another covers the way out of the vault, two crawlers are chained
    // together on the floor and a mine guards the vault. A gunship at the end of the last corridor
    // faces the way in, and in the dome a gunship with a chained mine and a free mine watch the gate.
    const auto gunship = [&](const std::string& name, double yaw, V3 at) {
        return Enemy(L, name, "gunship_00a.xml", kGunshipHalf, YawAt(yaw, at), kGunshipMass);
    };
    const auto crawler = [&](const std::string& name, double yaw, V3 at) {
        return Enemy(L, name, "crawler_00a.xml", kCrawlerHalf, YawAt(yaw, at), kCrawlerMass);
    };
    const auto mine = [&](const std::string& name, V3 at) {
        return Enemy(L, name, "mine_00a.xml", kMineHalf, Translate(at), kMineMass);
    };
    // An enemy hinged to the enemy named `to`, or carrying the item named `to`.
    const auto linked = [](Level::Object o, const std::string& to) {
        o.links.push_back(to);
        return o;
    };
    L.AddObject(gunship("hall_gunship", 20, {-150, 160, -1300}));
    L.AddObject(linked(mine("hall_mine_left", {-200, 160, -1300}), "hall_gunship"));
    L.AddObject(linked(mine("hall_mine_right", {-100, 160, -1300}), "hall_gunship"));
    L.AddObject(gunship("hall_gunship_key", -31, {150, 200, -1250}));
    L.AddObject(crawler("corridor_crawler", 0, {40, 40, -1900}));
    L.AddObject(gunship("corridor_gunship", 0, {50, 135, -2110}));
    L.AddObject(mine("upper_mine", {560, 440, -2200}));
    L.AddObject(Item(L, "item_beamer", "beamer_00a.xml", {1060, 430, -2100}));
    L.AddObject(linked(gunship("reactor_gunship", 160, {1060, 430, -2100}), "item_beamer"));
    L.AddObject(gunship("reactor_gunship_vault", 65, {800, 440, -2400}));
    L.AddObject(crawler("reactor_crawler_a", -90, {780, 200, -2100}));
    L.AddObject(linked(crawler("reactor_crawler_b", -90, {810, 200, -2100}), "reactor_crawler_a"));
    L.AddObject(mine("vault_mine", {970, 330, -2600}));
    L.AddObject(gunship("corridor4_gunship", -90, {1690, 440, -2200}));
    L.AddObject(gunship("dome_gunship", -59, {1990, 470, -2390}));
    L.AddObject(linked(mine("dome_mine", {1990, 470, -2340}), "dome_gunship"));
    L.AddObject(mine("dome_mine_free", {1900, 300, -2100}));

    L.AddLight({"directional", {0, 0, 0}, {0.35, -1.0, 0.25}, {0.45, 0.5, 0.65}});
    L.AddLight({"point", {0, 170, -200}, {}, {0.85, 0.9, 1.0}, 220});
    L.AddLight({"point", {0, 220, -1220}, {}, {0.95, 0.85, 0.7}, 300});
    L.AddLight({"point", {0, 130, -1400}, {}, {1.0, 0.65, 0.15}, 120});
    L.AddLight({"point", {0, 240, -2240}, {}, {0.4, 1.0, 0.5}, 200});
    L.AddLight({"point", {920, 330, -2240}, {}, {1.0, 0.3, 0.2}, 200});
    L.AddLight({"point", {1090, 420, -2240}, {}, {0.3, 0.9, 1.0}, 120});
    L.AddLight({"point", {2030, 420, -2240}, {}, {0.4, 0.9, 1.0}, 200});

    L.levelAttributes = " audio_bg=\"es_stereo/amb_station_00a.wav\" es_patch=\"es_stereo/amb_station_00a.txt\""
                        " fog_enable=\"1\" fog_density=\"0.0015\" clear_color_r=\"0.04\" clear_color_g=\"0.05\""
                        " clear_color_b=\"0.09\" skybox=\"sky_station_00a\"";
    L.SetEntry({0, 100, -40}, {0, 0, -1});
    L.SetRoute({{0, 100, -40},
                {0, 100, -380},
                {0, 90, -1020},
                {220, 130, -1150},   // the amber key
                {0, 120, -1380},     // waiting for the amber door
                {0, 90, -2090},
                {0, 60, -2240},      // into the lift
                {0, 400, -2240},
                {700, 400, -2240},
                {920, 400, -2400},
                {920, 380, -2690},   // the cyan key
                {920, 400, -2400},
                {1070, 400, -2240},  // waiting for the cyan door
                {1840, 400, -2240},
                {2125, 400, -2240}});
    L.Write();
}

} // namespace content
