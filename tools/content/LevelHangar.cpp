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
        // A row up the shaft's east wall, broken by the opening of the upper corridor.
        for (double y = 40; y < 320; y += 50)
            if (y + 20 < 236 || y > 294) lamps.BoxUnit({518.5, y, -575}, {520, y + 20, -545});
        AddDecor(L, lamps);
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
        o.params.push_back({"collision_damage", 0.08});
        L.AddObject(o);
    }
    // Crates to push around.
    {
        L.PutMesh(Crate("hangar_00a_crate", "m_crate_00a", 5));
        L.PutMesh(Crate("hangar_00a_crate_blue", "m_crateblue_00a", 7));
        AddCrates(L, {
            {"hangar_00a_crate", {-120, 5.2, -440}, 0, 2},      {"hangar_00a_crate", {-108, 5.2, -452}, 20, 2},
            {"hangar_00a_crate", {-118, 15.6, -446}, 40, 2},    {"hangar_00a_crate_blue", {120, 7.3, -680}, 10, 4},
            {"hangar_00a_crate_blue", {100, 7.3, -690}, 35, 4}, {"hangar_00a_crate", {-130, 5.2, -690}, 15, 2},
            {"hangar_00a_crate", {30, 5.2, -30}, 30, 1.5}});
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
        JumpPad(L, {462, 0, -578}, {498, 0.6, -542}, 14, 200, Translate({480, 0.6, -560}));
        Mesh glow = Column({466, 200.6, -574}, {494, 300, -546});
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
    Gate(L, 0, 880, -640, -480, 200, 330, -610, -510, 220, 310);
    // A maintenance drone over the gate room that starts its round for the holder of the amber key.
    {
        L.PutMesh(Drone("hangar_00a_drone", "m_panel_00a", 24));
        Level::Object drone = Circling(L, "gate_drone", "hangar_00a_drone", {860, 312, -560}, 40, 0.25);
        drone.params.push_back({"effect_key_start", 0});
        L.AddObject(drone);
        L.AddObject(EffectTrigger(L, "gate_drone_trigger", {800, 200, -640}, {860, 330, -480}, {"gate_drone"}));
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
        // The way out of the lift shaft, seen from the beam as it rises.
        stripes.Box({516, 290, -584}, {520, 294, -536}, 16);
        stripes.Box({516, 236, -584}, {520, 240, -536}, 16);
        stripes.Box({516, 236, -584}, {520, 294, -580}, 16);
        stripes.Box({516, 236, -540}, {520, 294, -536}, 16);
        L.PutMesh(stripes);
        L.AddObject(Static(stripes.name));
    }

    // Pickups on the way: the laser in the start bay, the amber key in the corridor (seen before its
    // door), energy in the corridor to the shaft, and more energy behind the key door.
    L.AddObject(Item(L, "item_lazer", "lazer_00a.xml", {0, 30, -60}));
    L.AddObject(Item(L, "item_key_0", "key_0_00a.xml", {0, 30, -300}));
    L.AddObject(Item(L, "item_energy", "energy_00a.xml", {230, 40, -560}));
    L.AddObject(Item(L, "item_energy_alcove", "energy_00a.xml", {-186, 22, -570}));
    // The amber door: a slab in the alcove's mouth in the hall's west wall. With key 0, waiting in
    // front of it slides it up behind the wall above the opening.
    {
        Mesh door;
        door.name = "hangar_00a_door";
        door.material = "m_hazard_00a";
        door.Box({-1, -22, -30}, {1, 22, 30}, 16);
        L.PutMesh(door);
        SlidingDoor(L, "alcove_door", door.name, {-163, 22, -570}, {-163, 68, -570}, 0, {-158, 0, -604}, {-124, 46, -536});
        // A ventilator under the alcove's ceiling that starts turning for the holder of the amber key.
        L.PutMesh(Fan("hangar_00a_alcove_fan", "m_fan_00a", 18, 5, 1));
        Level::Object fan;
        fan.kind = "object_kinematic";
        fan.name = "alcove_fan";
        fan.mesh = "hangar_00a_alcove_fan";
        fan.frame = ZAlong({0, 1, 0}, {-190, 42, -570});
        fan.collidable = false; // out of reach under the ceiling
        fan.effect = "rotor";
        fan.params.push_back({"effect_rotor_stp", 4});
        fan.params.push_back({"effect_key_start", 0});
        L.AddObject(fan);
        L.AddObject(EffectTrigger(L, "alcove_fan_trigger", {-220, 0, -600}, {-160, 44, -540}, {"alcove_fan"}));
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

    Surroundings(L, {0.1, 0.12, 0.16});
    L.SetEntry({0, 30, -20}, {0, 0, -1});
    L.SetRoute({{0, 30, -20},
                {0, 30, -380},
                {0, 40, -560},
                {-130, 22, -570},
                {-186, 22, -570},
                {-130, 22, -570},
                {0, 40, -560},
                {300, 40, -560},
                {480, 40, -560},
                {480, 265, -560},
                {860, 265, -560},
                {905, 265, -560}});
    L.Write();
}

} // namespace content
