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
void Burning(Level& L, const std::string& name, const std::string& mesh, V3 at) {
    Level::Object o = Static(mesh, Translate(at));
    o.name = name;
    o.render = "outline";
    o.params.push_back({"collision_damage", kBurnDamage});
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
            o.params.push_back({"collision_damage", kBurnDamage});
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
    // Each working lies beside the one before, its way on at the far end of the room, and the reactor
    // core stands across the reactor hall: no look runs farther than the sky's cube (438 units out on
    // every axis), and the sky shows only up the air shaft.
    L.AddSpace({-160, 0, -280}, {160, 220, 0}, pithead);       // 0 pithead
    L.AddSpace({-60, 220, -200}, {60, 420, -80}, sky);         // 1 air shaft up to the sky
    L.AddSpace({-160, 0, -310}, {-60, 160, -280}, rock);       // 2 adit
    L.AddSpace({-160, 0, -440}, {260, 160, -310}, rock);       // 3 haul tunnel
    L.AddSpace({160, 0, -470}, {260, 160, -440}, rock);        // 4 adit
    L.AddSpace({-160, 0, -710}, {260, 320, -470}, works);      // 5 crusher hall
    L.AddSpace({-160, 0, -740}, {-60, 160, -710}, rock);       // 6 adit
    L.AddSpace({-160, 0, -870}, {260, 160, -740}, rock);       // 7 passage to the smelter
    L.AddSpace({160, 0, -900}, {260, 160, -870}, rock);        // 8 adit
    L.AddSpace({-160, 0, -1140}, {260, 300, -900}, rock);      // 9 smelter cavern
    L.AddSpace({-160, 0, -1170}, {-60, 160, -1140}, rock);     // 10 adit
    L.AddSpace({-160, 0, -1290}, {-40, 430, -1170}, plant);    // 11 lift shaft
    L.AddSpace({-40, 300, -1290}, {260, 430, -1170}, plant);   // 12 upper gallery
    L.AddSpace({160, 300, -1320}, {260, 430, -1290}, plant);   // 13 door into the reactor hall
    L.AddSpace({-160, 250, -1560}, {260, 650, -1320}, plant);  // 14 reactor hall
    L.AddSpace({-160, 400, -1590}, {-60, 560, -1560}, plant);  // 15 door into the gate room
    L.AddSpace({-160, 380, -1750}, {260, 620, -1590}, plant);  // 16 gate room
    L.BuildShell();

    // Lamps under the flat ceilings.
    {
        Mesh lamps;
        lamps.name = "mine_00a_lamps";
        lamps.material = "m_lamp_00a";
        for (double x : {-90.0, 90.0})
            for (double z = -40; z > -280; z -= 80)
                lamps.BoxUnit({x - 24, 218.5, z - 8}, {x + 24, 220, z + 8});
        for (double x = -120; x < 260; x += 80) {
            lamps.BoxUnit({x, 158.5, -383}, {x + 24, 160, -367});
            lamps.BoxUnit({x, 158.5, -813}, {x + 24, 160, -797});
            lamps.BoxUnit({x, 428.5, -1238}, {x + 24, 430, -1222});
            lamps.BoxUnit({x, 618.5, -1678}, {x + 24, 620, -1662});
        }
        for (double x : {-120.0, 220.0})
            for (double z = -500; z > -710; z -= 70)
                lamps.BoxUnit({x - 10, 318.5, z - 30}, {x + 10, 320, z});
        for (double y = 40; y < 420; y += 60) lamps.BoxUnit({-160, y, -1245}, {-158.5, y + 20, -1215});
        for (double a = 0; a < 2 * M_PI - 0.1; a += M_PI / 4) {
            const V3 c{50 + 160 * std::cos(a), 0, -1440 + 100 * std::sin(a)};
            lamps.BoxUnit({c.x - 14, 648.5, c.z - 14}, {c.x + 14, 650, c.z + 14});
        }
        AddDecor(L, lamps);
    }
    // Rails of the cart tracks along the tunnel, and girders under the cavern's roof that the ladles
    // hang from.
    {
        Mesh rails;
        rails.name = "mine_00a_rails";
        rails.material = "m_rail_00a";
        for (double z : {-364.0, -336.0, -414.0, -386.0}) rails.Box({-160, 0, z - 2}, {260, 2, z + 2}, 16);
        for (double x : {40.0, 160.0}) rails.Box({x - 8, 288, -1140}, {x + 8, 300, -900}, 16);
        AddDecor(L, rails);
    }
    // Stripes around the openings the way takes.
    {
        Mesh stripes;
        stripes.name = "mine_00a_stripes";
        stripes.material = "m_hazard_00a";
        Threshold(stripes, {-160, 0, -280}, {-60, 160, -280});     // pithead into the tunnel
        Threshold(stripes, {160, 0, -440}, {260, 160, -440});      // tunnel into the crusher hall
        Threshold(stripes, {-160, 0, -710}, {-60, 160, -710});     // crusher hall into the passage
        Threshold(stripes, {160, 0, -870}, {260, 160, -870});      // passage into the cavern
        Threshold(stripes, {-160, 0, -1140}, {-60, 160, -1140});   // cavern into the lift shaft
        Threshold(stripes, {-40, 300, -1290}, {-40, 430, -1170});  // lift shaft into the gallery
        Threshold(stripes, {160, 300, -1290}, {260, 430, -1290});  // gallery into the reactor hall
        Threshold(stripes, {-160, 400, -1560}, {-60, 560, -1560}); // reactor hall into the gate room
        stripes.Box({-145, 0, -555}, {5, 1.5, -485}, 24);          // the floor under the stamps
        stripes.Box({95, 0, -695}, {245, 1.5, -625}, 24);
        // One static per space, so that a room draws only its own.
        for (const Mesh& part : L.SplitBySpace(stripes)) L.AddObject(PutStatic(L, part));
    }

    // Ore carts: two shuttles on parallel tracks along the tunnel's floor, in opposite directions.
    // They knock a ship aside; the way runs above them.
    {
        Mesh cart;
        cart.name = "mine_00a_cart";
        cart.material = "m_cart_00a";
        cart.Box({-24, -14, -18}, {24, 14, 18}, 28);
        L.PutMesh(cart);
        // The ends stay a ship's width and more from the tunnel's ends: nothing is crushed there.
        const V3 west0{-100, 18, -350}, east0{200, 18, -350}, west1{-100, 18, -400}, east1{200, 18, -400};
        L.AddCurve("cart_track_0", Loop(Shuttle(west0, east0), 0));
        L.AddCurve("cart_track_1", Loop(Shuttle(east1, west1), 0));
        L.AddObject(CurveMover("cart_0", cart.name, "cart_track_0", west0, 0.25));
        L.AddObject(CurveMover("cart_1", cart.name, "cart_track_1", east1, 0.25));
    }
    // The crusher hall: two batteries of red stamps, one over the west half of the hall's north side
    // and one over the east half of its south side, thunder down in turn; the way weaves past them
    // through the free halves, over a molten trough. A stamp stops more than a ship's height above the
    // floor and below the roof, so that it knocks a ship away instead of pressing it into the rock.
    {
        Mesh stamp;
        stamp.name = "mine_00a_stamp";
        stamp.material = "m_danger_00a";
        stamp.Box({-35, -40, -35}, {35, 40, 35}, 32);
        L.PutMesh(stamp);
        const struct {
            double x, z;
            size_t phase;
        } stamps[] = {{-110, -520, 0}, {-30, -520, 1}, {130, -660, 2}, {210, -660, 3}};
        int n = 0;
        for (const auto& s : stamps) {
            const std::string name = "stamp_" + std::to_string(n++);
            const std::vector<V3> points = Loop(Stamp({s.x, 240, s.z}, {s.x, 100, s.z}), s.phase);
            L.AddCurve(name, points);
            Level::Object o = CurveMover(name, stamp.name, name, points.front(), 1.0);
            o.params.push_back({"collision_damage", kBurnDamage});
            L.AddObject(o);
        }
        MoltenFloor(L, "trough", {-90, -620}, {210, -560});
    }
    // The smelter: a molten pool over most of the cavern's floor, and two ladles of slag swinging
    // across the way from the girders, low enough to catch a ship that climbs.
    {
        MoltenFloor(L, "pool", {-100, -1100}, {200, -940});
        Mesh ladle;
        ladle.name = "mine_00a_ladle";
        ladle.material = "m_molten_00a";
        ladle.Box({-28, -30, -28}, {28, 30, 28}, 28);
        L.PutMesh(ladle);
        const struct {
            double x;
            size_t phase;
        } ladles[] = {{40, 0}, {160, 2}};
        int n = 0;
        for (const auto& l : ladles) {
            const std::string name = "ladle_" + std::to_string(n++);
            const std::vector<V3> points = Loop(Swing({l.x, 300, -1020}, 120, 40), l.phase);
            L.AddCurve(name, points);
            Level::Object m = CurveMover(name, ladle.name, name, points.front(), 0.7);
            m.params.push_back({"collision_damage", kBurnDamage});
            L.AddObject(m);
        }
    }
    // The lift: a pad on the shaft's floor; its column carries the ship up to the gallery.
    JumpPad(L, {-140, 0, -1270}, {-60, 1, -1190}, 15, 210, Translate({-100, 1, -1230}));
    // The reactor: a glowing core from the floor to high under the roof, four cooling rods around it,
    // both burning to the touch, and a turbine turning above. Core and rods stand in short pieces,
    // each built around its own middle, so that a hit throws the ship straight away from the piece it
    // touched.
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
        for (double y : {300.0, 400.0, 500.0, 600.0})
            Burning(L, "core_" + std::to_string(n++), core.name, {50, y, -1440});
        n = 0;
        for (double x : {-92.0, 92.0})
            for (double z : {-60.0, 60.0})
                for (double y : {315.0, 445.0})
                    Burning(L, "rod_" + std::to_string(n++), rod.name, {50 + x, y, -1440 + z});
        L.PutMesh(Fan("mine_00a_turbine", "m_fan_00a", 70, 18, 4));
        Level::Object t;
        t.kind = "object_kinematic";
        t.name = "turbine";
        t.mesh = "mine_00a_turbine";
        t.frame = ZAlong({0, 1, 0}, {160, 630, -1380});
        t.effect = "rotor";
        t.params.push_back({"effect_rotor_stp", 1.2});
        L.AddObject(t);
    }
    // Crates of ore left at the pithead.
    {
        L.PutMesh(Crate("mine_00a_crate", "m_crate_00a", 6));
        Crates(L, "mine_00a_crate",
               {{-140, 6.2, -250}, {-126, 6.2, -252}, {-134, 18.6, -250}, {128, 6.2, -40}, {130, 6.2, -56}},
               31, 3);
    }
    Gate(L, 2, -1710, -160, 260, 380, 620, -140, 20, 420, 590);

    // Pickups: the laser at the start, energy and laser charges along the way (some come back), rockets
    // before the launcher, the beamer behind the reactor core.
    L.AddObject(Item(L, "item_lazer", "lazer_00a.xml", {-55, 100, -140}));
    L.AddObject(Item(L, "item_energy_tunnel", "energy_00a.xml", {60, 100, -375}));
    L.AddObject(Item(L, "item_charge_hall", "charge_00a.xml", {210, 100, -560}));
    L.AddObject(Item(L, "item_energy_hall", "energy_00b.xml", {-110, 100, -650}));
    L.AddObject(Item(L, "item_rockets_passage", "rockets_00a.xml", {60, 100, -805}));
    L.AddObject(Item(L, "item_energy_cavern", "energy_00a.xml", {-60, 100, -1017}));
    L.AddObject(Item(L, "item_rockets_lift", "rockets_00a.xml", {-100, 260, -1230}));
    L.AddObject(Item(L, "item_energy_gallery", "energy_00b.xml", {60, 365, -1230}));
    L.AddObject(Item(L, "item_charge_gallery", "charge_00a.xml", {160, 365, -1230}));
    L.AddObject(Item(L, "item_beamer", "beamer_00a.xml", {50, 540, -1535}));
    L.AddObject(Item(L, "item_energy_reactor", "energy_00a.xml", {-110, 480, -1400}));
    L.AddObject(Item(L, "item_rockets_reactor", "rockets_00a.xml", {210, 380, -1400}));
    // Enemies: a crawler hopping in the passage, a gunship and a mine drone over the crusher hall, a
    // gunship guarding the smelter that drops the rocket launcher, a crawler by the pool, a mine in
    // the gallery, and two mines and a gunship in the reactor hall.
    L.AddObject(Item(L, "item_launcher", "launcher_00a.xml", {200, 100, -1100}));
    {
        Level::Object o = Enemy(L, "smelter_gunship", "gunship_00a.xml", kGunshipHalf,
                                YawAt(0, {200, 100, -1100}), kGunshipMass);
        o.links.push_back("item_launcher");
        L.AddObject(o);
    }
    L.AddObject(Enemy(L, "tunnel_crawler", "crawler_00a.xml", kCrawlerHalf, YawAt(180, {40, 20, -830}),
                      kCrawlerMass));
    L.AddObject(Enemy(L, "hall_gunship", "gunship_00a.xml", kGunshipHalf, YawAt(57, {-120, 200, -680}),
                      kGunshipMass));
    L.AddObject(Enemy(L, "hall_mine", "mine_00a.xml", kMineHalf, Translate({60, 200, -650}), kMineMass));
    L.AddObject(Enemy(L, "smelter_crawler", "crawler_00a.xml", kCrawlerHalf, YawAt(90, {-120, 30, -930}),
                      kCrawlerMass));
    L.AddObject(
        Enemy(L, "gallery_mine", "mine_00a.xml", kMineHalf, Translate({120, 410, -1265}), kMineMass));
    L.AddObject(
        Enemy(L, "reactor_mine_0", "mine_00a.xml", kMineHalf, Translate({-100, 600, -1380}), kMineMass));
    L.AddObject(
        Enemy(L, "reactor_mine_1", "mine_00a.xml", kMineHalf, Translate({200, 300, -1540}), kMineMass));
    L.AddObject(Enemy(L, "reactor_gunship", "gunship_00a.xml", kGunshipHalf, YawAt(200, {210, 560, -1360}),
                      kGunshipMass));

    L.AddLight({"directional", {0, 0, 0}, {0.3, -1.0, -0.2}, {0.32, 0.28, 0.26}});
    L.AddLight({"point", {0, 180, -140}, {}, {1.0, 0.85, 0.65}, 250});
    L.AddLight({"point", {50, 130, -375}, {}, {1.0, 0.7, 0.3}, 200});
    L.AddLight({"point", {50, 160, -590}, {}, {1.0, 0.45, 0.25}, 300});
    L.AddLight({"point", {50, 60, -1020}, {}, {1.0, 0.5, 0.2}, 300});
    L.AddLight({"point", {-100, 300, -1230}, {}, {0.4, 1.0, 0.5}, 250});
    L.AddLight({"point", {50, 520, -1440}, {}, {0.45, 0.95, 1.0}, 300});
    L.AddLight({"point", {50, 540, -1670}, {}, {0.4, 0.9, 1.0}, 200});

    Surroundings(L, {0.1, 0.06, 0.05});
    L.SetEntry({0, 100, -40}, {-0.48, 0, -0.88});
    // Over the carts, past the stamps through their free halves, under the ladles, up the lift, along
    // the gallery, round the reactor core and through the gate.
    L.SetRoute({{0, 100, -40},
                {-110, 100, -240},
                {-110, 100, -375},
                {210, 100, -375},
                {210, 100, -525},
                {210, 100, -590},
                {-110, 100, -590},
                {-110, 100, -805},
                {210, 100, -805},
                {210, 100, -1000},
                {-110, 100, -1020},
                {-100, 100, -1230},
                {-100, 365, -1230},
                {210, 365, -1230},
                {210, 365, -1360},
                {210, 540, -1535},
                {-110, 540, -1535},
                {-110, 480, -1650},
                {-60, 500, -1728}});
    L.Write();
}

} // namespace content
