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
    L.AddMaterial(KeyLampMat(0));
    L.AddMaterial(KeyLampMat(1));
    L.AddMaterial(KeyDoorMat(0));
    L.AddMaterial(KeyDoorMat(1));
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
    // Rooms and corridors lie side by side, each door at the far end of its room from the one before;
    // a bulkhead in the reactor and a pylon in the dome stand across the last long looks, so none
    // runs farther than the sky's cube (438 units out on every axis).
    L.AddSpace({-150, 0, -300}, {150, 240, 0}, bay);              // 0 docking bay, open to space
    L.AddSpace({-150, 20, -330}, {-60, 160, -300}, corridor);     // 1 door out of the bay
    L.AddSpace({-150, 20, -450}, {270, 160, -330}, corridor);     // 2 corridor east
    L.AddSpace({180, 20, -480}, {270, 160, -450}, corridor);      // 3 door into the hall
    L.AddSpace({-150, 0, -720}, {270, 260, -480}, hall);          // 4 machine hall
    L.AddSpace({-150, 20, -750}, {-60, 160, -720}, corridor);     // 5 the amber door's frame
    L.AddSpace({-150, 20, -870}, {270, 160, -750}, corridor);     // 6 corridor behind the amber door
    L.AddSpace({180, 20, -900}, {270, 160, -870}, corridor);      // 7 door into the shaft
    L.AddSpace({150, 0, -1020}, {270, 430, -900}, shaft);         // 8 lift shaft
    L.AddSpace({-150, 300, -1020}, {150, 430, -900}, corridor);   // 9 upper corridor west
    L.AddSpace({-150, 300, -1050}, {-60, 430, -1020}, corridor);  // 10 door into the reactor
    L.AddSpace({-150, 160, -1290}, {270, 520, -1050}, reactor);   // 11 reactor room
    L.AddSpace({180, 300, -1320}, {270, 460, -1290}, vault);      // 12 the vault's mouth
    L.AddSpace({150, 300, -1440}, {270, 460, -1320}, vault);      // 13 key vault
    L.AddSpace({-150, 300, -1320}, {-60, 460, -1290}, corridor);  // 14 the cyan door's frame
    L.AddSpace({-150, 300, -1440}, {120, 460, -1320}, corridor);  // 15 corridor behind the cyan door
    L.AddSpace({30, 300, -1470}, {120, 460, -1440}, corridor);    // 16 door into the dome
    L.AddSpace({-150, 240, -1715}, {270, 560, -1470}, bay);       // 17 gate dome, open to space
    L.BuildShell();

    // Lamps: white along the ceilings and walls, cyan in the key vault.
    {
        Mesh lamps;
        lamps.name = "station_00a_lamps";
        lamps.material = "m_lamp_00a";
        for (double z : {-60.0, -160.0, -260.0}) {
            lamps.BoxUnit({-150, 60, z - 30}, {-148.5, 160, z});
            lamps.BoxUnit({148.5, 60, z - 30}, {150, 160, z});
        }
        for (double x = -120; x < 270; x += 80) {
            lamps.BoxUnit({x, 158.5, -400}, {x + 30, 160, -380});
            lamps.BoxUnit({x, 158.5, -820}, {x + 30, 160, -800});
            lamps.BoxUnit({x, 458.5, -1390}, {x + 30, 460, -1370});
        }
        for (double x = -120; x < 150; x += 80) lamps.BoxUnit({x, 428.5, -970}, {x + 30, 430, -950});
        for (double x : {-60.0, 180.0})
            for (double z : {-540.0, -660.0}) lamps.BoxUnit({x - 30, 258.5, z - 10}, {x + 30, 260, z + 10});
        for (double y = 40; y < 420; y += 60) lamps.BoxUnit({268.5, y, -975}, {270, y + 20, -945});
        for (double x : {-90.0, 60.0, 210.0}) lamps.BoxUnit({x - 20, 518.5, -1100}, {x + 20, 520, -1080});
        for (double x : {-100.0, 0.0, 100.0, 200.0}) lamps.BoxUnit({x, 300, -1715}, {x + 40, 316, -1713.5});
        AddStatic(L, lamps, false);
        Mesh cyan;
        cyan.name = "station_00a_lamps_cyan";
        cyan.material = "m_lamp_cyan_00a";
        for (double z = -1340; z > -1440; z -= 40) cyan.BoxUnit({200, 458.5, z - 20}, {220, 460, z});
        AddStatic(L, cyan, false);
    }
    // Hazard stripes around the plain openings, seen from the side the way comes from.
    {
        Mesh stripes = GateFrame(2, -300, -296, -158, -52, 12, 168, -150, -60, 20, 160, 16);
        stripes.Append(GateFrame(2, -450, -446, 172, 278, 12, 168, 180, 270, 20, 160, 16));
        stripes.Append(GateFrame(2, -870, -866, 172, 278, 12, 168, 180, 270, 20, 160, 16));
        stripes.Append(GateFrame(2, -1020, -1016, -158, -52, 292, 438, -150, -60, 300, 430, 16));
        stripes.Append(GateFrame(2, -1440, -1436, 22, 128, 292, 468, 30, 120, 300, 460, 16));
        stripes.Box({146, 292, -1020}, {150, 300, -900}, 16);
        stripes.name = "station_00a_stripes";
        stripes.material = "m_hazard_00a";
        AddStatic(L, stripes);
    }
    // The doors' colours: an amber frame around the amber door with an amber-topped stand for its
    // key, a cyan frame around the cyan door and around the mouth of the vault that holds its key.
    {
        Mesh amber = GateFrame(2, -720, -716, -162, -48, 8, 172, -150, -60, 20, 160, 16);
        amber.BoxUnit({206, 70, -704}, {234, 74, -676});
        amber.name = "station_00a_marks_amber";
        amber.material = "m_lamp_amber_00a";
        AddStatic(L, amber);
        Mesh cyan = GateFrame(2, -1290, -1286, -162, -48, 288, 472, -150, -60, 300, 460, 16);
        cyan.Append(GateFrame(2, -1290, -1286, 168, 270, 288, 472, 180, 270, 300, 460, 16));
        cyan.name = "station_00a_marks_cyan";
        cyan.material = "m_lamp_cyan_00a";
        AddStatic(L, cyan);
    }
    // Hall pillars and the key stand, outlined.
    {
        Mesh pillars;
        pillars.name = "station_00a_pillars";
        pillars.material = "m_hull_00a";
        for (V3 at : {V3{-110, 0, -520}, V3{150, 0, -520}}) pillars.Box({at.x - 10, 0, at.z - 10}, {at.x + 10, 260, at.z + 10}, 16);
        pillars.Box({208, 0, -702}, {232, 70, -678}, 16);
        AddStatic(L, pillars, true, "outline");
    }
    // The hall's sweeper: a red-striped arm turning low over the floor on a striped hub. The route
    // keeps above it; a player who dives for the laser charge under its sweep is struck and thrown.
    {
        Mesh hub;
        hub.name = "station_00a_sweeper_hub";
        hub.material = "m_danger_00a";
        hub.Box({44, 0, -616}, {76, 48, -584}, 16);
        AddStatic(L, hub, true, "outline");
        Mesh arm;
        arm.name = "station_00a_sweeper";
        arm.material = "m_danger_00a";
        arm.Box({-100, -10, -10}, {100, 10, 10}, 16);
        L.PutMesh(arm);
        Level::Object o = Rotor("hall_sweeper", arm.name, ZAlong({0, 1, 0}, {60, 60, -600}), 0.9);
        o.params.push_back({"collision_damage", kBurnDamage});
        L.AddObject(o);
    }
    // Fans turning in the hall's side walls and under the reactor's ceiling.
    {
        L.PutMesh(Fan("station_00a_fan", "m_fan_00a", 70, 14, 3));
        L.AddObject(Rotor("hall_fan_left", "station_00a_fan", ZAlong({1, 0, 0}, {-146, 170, -600}), 1.2));
        L.AddObject(Rotor("hall_fan_right", "station_00a_fan", ZAlong({-1, 0, 0}, {266, 170, -600}), -1.2));
        L.PutMesh(Fan("station_00a_fan_big", "m_fan_00a", 80, 16, 4));
        L.AddObject(Rotor("reactor_fan", "station_00a_fan_big", ZAlong({0, -1, 0}, {160, 505, -1170}), 2.0));
    }
    // The reactor's bulkhead: a wall of machinery from the west wall to the middle of the room, full
    // height, between the way in and the cyan door.
    {
        Mesh bulkhead;
        bulkhead.name = "station_00a_bulkhead";
        bulkhead.material = "m_reactor_00a";
        bulkhead.Box({-150, 160, -1200}, {0, 520, -1140}, 32);
        AddStatic(L, bulkhead, true, "outline");
    }
    // The reactor core: a glowing column on the reactor floor under the way across. Touching it
    // hurts badly; it is built around its own origin, so a touch throws the player away from it.
    {
        Mesh core;
        core.name = "station_00a_core";
        core.material = "m_core_00a";
        core.Box({-40, 0, -40}, {40, 150, 40}, 32);
        core.Box({-50, 150, -50}, {50, 160, 50}, 32);
        L.PutMesh(core);
        Level::Object o = Static(core.name, Translate({150, 160, -1120}));
        o.render = "outline";
        o.params.push_back({"collision_damage", kBurnDamage});
        L.AddObject(o);
    }
    // The dome's pylon, rising out of sight between the way in and the gate.
    {
        Mesh pylon;
        pylon.name = "station_00a_pylon";
        pylon.material = "m_hull_00a";
        pylon.Box({60, 240, -1640}, {200, 560, -1540}, 32);
        AddStatic(L, pylon, true, "outline");
    }
    // Crates floating in the bay, the hall and the reactor.
    {
        L.PutMesh(Crate("station_00a_crate", "m_crate_00a", 15));
        L.PutMesh(Crate("station_00a_crate_blue", "m_crateblue_00a", 21));
        AddCrates(L, {{"station_00a_crate", {110, 15, -60}, 0, 2},
                      {"station_00a_crate", {110, 15, -96}, 20, 2},
                      {"station_00a_crate", {108, 46, -78}, 40, 2},
                      {"station_00a_crate_blue", {110, 21, -260}, 10, 4},
                      {"station_00a_crate_blue", {-120, 21, -690}, 35, 4},
                      {"station_00a_crate", {-120, 176, -1270}, 15, 2}});
    }
    // The lift: a jump pad on the shaft floor, its light going on up to the exit.
    LiftPad(L, {190, 0, -980}, {230, 0.8, -940}, Translate({210, 0.8, -960}), 16, 250, 420);
    // The gate across the far end of the dome.
    GateWithFrame(L, GateFrame(2, -1674, -1666, -150, 270, 240, 560, -90, 50, 300, 460, 16),
                  [](double d) { return SheetZ(-1670 + d, -90, 50, 300, 460, 60); });

    // Pickups: the laser in the bay; the amber key on its stand in the hall; energy in the hall and
    // behind the amber door; a laser charge under the sweeper and one in the upper corridor; energy
    // and the cyan key in the vault; energy before the gate.
    L.AddObject(Item(L, "item_lazer", "lazer_00a.xml", {-40, 100, -150}));
    L.AddObject(KeyItem(L, "item_key_0", "key_0_00a.xml", {220, 130, -690}));
    L.AddObject(Item(L, "item_energy_hall", "energy_00a.xml", {-110, 110, -590}));
    L.AddObject(Item(L, "item_charge_sweeper", "charge_00a.xml", {120, 40, -600}));
    L.AddObject(Item(L, "item_energy_corridor", "energy_00a.xml", {60, 90, -810}));
    L.AddObject(Item(L, "item_charge_upper", "charge_00a.xml", {0, 370, -960}));
    L.AddObject(Item(L, "item_energy_vault", "energy_00b.xml", {210, 385, -1350}));
    L.AddObject(KeyItem(L, "item_key_1", "key_1_00a.xml", {210, 380, -1410}));
    L.AddObject(Item(L, "item_energy_dome", "energy_00a.xml", {-100, 400, -1520}));

    // The amber door closes the hall's south-west corner: with key 0, waiting in front of it slides
    // it up into the wall. The cyan door closes the reactor's south-west corner the same way with
    // key 1, and as it opens the lock above it throws sparks.
    AddDoor(L, {"amber_door", "station_00a_door_amber", "amber_door_lift", "m_door_amber_00a", {47, 72, 3},
                {-105, 90, -735}, {-105, 250, -735}, 0, {-150, 0, -720}, {-30, 200, -620}, {}});
    {
        Level::Object sparks = Sparks(L, "cyan_lock_sparks", {-105, 480, -1288}, 10);
        sparks.params.push_back({"effect_key_start", 1});
        L.AddObject(sparks);
    }
    AddDoor(L, {"cyan_door", "station_00a_door_cyan", "cyan_door_lift", "m_door_cyan_00a", {47, 82, 3},
                {-105, 380, -1305}, {-105, 550, -1305}, 1, {-150, 300, -1290}, {-30, 460, -1205},
                {"cyan_lock_sparks"}});
    // A vent in the first corridor that sprays sparks as the player passes, and the reactor core,
    // which sparks while the player is in the reactor's upper half.
    {
        Mesh vent;
        vent.name = "station_00a_vent";
        vent.material = "m_hazard_00a";
        vent.Box({40, 108, -450}, {72, 132, -448}, 16);
        AddStatic(L, vent);
        L.AddObject(Sparks(L, "vent_spray", {56, 120, -446}, 8));
        L.AddObject(EffectTrigger(L, "vent_spray_trigger", {-40, 20, -450}, {160, 160, -330}, {"vent_spray"}));
        L.AddObject(Sparks(L, "core_sparks", {150, 322, -1120}, 14));
        L.AddObject(EffectTrigger(L, "core_sparks_trigger", {-148, 340, -1288}, {268, 518, -1052}, {"core_sparks"}));
    }

    // Enemies. In the hall a gunship faces the way in with a mine chained on either side: the mines
    // pull the three toward the player and swing round as the gunship turns. A second gunship over
    // the amber key fires across the hall. Behind the amber door a crawler hops and a gunship at the
    // corridor's far end fires down its length; a mine waits in the upper corridor. In the reactor a
    // gunship carries the beamer, another covers the way out of the vault and two crawlers are
    // chained together on the floor. Behind the cyan door a mine waits and a gunship at the end of the
    // corridor faces the way in, and in the dome a gunship with a chained mine and a free mine watch
    // the gate.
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
    L.AddObject(gunship("hall_gunship", 20, {0, 160, -560}));
    L.AddObject(linked(mine("hall_mine_left", {-50, 160, -560}), "hall_gunship"));
    L.AddObject(linked(mine("hall_mine_right", {50, 160, -560}), "hall_gunship"));
    L.AddObject(gunship("hall_gunship_key", -31, {150, 200, -650}));
    L.AddObject(crawler("corridor_crawler", 0, {40, 40, -810}));
    L.AddObject(gunship("corridor_gunship", -90, {240, 135, -810}));
    L.AddObject(mine("upper_mine", {0, 410, -995}));
    L.AddObject(Item(L, "item_beamer", "beamer_00a.xml", {220, 430, -1090}));
    L.AddObject(linked(gunship("reactor_gunship", -150, {220, 430, -1090}), "item_beamer"));
    L.AddObject(gunship("reactor_gunship_vault", 120, {-60, 440, -1250}));
    L.AddObject(crawler("reactor_crawler_a", -90, {60, 200, -1250}));
    L.AddObject(linked(crawler("reactor_crawler_b", -90, {90, 200, -1250}), "reactor_crawler_a"));
    L.AddObject(mine("vault_mine", {0, 330, -1400}));
    L.AddObject(gunship("corridor4_gunship", -90, {90, 440, -1380}));
    L.AddObject(gunship("dome_gunship", -59, {200, 470, -1500}));
    L.AddObject(linked(mine("dome_mine", {240, 470, -1520}), "dome_gunship"));
    L.AddObject(mine("dome_mine_free", {-60, 300, -1650}));

    L.AddLight({"directional", {0, 0, 0}, {0.35, -1.0, 0.25}, {0.45, 0.5, 0.65}});
    L.AddLight({"point", {0, 170, -150}, {}, {0.85, 0.9, 1.0}, 220});
    L.AddLight({"point", {60, 220, -600}, {}, {0.95, 0.85, 0.7}, 300});
    L.AddLight({"point", {-105, 130, -700}, {}, {1.0, 0.65, 0.15}, 120});
    L.AddLight({"point", {210, 240, -960}, {}, {0.4, 1.0, 0.5}, 200});
    L.AddLight({"point", {150, 330, -1120}, {}, {1.0, 0.3, 0.2}, 200});
    L.AddLight({"point", {-105, 420, -1270}, {}, {0.3, 0.9, 1.0}, 120});
    L.AddLight({"point", {-20, 420, -1620}, {}, {0.4, 0.9, 1.0}, 200});

    L.levelAttributes = " audio_bg=\"es_stereo/amb_station_00a.wav\" es_patch=\"es_stereo/amb_station_00a.txt\""
                        " fog_enable=\"1\" fog_density=\"0.0015\" clear_color_r=\"0.04\" clear_color_g=\"0.05\""
                        " clear_color_b=\"0.09\" skybox=\"sky_station_00a\"";
    L.SetEntry({0, 100, -40}, {-0.4, 0, -0.92});
    L.SetRoute({{0, 100, -40},
                {-105, 100, -280},
                {-105, 90, -390},
                {225, 90, -390},
                {225, 120, -520},
                {220, 130, -690},    // the amber key
                {-105, 120, -680},   // waiting for the amber door
                {-105, 90, -810},
                {225, 90, -810},
                {210, 60, -960},     // into the lift
                {210, 370, -960},
                {-105, 370, -960},
                {-105, 380, -1100},
                {100, 380, -1100},
                {225, 380, -1260},
                {210, 380, -1410},   // the cyan key
                {225, 380, -1260},
                {-105, 380, -1250},  // waiting for the cyan door
                {-105, 380, -1380},
                {75, 380, -1380},
                {75, 380, -1490},
                {-20, 380, -1590},
                {-20, 380, -1692}});
    L.Write();
}

} // namespace content
