// "mine_00a": a mine worked by machines around a reactor. The pithead under an air shaft, a haul
// tunnel crossed by ore carts, a crusher hall of falling stamps, a smelter cavern over a molten pool
// with ladles swinging across the way, a lift up to the gallery, the reactor hall and the gate.
// Built at scale 1: every length is in world units.
#include "LevelKit.h"
#include "Solids.h"

#include <array>

namespace content {

namespace {

using Segment = std::array<V3, 4>;

// The control points of the closed curve of `segments`, starting with segment `first`: the same path
// entered at another point, so that machines sharing it keep apart. Every joint is already smooth
// (each segment's P2, P3 and the next one's P1 in a line), so the game's smoothing changes nothing.
std::vector<V3> Loop(const std::vector<Segment>& segments, size_t first) {
    std::vector<V3> points;
    for (size_t i = 0; i < segments.size(); ++i)
        for (const V3& p : segments[(first + i) % segments.size()]) points.push_back(p);
    return points;
}

// There and back between a and b, easing in and out at both ends.
std::vector<Segment> Shuttle(V3 a, V3 b) {
    return {{a, a, b, b}, {b, b, a, a}};
}

// A stamp: waits at the top, falls, waits on the anvil, rises.
std::vector<Segment> Stamp(V3 top, V3 bottom) {
    return {{top, top, top, top},
            {top, top, bottom, bottom},
            {bottom, bottom, bottom, bottom},
            {bottom, bottom, top, top}};
}

// A load hanging `length` below `pivot`, swinging `degrees` to either side along z: still at both ends,
// quickest and lowest right below the pivot.
std::vector<Segment> Swing(V3 pivot, double length, double degrees) {
    const double a = degrees * M_PI / 180;
    const V3 low = pivot + V3(0, -length, 0);
    const V3 back = pivot + V3(0, -length * std::cos(a), -length * std::sin(a));
    const V3 fore = pivot + V3(0, -length * std::cos(a), length * std::sin(a));
    const V3 k{0, 0, length * a / 3}; // the handles along the swing at the bottom
    return {{back, back, low - k, low},
            {low, low + k, fore, fore},
            {fore, fore, low + k, low},
            {low, low - k, back, back}};
}

// A stripe band around an opening, on the floor and the ceiling edge of the smaller side, so that the
// way on shows from afar. The opening is the box [lo, hi] of zero depth on one axis.
void Threshold(Mesh& m, V3 lo, V3 hi) {
    m.Box({lo.x - 2, lo.y, lo.z - 2}, {hi.x + 2, lo.y + 1.5, hi.z + 2}, 24);
    m.Box({lo.x - 2, hi.y - 6, lo.z - 2}, {hi.x + 2, hi.y, hi.z + 2}, 24);
}

// A burning, outlined piece of the level: the mesh placed at `at`, hurting on every touch.
void Burning(Level& L, const std::string& name, const std::string& mesh, V3 at, double damage) {
    Level::Object o = Static(mesh, Translate(at));
    o.name = name;
    o.render = "outline";
    o.params.push_back({"collision_damage", damage});
    L.AddObject(o);
}

// Molten slag over the floor from (x0, z0) to (x1, z1), 4 units deep; it burns. It is laid in tiles,
// each built around a point just below it: a touch throws the ship up and away from the tile it hit,
// not across the room from one far-off middle.
void MoltenFloor(Level& L, const std::string& name, V2 lo, V2 hi) {
    const double tile = 60;
    const std::string mesh = L.name + "_molten_tile";
    if (!L.HasMesh(mesh)) {
        Mesh m;
        m.name = mesh;
        m.material = "m_molten_00a";
        m.Box({-tile / 2, 10, -tile / 2}, {tile / 2, 16, tile / 2}, 64);
        L.PutMesh(m);
    }
    int n = 0;
    for (double x = lo.u + tile / 2; x < hi.u; x += tile)
        for (double z = lo.v + tile / 2; z < hi.v; z += tile) {
            Level::Object o = Static(mesh, Translate({x, -12, z}));
            o.name = name + "_" + std::to_string(n++);
            o.params.push_back({"collision_damage", 0.1});
            L.AddObject(o);
        }
}

} // namespace

void MakeMine(FileStore& fs) {
    Level L(fs, "mine_00a");
    L.step = 80;
    L.texScale = 96;
    L.seed = 300;
    L.displace = {8, 0, 8}; // hewn walls; floors and ceilings stay flat for the machines on them
    L.displaceScale = 60;
    L.AddMaterial(Mat("m_minerock_00a", "minerock_00a.png", {0.9, 0.88, 0.86}));
    L.AddMaterial(Mat("m_gravel_00a", "sand_00a.png", {0.45, 0.4, 0.38}));
    L.AddMaterial(Mat("m_grating_00a", "grating_00a.png", {0.9, 0.9, 0.9}));
    L.AddMaterial(Mat("m_concrete_00a", "concrete_00a.png", {0.7, 0.68, 0.66}));
    L.AddMaterial(Mat("m_warm_00a", "panel_warm_00a.png", {0.85, 0.8, 0.75}));
    L.AddMaterial(Mat("m_panel_00a", "panel_00a.png", {0.8, 0.85, 0.9}));
    L.AddMaterial(Mat("m_ceiling_00a", "ceiling_00a.png", {0.8, 0.8, 0.85}));
    L.AddMaterial(Mat("m_lamp_00a", "light_00a.png", {1, 0.9, 0.75}, {0.9, 0.75, 0.5}));
    L.AddMaterial(Mat("m_hazard_00a", "hazard_00a.png", {1, 1, 1}, {0.25, 0.2, 0.0}));
    L.AddMaterial(Mat("m_danger_00a", "hazard_red_00a.png", {1, 0.9, 0.9}, {0.5, 0.06, 0.02}));
    L.AddMaterial(Mat("m_molten_00a", "molten_00a.png", {1, 0.8, 0.6}, {1.0, 0.75, 0.5}));
    L.AddMaterial(Mat("m_rods_00a", "rods_00a.png", {1, 1, 1}, {0.5, 0.95, 0.6}));
    L.AddMaterial(Mat("m_core_00a", "core_00a.png", {1, 1, 1}, {0.55, 0.9, 1.0}));
    L.AddMaterial(Mat("m_cart_00a", "crate_blue_00a.png", {0.9, 0.9, 0.9}));
    L.AddMaterial(Mat("m_crate_00a", "crate_00a.png", {1, 1, 1}));
    L.AddMaterial(Mat("m_rail_00a", "panel_00a.png", {0.35, 0.33, 0.32}));
    L.AddMaterial(Mat("m_fan_00a", "fan_00a.png", {1, 1, 1}));
    L.AddMaterial(Mat("m_pad_00a", "pad_00a.png", {1, 1, 1}, {0.2, 0.5, 0.25}));
    L.AddMaterial(Mat("m_beam_00a", "beam_00a.png", {1, 1, 1}, {0.6, 1.0, 0.6}));
    L.AddMaterial(Mat("m_gate_00a", "gate_00a.png", {1, 1, 1}, {0.5, 0.9, 1.0}));
    L.AddMaterial(Mat("m_gateframe_00a", "gate_frame_00a.png", {0.8, 0.95, 1.0}, {0.15, 0.35, 0.45}));

    const int pithead = L.AddStyle({"m_grating_00a", "m_minerock_00a", "m_minerock_00a"});
    const int sky = L.AddStyle({"m_gravel_00a", "m_minerock_00a", "m_minerock_00a", true});
    const int rock = L.AddStyle({"m_gravel_00a", "m_minerock_00a", "m_minerock_00a"});
    const int works = L.AddStyle({"m_concrete_00a", "m_warm_00a", "m_ceiling_00a"});
    const int plant = L.AddStyle({"m_grating_00a", "m_panel_00a", "m_ceiling_00a"});
    L.AddSpace({-160, 0, -320}, {160, 220, 0}, pithead);       // 0 pithead
    L.AddSpace({-60, 220, -220}, {60, 420, -100}, sky);        // 1 air shaft up to the sky
    L.AddSpace({-80, 0, -1100}, {80, 160, -320}, rock);        // 2 haul tunnel
    L.AddSpace({80, 0, -780}, {350, 120, -620}, rock);         // 3 cart bay, east
    L.AddSpace({-350, 0, -780}, {-80, 120, -620}, rock);       // 4 cart bay, west
    L.AddSpace({-220, 0, -1800}, {220, 320, -1100}, works);    // 5 crusher hall
    L.AddSpace({220, 0, -1730}, {640, 160, -1570}, rock);      // 6 passage to the smelter
    L.AddSpace({640, 0, -1950}, {1240, 300, -1350}, rock);     // 7 smelter cavern
    L.AddSpace({1240, 0, -1720}, {1380, 640, -1580}, plant);   // 8 lift shaft
    L.AddSpace({1240, 440, -2300}, {1380, 600, -1720}, plant); // 9 upper gallery
    L.AddSpace({1040, 300, -2840}, {1580, 700, -2300}, plant); // 10 reactor hall
    L.AddSpace({1580, 420, -2660}, {1940, 620, -2480}, plant); // 11 gate room
    L.BuildShell();

    // Lamps under the flat ceilings.
    {
        Mesh lamps;
        lamps.name = "mine_00a_lamps";
        lamps.material = "m_lamp_00a";
        for (double x : {-90.0, 90.0})
            for (double z = -60; z > -320; z -= 90)
                lamps.BoxUnit({x - 24, 218.5, z - 8}, {x + 24, 220, z + 8});
        for (double z = -360; z > -1100; z -= 100) lamps.BoxUnit({-8, 158.5, z - 24}, {8, 160, z});
        for (double x : {-150.0, 150.0})
            for (double z = -1160; z > -1800; z -= 110)
                lamps.BoxUnit({x - 10, 318.5, z - 30}, {x + 10, 320, z});
        for (double x = 260; x < 640; x += 100) lamps.BoxUnit({x, 158.5, -1658}, {x + 24, 160, -1642});
        for (double z = -1760; z > -2300; z -= 90) lamps.BoxUnit({1302, 598.5, z - 24}, {1318, 600, z});
        for (double a = 0; a < 2 * M_PI - 0.1; a += M_PI / 4) {
            const V3 c{1310 + 210 * std::cos(a), 0, -2570 + 210 * std::sin(a)};
            lamps.BoxUnit({c.x - 14, 698.5, c.z - 14}, {c.x + 14, 700, c.z + 14});
        }
        for (double x = 1620; x < 1940; x += 80) lamps.BoxUnit({x, 618.5, -2578}, {x + 24, 620, -2562});
        AddDecor(L, lamps);
    }
    // Rails of the cart tracks across the tunnel, and girders under the cavern's roof that the ladles
    // hang from.
    {
        Mesh rails;
        rails.name = "mine_00a_rails";
        rails.material = "m_rail_00a";
        for (double z : {-689.0, -661.0, -739.0, -711.0}) rails.Box({-350, 0, z - 2}, {350, 2, z + 2}, 16);
        for (double x : {820.0, 1020.0}) rails.Box({x - 8, 288, -1950}, {x + 8, 300, -1350}, 16);
        AddDecor(L, rails);
    }
    // Stripes around the openings the way takes.
    {
        Mesh stripes;
        stripes.name = "mine_00a_stripes";
        stripes.material = "m_hazard_00a";
        Threshold(stripes, {-80, 0, -1100}, {80, 160, -1100});      // tunnel into the crusher hall
        Threshold(stripes, {220, 0, -1730}, {220, 160, -1570});     // crusher hall into the passage
        Threshold(stripes, {640, 0, -1730}, {640, 160, -1570});     // passage into the cavern
        Threshold(stripes, {1240, 0, -1720}, {1240, 300, -1580});   // cavern into the lift shaft
        Threshold(stripes, {1240, 440, -2300}, {1380, 600, -2300}); // gallery into the reactor hall
        Threshold(stripes, {1580, 420, -2660}, {1580, 620, -2480}); // reactor hall into the gate room
        stripes.Box({-200, 0, -1280}, {-20, 1.5, -1200}, 24);       // the floor under the stamps
        stripes.Box({20, 0, -1560}, {200, 1.5, -1480}, 24);
        L.AddObject(PutStatic(L, stripes));
    }

    // Ore carts: two shuttles on parallel tracks crossing the tunnel's floor from bay to bay, in
    // opposite directions. They knock a ship aside; the way runs above them.
    {
        Mesh cart;
        cart.name = "mine_00a_cart";
        cart.material = "m_cart_00a";
        cart.Box({-24, -14, -18}, {24, 14, 18}, 28);
        L.PutMesh(cart);
        // The ends stay a ship's width and more from the bays' walls: nothing is crushed there.
        const V3 west0{-270, 18, -675}, east0{270, 18, -675}, west1{-270, 18, -725}, east1{270, 18, -725};
        L.AddCurve("cart_track_0", Loop(Shuttle(west0, east0), 0));
        L.AddCurve("cart_track_1", Loop(Shuttle(east1, west1), 0));
        L.AddObject(CurveMover("cart_0", cart.name, "cart_track_0", west0, 0.25));
        L.AddObject(CurveMover("cart_1", cart.name, "cart_track_1", east1, 0.25));
    }
    // The crusher hall: two batteries of red stamps, one over each half of the hall, thunder down in
    // turn; the way weaves past them through the free halves, and a molten trough runs down the middle.
    // A stamp stops more than a ship's height above the floor and below the roof, so that it knocks a
    // ship away instead of pressing it into the rock.
    {
        Mesh stamp;
        stamp.name = "mine_00a_stamp";
        stamp.material = "m_danger_00a";
        stamp.Box({-45, -40, -40}, {45, 40, 40}, 32);
        L.PutMesh(stamp);
        const struct {
            double x, z;
            size_t phase;
        } stamps[] = {{-155, -1240, 0}, {-65, -1240, 1}, {65, -1520, 2}, {155, -1520, 3}};
        int n = 0;
        for (const auto& s : stamps) {
            const std::string name = "stamp_" + std::to_string(n++);
            const std::vector<V3> points = Loop(Stamp({s.x, 240, s.z}, {s.x, 100, s.z}), s.phase);
            L.AddCurve(name, points);
            Level::Object o = CurveMover(name, stamp.name, name, points.front(), 1.0);
            o.params.push_back({"collision_damage", 0.15});
            L.AddObject(o);
        }
        MoltenFloor(L, "trough", {-30, -1740}, {30, -1140});
    }
    // The smelter: a molten pool over most of the cavern's floor, and two ladles of slag swinging
    // across the way from the girders, low enough to catch a ship that climbs.
    {
        MoltenFloor(L, "pool", {700, -1890}, {1180, -1410});
        Mesh ladle;
        ladle.name = "mine_00a_ladle";
        ladle.material = "m_molten_00a";
        ladle.Box({-28, -30, -28}, {28, 30, 28}, 28);
        L.PutMesh(ladle);
        const struct {
            double x;
            size_t phase;
        } ladles[] = {{820, 0}, {1020, 2}};
        int n = 0;
        for (const auto& l : ladles) {
            const std::string name = "ladle_" + std::to_string(n++);
            const std::vector<V3> points = Loop(Swing({l.x, 300, -1650}, 140, 50), l.phase);
            L.AddCurve(name, points);
            Level::Object m = CurveMover(name, ladle.name, name, points.front(), 0.7);
            m.params.push_back({"collision_damage", 0.12});
            L.AddObject(m);
        }
    }
    // The lift: a pad on the shaft's floor; its column carries the ship up to the gallery.
    JumpPad(L, {1270, 0, -1690}, {1350, 1, -1610}, 15, 360, Translate({1310, 1, -1650}));
    // The reactor: a glowing core from the floor nearly to the roof, four cooling rods around it, both
    // burning to the touch, and a turbine turning above. Core and rods stand in short pieces, each built
    // around its own middle, so that a hit throws the ship straight away from the piece it touched.
    {
        Mesh core = Frustum(16, 55, 55, -50, 50);
        core.Apply(ZAlong({0, 1, 0}, {0, 0, 0}));
        core.name = "mine_00a_core";
        core.material = "m_core_00a";
        L.PutMesh(core);
        Mesh rod = Frustum(8, 12, 12, -65, 65);
        rod.Apply(ZAlong({0, 1, 0}, {0, 0, 0}));
        rod.name = "mine_00a_rod";
        rod.material = "m_rods_00a";
        L.PutMesh(rod);
        int n = 0;
        for (double y : {350.0, 450.0, 550.0})
            Burning(L, "core_" + std::to_string(n++), core.name, {1310, y, -2570}, 0.15);
        n = 0;
        for (double x : {-92.0, 92.0})
            for (double z : {-92.0, 92.0})
                for (double y : {365.0, 495.0})
                    Burning(L, "rod_" + std::to_string(n++), rod.name, {1310 + x, y, -2570 + z}, 0.12);
        L.PutMesh(Fan("mine_00a_turbine", "m_fan_00a", 120, 26, 4));
        Level::Object t;
        t.kind = "object_kinematic";
        t.name = "turbine";
        t.mesh = "mine_00a_turbine";
        t.frame = ZAlong({0, 1, 0}, {1310, 660, -2570});
        t.effect = "rotor";
        t.params.push_back({"effect_rotor_stp", 1.2});
        L.AddObject(t);
    }
    // Crates of ore left at the pithead.
    {
        L.PutMesh(Crate("mine_00a_crate", "m_crate_00a", 6));
        Crates(L, "mine_00a_crate",
               {{-130, 6.2, -290}, {-116, 6.2, -292}, {-124, 18.6, -290}, {128, 6.2, -40}, {130, 6.2, -56}},
               31, 3);
    }
    Gate(L, 0, 1860, -2680, -2460, 420, 620, -2630, -2510, 450, 590);

    // Pickups: the laser at the start, energy and laser charges along the way (some come back), rockets
    // before the launcher, the beamer behind the reactor core.
    L.AddObject(Item(L, "item_lazer", "lazer_00a.xml", {0, 100, -200}));
    L.AddObject(Item(L, "item_energy_tunnel", "energy_00a.xml", {0, 100, -950}));
    L.AddObject(Item(L, "item_charge_hall", "charge_00a.xml", {120, 100, -1240}));
    L.AddObject(Item(L, "item_energy_hall", "energy_00b.xml", {-120, 100, -1520}));
    L.AddObject(Item(L, "item_rockets_passage", "rockets_00a.xml", {430, 100, -1650}));
    L.AddObject(Item(L, "item_energy_cavern", "energy_00a.xml", {1200, 100, -1650}));
    L.AddObject(Item(L, "item_rockets_lift", "rockets_00a.xml", {1310, 260, -1650}));
    L.AddObject(Item(L, "item_energy_gallery", "energy_00b.xml", {1310, 520, -1950}));
    L.AddObject(Item(L, "item_charge_gallery", "charge_00a.xml", {1310, 520, -2150}));
    L.AddObject(Item(L, "item_beamer", "beamer_00a.xml", {1120, 520, -2590}));
    L.AddObject(Item(L, "item_energy_reactor", "energy_00a.xml", {1310, 520, -2760}));
    L.AddObject(Item(L, "item_rockets_reactor", "rockets_00a.xml", {1500, 520, -2680}));
    // Enemies: a crawler hopping in the tunnel, a gunship and a mine drone over the crusher hall's way
    // in, a gunship guarding the smelter that drops the rocket launcher, a crawler by the pool, a
    // mine in the gallery, and two mines and a gunship in the reactor hall.
    L.AddObject(Item(L, "item_launcher", "launcher_00a.xml", {1150, 100, -1830}));
    {
        Level::Object o = Enemy(L, "smelter_gunship", "gunship_00a.xml", kGunshipHalf,
                                YawAt(-45, {1150, 100, -1830}), kGunshipMass);
        o.links.push_back("item_launcher");
        L.AddObject(o);
    }
    L.AddObject(Enemy(L, "tunnel_crawler", "crawler_00a.xml", kCrawlerHalf, YawAt(180, {40, 20, -1000}),
                      kCrawlerMass));
    L.AddObject(Enemy(L, "hall_gunship", "gunship_00a.xml", kGunshipHalf, YawAt(60, {-150, 240, -1150}),
                      kGunshipMass));
    L.AddObject(Enemy(L, "hall_mine", "mine_00a.xml", kMineHalf, Translate({150, 200, -1180}), kMineMass));
    L.AddObject(Enemy(L, "smelter_crawler", "crawler_00a.xml", kCrawlerHalf, YawAt(90, {800, 30, -1880}),
                      kCrawlerMass));
    L.AddObject(
        Enemy(L, "gallery_mine", "mine_00a.xml", kMineHalf, Translate({1340, 570, -2100}), kMineMass));
    L.AddObject(
        Enemy(L, "reactor_mine_0", "mine_00a.xml", kMineHalf, Translate({1150, 620, -2680}), kMineMass));
    L.AddObject(
        Enemy(L, "reactor_mine_1", "mine_00a.xml", kMineHalf, Translate({1460, 420, -2420}), kMineMass));
    L.AddObject(Enemy(L, "reactor_gunship", "gunship_00a.xml", kGunshipHalf, YawAt(200, {1520, 600, -2420}),
                      kGunshipMass));

    L.AddLight({"directional", {0, 0, 0}, {0.3, -1.0, -0.2}, {0.32, 0.28, 0.26}});
    L.AddLight({"point", {0, 180, -150}, {}, {1.0, 0.85, 0.65}, 250});
    L.AddLight({"point", {0, 130, -700}, {}, {1.0, 0.7, 0.3}, 200});
    L.AddLight({"point", {0, 160, -1400}, {}, {1.0, 0.45, 0.25}, 350});
    L.AddLight({"point", {940, 60, -1650}, {}, {1.0, 0.5, 0.2}, 400});
    L.AddLight({"point", {1310, 300, -1650}, {}, {0.4, 1.0, 0.5}, 250});
    L.AddLight({"point", {1310, 520, -2570}, {}, {0.45, 0.95, 1.0}, 400});
    L.AddLight({"point", {1800, 540, -2570}, {}, {0.4, 0.9, 1.0}, 200});

    Surroundings(L, {0.1, 0.06, 0.05});
    L.SetEntry({0, 100, -40}, {0, 0, -1});
    // Above the carts, past the stamps through their free halves, under the ladles, to the launcher's
    // gunship and back to the lift, up, along the gallery, round the reactor core and through the gate.
    L.SetRoute({{0, 100, -40},
                {0, 100, -1150},
                {120, 100, -1240},
                {-120, 100, -1520},
                {-120, 100, -1650},
                {640, 100, -1650},
                {1150, 100, -1650},
                {1150, 100, -1790},
                {1200, 100, -1650},
                {1310, 100, -1650},
                {1310, 520, -1650},
                {1310, 520, -2340},
                {1120, 520, -2420},
                {1120, 520, -2760},
                {1500, 520, -2760},
                {1500, 520, -2570},
                {1900, 520, -2570}});
    L.Write();
}

} // namespace content
