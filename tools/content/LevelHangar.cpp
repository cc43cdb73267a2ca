// "hangar_00a": a station of metal halls, corridors and a lift shaft.
#include "LevelKit.h"

namespace content {

void MakeHangar(FileStore& fs) {
    Level L(fs, "hangar_00a");
    L.scale = 3;
    L.step = 80;
    L.texScale = 64;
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
    L.AddMaterial(Mat("m_arrow_00a", "light_00a.png", {0.3, 1.0, 0.4}, {0.15, 0.7, 0.25}));
    L.AddMaterial(KeyLampMat(0));
    L.AddMaterial(KeyDoorMat(0));
    L.AddMaterial(Mat("m_fan_00a", "fan_00a.png", {1, 1, 1}));
    L.AddMaterial(Mat("m_gate_00a", "gate_00a.png", {1, 1, 1}, {0.5, 0.9, 1.0}));
    L.AddMaterial(Mat("m_gateframe_00a", "gate_frame_00a.png", {0.8, 0.95, 1.0}, {0.15, 0.35, 0.45}));

    const int bay = L.AddStyle({"m_grating_00a", "m_panel_00a", "m_ceiling_00a"});
    const int corridor = L.AddStyle({"m_grating_00a", "m_warm_00a", "m_ceiling_00a"});
    const int hall = L.AddStyle({"m_concrete_00a", "m_panel_00a", "m_ceiling_00a"});
    const int sky = L.AddStyle({"m_concrete_00a", "m_panel_00a", "m_ceiling_00a", true});
    const int shaft = L.AddStyle({"m_concrete_00a", "m_warm_00a", "m_ceiling_00a"});

    // The station folds back on itself: corridors and halls lie side by side, each door at the other
    // end of its room from the one before, so no straight look runs farther than a room or two (the
    // sky is drawn 438 units out on every axis and would cover a wall beyond that).
    L.AddSpace({-40, 0, -100}, {60, 60, 0}, bay);               // 0 start bay
    L.AddSpace({-40, 10, -110}, {-10, 50, -100}, corridor);     // 1 door out of the bay
    L.AddSpace({-40, 10, -150}, {100, 50, -110}, corridor);     // 2 corridor east
    L.AddSpace({70, 10, -160}, {100, 50, -150}, corridor);      // 3 door into the hall
    L.AddSpace({-40, 0, -240}, {100, 100, -160}, hall);         // 4 hall
    L.AddSpace({-10, 100, -230}, {70, 150, -170}, sky);         // 5 skylight over the hall
    L.AddSpace({-40, 10, -250}, {-10, 50, -240}, corridor);     // 6 the amber door's frame
    L.AddSpace({-40, 10, -290}, {100, 50, -250}, corridor);     // 7 corridor east, behind the door
    L.AddSpace({70, 10, -300}, {100, 50, -290}, corridor);      // 8 door into the shaft
    L.AddSpace({60, 0, -340}, {100, 145, -300}, shaft);         // 9 lift shaft
    L.AddSpace({-40, 100, -340}, {60, 140, -300}, corridor);    // 10 upper corridor west
    L.AddSpace({-40, 100, -350}, {-10, 140, -340}, corridor);   // 11 door into the gate room
    L.AddSpace({-40, 80, -430}, {100, 180, -350}, bay);         // 12 gate room
    L.BuildShell();

    // Lamps under the ceilings.
    {
        Mesh lamps;
        lamps.name = "hangar_00a_lamps";
        lamps.material = "m_lamp_00a";
        for (double z = -20; z > -100; z -= 40) lamps.BoxUnit({-20, 58.5, z - 6}, {40, 60, z});
        for (double x = -20; x < 100; x += 40) {
            lamps.BoxUnit({x, 48.5, -136}, {x + 20, 50, -124});
            lamps.BoxUnit({x, 48.5, -276}, {x + 20, 50, -264});
            lamps.BoxUnit({x, 138.5, -326}, {x + 20, 140, -314});
        }
        for (double x : {-20.0, 80.0})
            for (double z : {-180.0, -220.0}) lamps.BoxUnit({x - 12, 98.5, z - 6}, {x + 12, 100, z + 6});
        for (double x : {-10.0, 70.0}) lamps.BoxUnit({x - 12, 178.5, -396}, {x + 12, 180, -384});
        // A row up the shaft's east wall.
        for (double y = 20; y < 140; y += 35) lamps.BoxUnit({98.5, y, -332}, {100, y + 15, -308});
        AddDecor(L, lamps);
    }
    // Every way on is framed in green light, the amber door in the amber key's light as the station
    // frames its key doors (where yellow and black stripes mark the plain way on): a frame 4 units
    // wide on the wall z = `wall` a door is seen from (its +z side), around the opening [x0, x1] x
    // [y0, y1].
    {
        const auto frame = [](double wall, double x0, double x1, double y0, double y1) {
            return GateFrame(2, wall, wall + 1.5, x0 - 4, x1 + 4, y0 - 4, y1 + 4, x0, x1, y0, y1, 16);
        };
        Mesh exits = frame(-100, -40, -10, 10, 50);
        exits.Append(frame(-150, 70, 100, 10, 50));
        exits.Append(frame(-290, 70, 100, 10, 50));
        exits.Append(frame(-340, -40, -10, 100, 140));
        exits.name = "hangar_00a_exit_marks";
        exits.material = "m_pad_00a";
        Mesh amber = frame(-240, -40, -10, 10, 50);
        amber.name = "hangar_00a_marks_amber";
        amber.material = "m_lamp_amber_00a";
        // Down a corridor a door in its side wall is seen edge on: a glowing green arrow on the end
        // wall beside it points the way from the corridor's far end. It is no frame, so it is not
        // taken for a door: a stepped head at the door's side and a shaft, on the wall from x0 to x1.
        Mesh arrows;
        arrows.name = "hangar_00a_exit_arrows";
        arrows.material = "m_arrow_00a";
        const auto arrow = [&arrows](double x0, double x1, double zTip, double y) {
            for (int k = 0; k < 4; ++k)
                arrows.BoxUnit({x0, y - 3 - 3 * k, zTip + 3 * k}, {x1, y + 3 + 3 * k, zTip + 3 * k + 3});
            arrows.BoxUnit({x0, y - 4, zTip + 12}, {x1, y + 4, zTip + 22});
        };
        arrow(98.5, 100, -149, 30);
        arrow(98.5, 100, -289, 30);
        arrow(-40, -38.5, -339, 120);
        L.PutMesh(arrows);
        L.AddObject(Static(arrows.name));
        L.PutMesh(exits);
        L.AddObject(Static(exits.name));
        L.PutMesh(amber);
        L.AddObject(Static(amber.name));
    }
    // Hall pillars, outlined; hazard-striped bands at their feet.
    {
        Mesh pillars;
        pillars.name = "hangar_00a_pillars";
        pillars.material = "m_panel_00a";
        Mesh feet;
        feet.name = "hangar_00a_pillar_feet";
        feet.material = "m_hazard_00a";
        for (V3 at : {V3{-10, 0, -180}, V3{70, 0, -225}}) {
            pillars.Box({at.x - 8, 12, at.z - 8}, {at.x + 8, 100, at.z + 8}, 16);
            feet.Box({at.x - 10, 0, at.z - 10}, {at.x + 10, 12, at.z + 10}, 16);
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
        o.frame = Translate({45, 0, -235});
        o.render = "outline";
        o.params.push_back({"collision_damage", 0.04});
        L.AddObject(o);
    }
    // Crates to push around.
    {
        L.PutMesh(Crate("hangar_00a_crate", "m_crate_00a", 5));
        L.PutMesh(Crate("hangar_00a_crate_blue", "m_crateblue_00a", 7));
        AddCrates(L, {
            {"hangar_00a_crate", {-30, 5.2, -170}, 0, 2},      {"hangar_00a_crate", {-18, 5.2, -172}, 20, 2},
            {"hangar_00a_crate", {-26, 15.6, -172}, 40, 2},    {"hangar_00a_crate_blue", {90, 7.3, -232}, 10, 4},
            {"hangar_00a_crate_blue", {88, 7.3, -212}, 35, 4}, {"hangar_00a_crate", {90, 5.2, -280}, 15, 2},
            {"hangar_00a_crate", {40, 5.2, -30}, 30, 1.5}});
    }
    // A fan turning in the skylight, the night sky above it.
    {
        L.PutMesh(Fan("hangar_00a_fan", "m_fan_00a", 26, 8, 2));
        Level::Object o;
        o.kind = "object_kinematic";
        o.name = "skylight_fan";
        o.mesh = "hangar_00a_fan";
        o.frame = ZAlong({0, 1, 0}, {30, 125, -200});
        o.effect = "rotor";
        o.params.push_back({"effect_rotor_stp", 0.8});
        L.AddObject(o);
    }
    // The lift: a pad on the shaft floor and its trigger, a column of light pointing straight up.
    {
        JumpPad(L, {66, 0, -334}, {94, 0.6, -306}, 12, 60, Translate({80, 0.6, -320}));
        Mesh glow = Column({68, 60.6, -332}, {92, 140, -308});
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
    Gate(L, 2, -410, -40, 100, 80, 180, 0, 70, 100, 165);
    // A maintenance drone over the gate room that starts its round for the holder of the amber key.
    {
        L.PutMesh(Drone("hangar_00a_drone", "m_panel_00a", 24));
        Level::Object drone = Circling(L, "gate_drone", "hangar_00a_drone", {35, 170, -380}, 25, 0.25);
        drone.params.push_back({"effect_key_start", 0});
        L.AddObject(drone);
        L.AddObject(EffectTrigger(L, "gate_drone_trigger", {-40, 80, -405}, {100, 180, -350}, {"gate_drone"}));
    }

    // Pickups on the way: the laser in the start bay, the amber key in the corridor (seen before its
    // door), energy in the hall's corner and in the corridor behind the amber door.
    L.AddObject(Item(L, "item_lazer", "lazer_00a.xml", {-17, 30, -60}));
    L.AddObject(KeyItem(L, "item_key_0", "key_0_00a.xml", {30, 30, -130}));
    L.AddObject(Item(L, "item_energy", "energy_00a.xml", {30, 30, -270}));
    L.AddObject(Item(L, "item_energy_hall", "energy_00a.xml", {85, 20, -180}));
    // The amber door: a slab in the frame in the hall's south-west corner. With key 0, waiting in
    // front of it slides it up into the wall above the opening.
    {
        Mesh door;
        door.name = "hangar_00a_door";
        door.material = "m_door_amber_00a";
        door.Box({-15, -20, -1}, {15, 20, 1}, 16);
        L.PutMesh(door);
        SlidingDoor(L, "amber_door", door.name, {-25, 30, -245}, {-25, 72, -245}, 0, {-40, 0, -240}, {0, 60, -214});
    }
    // A ventilator under the ceiling of the corridor behind the amber door, turning for the holder
    // of the amber key.
    {
        L.PutMesh(Fan("hangar_00a_vent_fan", "m_fan_00a", 14, 4, 1));
        Level::Object fan;
        fan.kind = "object_kinematic";
        fan.name = "vent_fan";
        fan.mesh = "hangar_00a_vent_fan";
        fan.frame = ZAlong({0, 1, 0}, {30, 48, -270});
        fan.collidable = false; // flat under the ceiling, above the way
        fan.effect = "rotor";
        fan.params.push_back({"effect_rotor_stp", 4});
        fan.params.push_back({"effect_key_start", 0});
        L.AddObject(fan);
        L.AddObject(EffectTrigger(L, "vent_fan_trigger", {-40, 10, -290}, {100, 50, -250}, {"vent_fan"}));
    }
    // A vent in the corridor wall that sprays sparks while the player passes it.
    {
        Mesh vent;
        vent.name = "hangar_00a_vent";
        vent.material = "m_hazard_00a";
        vent.Box({-4, -4, -1.5}, {4, 4, 1.5}, 16);
        L.PutMesh(vent);
        Level::Object o = Static(vent.name, Translate({60, 30, -111.5}));
        o.name = "vent_spray";
        o.effect = "particles";
        L.AddObject(o);
        L.AddObject(EffectTrigger(L, "vent_spray_trigger", {30, 10, -150}, {90, 50, -110}, {"vent_spray"}));
    }
    // Enemies in the hall, weak ones: a gunship high on the far side as the player comes in, facing
    // the way in, and a mine drone low by the amber door that homes in on the player.
    L.AddObject(Enemy(L, "hall_gunship", "gunship_00a.xml", kGunshipHalf, YawAt(50, {-10, 75, -225}), kGunshipMass));
    L.AddObject(Enemy(L, "hall_mine", "mine_00a.xml", kMineHalf, Translate({40, 60, -200}), kMineMass));

    L.AddLight({"directional", {0, 0, 0}, {0.3, -1.0, -0.4}, {0.45, 0.5, 0.6}});
    L.AddLight({"point", {10, 50, -50}, {}, {0.9, 0.9, 1.0}, 120});
    L.AddLight({"point", {30, 45, -130}, {}, {0.5, 0.7, 1.0}, 120});
    L.AddLight({"point", {30, 80, -200}, {}, {1.0, 0.8, 0.55}, 200});
    L.AddLight({"point", {45, 45, -235}, {}, {1.0, 0.25, 0.2}, 50});
    L.AddLight({"point", {30, 45, -270}, {}, {1.0, 0.8, 0.55}, 120});
    L.AddLight({"point", {80, 100, -320}, {}, {0.4, 1.0, 0.5}, 150});
    L.AddLight({"point", {30, 150, -390}, {}, {0.4, 0.9, 1.0}, 150});

    Surroundings(L, {0.1, 0.12, 0.16});
    L.SetEntry({0, 30, -20}, {-0.385, 0, -0.923});
    L.SetRoute({{0, 30, -20},
                {-25, 30, -80},
                {-25, 30, -130},
                {85, 30, -130},
                {85, 30, -180},
                {25, 40, -200},
                {-25, 30, -225},
                {-25, 30, -270},
                {85, 30, -270},
                {80, 30, -320},
                {80, 120, -320},
                {-25, 120, -320},
                {-25, 120, -370},
                {35, 130, -390},
                {35, 130, -420}});
    L.Write();
}

} // namespace content
