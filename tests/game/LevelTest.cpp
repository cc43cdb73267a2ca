// The level and its XML read from a scratch data directory, its start with the player, and the two
// parts it builds on: the visibility grid and the skybox.
#include "GameTestUtil.h"

#include "game/Grid.h"
#include "game/Level.h"
#include "game/PhysBody.h"
#include "game/Player.h"
#include "game/Rooms.h"
#include "game/Shape.h"
#include "game/ShapeDynamicEnemy.h"
#include "game/ShapeKinematicItem.h"
#include "game/Skybox.h"
#include "synth/OpMan.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using gametest::BoxMesh;
using gametest::BoxObj;
using gametest::DataDir;

// The call runs once during static initialisation, before any test in this file.
const bool kStage = (gametest::RegisterStage(), true);

// Copies the list in ForEach order so tests can index and compare its elements.
std::vector<CGmObjShape*> Items(const CGmList<CGmObjShape>& list) {
    std::vector<CGmObjShape*> out;
    list.ForEach([&](CGmObjShape* s) { out.push_back(s); });
    return out;
}

// Does the same for a shape's links, in ForEach order.
std::vector<CGmObj*> Links(const CGmObjShape& shape) {
    std::vector<CGmObj*> out;
    shape.links.ForEach([&](CGmObj* o) { out.push_back(o); });
    return out;
}

// ---------------------------------------------------------------------------------------------------
// Grid

class GridTest : public ::testing::Test {
  protected:
    // The vector owns each shape and the list only points at it; a null mesh is passed through
    // unchanged.
    CGmObjShapeStatic* Add(CGMesh* mesh) {
        shapes.push_back(std::make_unique<CGmObjShapeStatic>());
        shapes.back()->mesh = mesh;
        statics.Append(shapes.back().get());
        return shapes.back().get();
    }
    // Each call rebuilds from whatever is in the list at that moment, with cubes of side cell.
    void Build(float cell) {
        grid.cellSize = CVector4(cell, cell, cell);
        grid.Build(statics);
    }
    std::unique_ptr<CGMesh> cube = BoxMesh(CVector4(0, 0, 0), CVector4(100, 100, 100));
    std::vector<std::unique_ptr<CGmObjShapeStatic>> shapes;
    CGmList<CGmObjShape> statics;
    CGmObjGrid grid;
};

// The origin is one cell below the minimum, 0 - 800 = -800, and the count per axis is trunc((100 -
// -800) / 800) + 2 = 3; the object's own cell (1,1,1) and its neighbours fill all 27 cells,
// indexed i + 3j + 9k.
TEST_F(GridTest, OneObjectIsRegisteredInAllCellsAroundIt) {
    CGmObjShapeStatic* object = Add(cube.get());
    Build(800);
    EXPECT_EQ(grid.origin, CVector4(-800, -800, -800));
    EXPECT_EQ(grid.countX, 3);
    EXPECT_EQ(grid.countY, 3);
    EXPECT_EQ(grid.countZ, 3);
    EXPECT_EQ(grid.strideZ, 9);
    ASSERT_EQ(grid.cells.size(), 27u);
    for (size_t n = 0; n < grid.cells.size(); ++n) {
        const GridCell* c = grid.cells[n];
        EXPECT_EQ(static_cast<size_t>(c->i + 3 * c->j + 9 * c->k), n);
        EXPECT_EQ(c->minCorner, CVector4(-800.0f + 800 * c->i, -800.0f + 800 * c->j, -800.0f + 800 * c->k));
        EXPECT_EQ(c->maxCorner, c->minCorner + CVector4(800, 800, 800));
        ASSERT_EQ(c->objects.count, 1u);
        EXPECT_EQ(c->objects.First(), object);
    }
}

TEST_F(GridTest, PointsFindTheCellTheyTruncateTo) {
    Add(cube.get());
    Build(800);
    struct Case {
        CVector4 point;
        int i; // -1: no cell
    };
    // The index per axis is trunc((x + 800) / 800): 799.9 gives 1.9999, so 1; -850 gives -0.06,
    // which truncates to 0; -1601 gives -1.001, truncated to -1, so no cell; 1600 gives 3, past
    // the last cell 2.
    const Case cases[] = {
        {CVector4(0, 0, 0), 1},    {CVector4(799.9f, 0, 0), 1}, {CVector4(800, 0, 0), 2}, // upper face: next cell
        {CVector4(-850, 0, 0), 0}, {CVector4(-1599, 0, 0), 0},                         // less than a cell below
        {CVector4(-1601, 0, 0), -1}, {CVector4(1600, 0, 0), -1}, {CVector4(NAN, 0, 0), -1},
        {CVector4(0, 1e30f, 0), -1},
    };
    for (const Case& c : cases) {
        const GridCell* cell = grid.FindCell(c.point);
        if (c.i < 0) {
            EXPECT_EQ(cell, nullptr) << c.point.x;
            continue;
        }
        ASSERT_NE(cell, nullptr) << c.point.x;
        EXPECT_EQ(cell->i, c.i) << c.point.x;
        EXPECT_EQ(cell->j, 1);
        EXPECT_EQ(cell->k, 1);
    }
}

TEST_F(GridTest, ObjectWithoutMeshStretchesTheGridToTheOrigin) {
    auto far = BoxMesh(CVector4(1000, 1000, 1000), CVector4(1100, 1100, 1100));
    Add(far.get());
    Build(800);
    // On its own, the far box puts the origin at 1000 - 800 = 200.
    EXPECT_EQ(grid.origin.x, 200);
    Add(nullptr);
    Build(800);
    // The object without a mesh pulls the minimum to 0, so the origin drops to -800.
    EXPECT_EQ(grid.origin.x, -800);
    EXPECT_EQ(grid.countX, 4); // trunc(1900 / 800) + 2
    // The far object sits in cells 2 and 3 and their neighbours, not in cell 0.
    EXPECT_EQ(grid.FindCell(CVector4(-700, -700, -700))->objects.count, 1u);
    // 1050 falls in cell trunc(1850 / 800) = 2 on each axis, where both objects are registered.
    EXPECT_EQ(grid.FindCell(CVector4(1050, 1050, 1050))->objects.count, 2u);
}

// With no objects, FindCell finds nothing instead of reading an empty table, and Release returns a
// built grid to that same empty state.
TEST_F(GridTest, EmptyListBuildsNothing) {
    Build(800);
    EXPECT_TRUE(grid.cells.empty());
    EXPECT_EQ(grid.FindCell(CVector4()), nullptr);
    Add(cube.get());
    Build(800);
    grid.Release();
    EXPECT_TRUE(grid.cells.empty());
    EXPECT_EQ(grid.countX, 0);
    EXPECT_EQ(grid.FindCell(CVector4()), nullptr);
}

// Whenever the cell count would pass kMaxCells, or the cell size is zero, negative, NaN or
// infinite, the grid falls back to one cell holding every object, including those without a mesh,
// and FindCell returns that cell for any point, NaN included.
TEST_F(GridTest, GridThatWouldGrowTooLargeIsOneCellHoldingEverything) {
    auto huge = BoxMesh(CVector4(-1e30f, -1e30f, -1e30f), CVector4(1e30f, 1e30f, 1e30f));
    struct Case {
        const char* what;
        CGMesh* mesh;
        float cell;
        bool spanning;
    };
    // With cell 100/70, the count per axis is trunc((100 + 100/70) / (100/70)) + 2, about 71 + 2 =
    // 73, which this grid treats as too many.
    const Case cases[] = {
        {"ordinary", cube.get(), 800, false},
        {"73 cells per axis", cube.get(), 100.0f / 70, true},
        {"enormous extent", huge.get(), 800, true},
        {"cell size 0", cube.get(), 0, true},
        {"negative cell size", cube.get(), -5, true},
        {"cell size not a number", cube.get(), NAN, true},
        {"infinite cell size", cube.get(), INFINITY, true},
    };
    for (const Case& c : cases) {
        shapes.clear();
        statics.Clear();
        // Each case holds three shapes: the case's mesh, the cube, and one without a mesh.
        Add(c.mesh);
        Add(cube.get());
        Add(nullptr);
        Build(c.cell);
        EXPECT_EQ(grid.spanning, c.spanning) << c.what;
        // The limit holds for the ordinary case as well as the spanning ones.
        EXPECT_LE(static_cast<long long>(grid.cells.size()), CGmObjGrid::kMaxCells) << c.what;
        if (!c.spanning) continue;
        ASSERT_EQ(grid.cells.size(), 1u) << c.what;
        EXPECT_EQ(grid.cells[0]->objects.count, 3u) << c.what;
        for (const CVector4& p : {CVector4(0, 0, 0), CVector4(5e30f, 0, 0), CVector4(NAN, NAN, NAN)})
            EXPECT_EQ(grid.FindCell(p), grid.cells[0]) << c.what;
    }
}

// ---------------------------------------------------------------------------------------------------
// Rooms

// Projection (95 degrees high, twice as wide, as the game's view) times a view from `eye` along -z,
// or along +z when `back`.
Matrix4 ClipFrom(const CVector4& eye, bool back) {
    Matrix4 p;
    // f is the cotangent of half the 95 degree field; near is 0.1 and far is 800.
    const float f = 1.0f / std::tan(95.0f * 3.14159265f / 360), n = 0.1f, far = 800;
    // Dividing by 2 makes the view twice as wide as it is high; elements are column-major, so
    // p[11] = -1 moves -z into w and p[14] is the depth offset, the same layout gluPerspective
    // builds.
    p[0] = f / 2;
    p[5] = f;
    p[10] = (far + n) / (n - far);
    p[11] = -1;
    p[14] = 2 * far * n / (n - far);
    Matrix4 v = Matrix4::Identity();
    const float s = back ? -1.0f : 1.0f; // turned half round about y
    v[0] = s;
    v[10] = s;
    // The translation is the eye negated and, when turned, mirrored in x and z along with the
    // axes, so the eye lands on the origin.
    v[12] = -s * eye.x;
    v[13] = -eye.y;
    v[14] = -s * eye.z;
    // The view applies first, then the projection, as with column vectors.
    return p * v;
}

class RoomsTest : public ::testing::Test {
  protected:
    // Each box gets its own mesh, kept alive in meshes for as long as the fixture lives.
    CGmObjShapeStatic* Add(const CVector4& lo, const CVector4& hi) {
        meshes.push_back(BoxMesh(lo, hi));
        shapes.push_back(std::make_unique<CGmObjShapeStatic>());
        shapes.back()->mesh = meshes.back().get();
        statics.Append(shapes.back().get());
        return shapes.back().get();
    }
    bool Load(const std::string& xml) {
        // Write puts the file under data/, the path Load is then given.
        DataDir::Write("rooms.xml", xml);
        return rooms.Load("data/rooms.xml");
    }
    DataDir dir;
    std::vector<std::unique_ptr<CGMesh>> meshes;
    std::vector<std::unique_ptr<CGmObjShapeStatic>> shapes;
    CGmList<CGmObjShape> statics;
    CGmRooms rooms;
};

// Three rooms one behind the other along -z, a small opening between the first two and one far to
// the side between the last two, and a tall fourth room beside them with no way in but its open top.
constexpr const char* kRow = R"(<rooms>
  <room min_x="-50" min_y="-50" min_z="-100" max_x="50" max_y="50" max_z="0"/>
  <room min_x="-50" min_y="-50" min_z="-200" max_x="50" max_y="50" max_z="-100"/>
  <room min_x="-50" min_y="-50" min_z="-300" max_x="50" max_y="50" max_z="-200"/>
  <room min_x="200" min_y="-50" min_z="-300" max_x="300" max_y="400" max_z="0"/>
  <room outside="1"/>
  <portal a="0" b="1" min_x="-10" min_y="-10" min_z="-101" max_x="10" max_y="10" max_z="-99"/>
  <portal a="1" b="2" min_x="35" min_y="-10" min_z="-201" max_x="45" max_y="10" max_z="-199"/>
  <portal a="3" b="4" min_x="200" min_y="400" min_z="-300" max_x="300" max_y="401" max_z="0"/>
</rooms>)";

TEST_F(RoomsTest, OnlyRoomsSeenThroughTheOpeningsInViewAreDrawn) {
    ASSERT_TRUE(Load(kRow));
    CGmObjShapeStatic* in[4];
    // One box sits in the middle of each room: z -50, -150 and -250 along the row, and x 250, z
    // -150 in the side room.
    for (int r = 0; r < 4; ++r) {
        const float x = r == 3 ? 250.0f : 0.0f, z = r == 3 ? -150.0f : -50.0f - 100.0f * static_cast<float>(r);
        in[r] = Add(CVector4(x - 5, -5, z - 5), CVector4(x + 5, 5, z + 5));
    }
    // This box lies in no room, so it should count as seen whatever the view.
    CGmObjShapeStatic* nowhere = Add(CVector4(500, 500, 500), CVector4(510, 510, 510));
    CGmObjShapeStatic* outlined = Add(CVector4(245, -5, -155), CVector4(255, 5, -145));
    // It is placed in the side room, but its outline flag makes it seen in every case below.
    outlined->outline = true;
    // Assign runs after every Add and before Find and Seen are asked.
    rooms.Assign(statics);

    struct Case {
        const char* what;
        CVector4 eye;
        bool back;
        bool seen[4];
    };
    // From (0,0,-50), the first opening spans up to 10/50 in x per unit of depth, so at z -200 the
    // view through it reaches x ±30 and misses the second opening at 35..45; from x 40, that
    // opening is straight ahead.
    const Case cases[] = {
        {"towards the opening", CVector4(0, 0, -50), false, {true, true, false, false}},
        {"away from it", CVector4(0, 0, -50), true, {true, false, false, false}},
        {"behind the first opening, in line with the second", CVector4(40, 0, -150), false, {false, true, true, false}},
        {"in the closed room, the open air above out of view", CVector4(250, 0, -150), false, {false, false, false, true}},
        {"in no room", CVector4(0, 0, 500), false, {true, true, true, true}},
    };
    for (const Case& c : cases) {
        // Each Find replaces the answers of the one before.
        rooms.Find(ClipFrom(c.eye, c.back), c.eye);
        for (int r = 0; r < 4; ++r) {
            EXPECT_EQ(rooms.Seen(in[r]), c.seen[r]) << c.what << ", room " << r;
            // What moves is asked by its box of the moment: the same answer in the room's middle.
            Box box;
            ASSERT_TRUE(in[r]->GetBounds(box));
            EXPECT_EQ(rooms.Seen(box), c.seen[r]) << c.what << ", a box in room " << r;
        }
        EXPECT_TRUE(rooms.Seen(nowhere)) << c.what;
        EXPECT_TRUE(rooms.Seen(Box{CVector4(500, 500, 500), CVector4(510, 510, 510)})) << c.what << ", a box in no room";
        // A box across the wall between the first two rooms counts wherever either is seen.
        EXPECT_EQ(rooms.Seen(Box{CVector4(-5, -5, -105), CVector4(5, 5, -95)}), c.seen[0] || c.seen[1]) << c.what;
        // The outline flag keeps the side room's box seen even from views that cull its room.
        EXPECT_TRUE(rooms.Seen(outlined)) << c.what;
    }
    // SeeAll is checked both for an assigned shape and for a free box.
    rooms.SeeAll();
    EXPECT_TRUE(rooms.Seen(in[2]));
    EXPECT_TRUE(rooms.Seen(Box{CVector4(-5, -5, -255), CVector4(5, 5, -245)}));
}

TEST_F(RoomsTest, ALookIntoTheOpenAirDrawsEverything) {
    ASSERT_TRUE(Load(kRow));
    CGmObjShapeStatic* first = Add(CVector4(-5, -5, -55), CVector4(5, 5, -45));
    rooms.Assign(statics);
    // From the side room, straight up through its open top: a view along +y.
    Matrix4 up = ClipFrom(CVector4(), false);
    Matrix4 turn = Matrix4::Identity(); // y to -z: the camera tilted up
    turn[5] = 0;
    turn[6] = -1;
    turn[9] = 1;
    turn[10] = 0;
    // Moves the eye at (250, 0, -150) to the origin; the product applies move, then turn, then
    // projection.
    Matrix4 move = Matrix4::Identity();
    move[12] = -250;
    move[14] = 150;
    // Looking through the side room's top portal into the outside room makes every room seen, even
    // the first, which no portal path links to the side room.
    rooms.Find(up * turn * move, CVector4(250, 0, -150));
    EXPECT_TRUE(rooms.Seen(first));
}

TEST_F(RoomsTest, ABadFileLeavesNothingOut) {
    const std::string room = R"(<room min_x="0" min_y="0" min_z="0" max_x="10" max_y="10" max_z="10"/>)";
    const std::string good = "<rooms>" + room + room + R"(<portal a="0" b="1" min_x="0" min_y="0" min_z="0" max_x="1" max_y="1" max_z="1"/></rooms>)";
    // Loading a good file first shows that each failing load below drops the two rooms it kept.
    ASSERT_TRUE(Load(good));
    // Each file fails for one reason: no XML, unclosed, no rooms, wrong root, a missing bound,
    // NaN, a value past float range, min above max, a portal to room 2 of two, a portal to itself,
    // a portal from -1, or a portal without its box.
    const std::string bad[] = {
        "",
        "<rooms>",
        "<rooms/>",
        "<other>" + room + "</other>",
        R"(<rooms><room min_x="0" min_y="0" min_z="0" max_x="10" max_y="10"/></rooms>)",
        R"(<rooms><room min_x="nan" min_y="0" min_z="0" max_x="10" max_y="10" max_z="10"/></rooms>)",
        R"(<rooms><room min_x="1e39" min_y="0" min_z="0" max_x="10" max_y="10" max_z="10"/></rooms>)",
        R"(<rooms><room min_x="20" min_y="0" min_z="0" max_x="10" max_y="10" max_z="10"/></rooms>)",
        "<rooms>" + room + room + R"(<portal a="0" b="2" min_x="0" min_y="0" min_z="0" max_x="1" max_y="1" max_z="1"/></rooms>)",
        "<rooms>" + room + room + R"(<portal a="1" b="1" min_x="0" min_y="0" min_z="0" max_x="1" max_y="1" max_z="1"/></rooms>)",
        "<rooms>" + room + room + R"(<portal a="-1" b="1" min_x="0" min_y="0" min_z="0" max_x="1" max_y="1" max_z="1"/></rooms>)",
        "<rooms>" + room + room + R"(<portal a="0" b="1"/></rooms>)",
    };
    CGmObjShapeStatic* inside = Add(CVector4(2, 2, 2), CVector4(3, 3, 3));
    for (const std::string& xml : bad) {
        EXPECT_FALSE(Load(xml)) << xml;
        EXPECT_EQ(rooms.RoomCount(), 0u) << xml;
        rooms.Assign(statics);
        rooms.Find(ClipFrom(CVector4(500, 500, 500), false), CVector4(5, 5, 5));
        // After a failed load, the box is still seen whatever view Find is given.
        EXPECT_TRUE(rooms.Seen(inside)) << xml;
    }
    std::string many = "<rooms>";
    // kMaxRooms + 1 rooms, one more than a file may hold.
    for (size_t i = 0; i <= CGmRooms::kMaxRooms; ++i) many += room;
    EXPECT_FALSE(Load(many + "</rooms>"));
    EXPECT_FALSE(rooms.Load("data/missing.xml"));
}

// ---------------------------------------------------------------------------------------------------
// Level files

class LevelTest : public ::testing::Test {
  protected:
    // Writes a box mesh of side 2 that the level files below name as box; Load("lv") reads
    // model/lv/lv.xml.
    void SetUp() override {
        ASSERT_FALSE(dir.path.empty());
        level = std::make_unique<CGmObjLevel>();
        DataDir::Write("model/lv/box.obj", BoxObj("box", CVector4(-1, -1, -1), CVector4(1, 1, 1)));
    }
    // Runs before the members are destroyed, so the level goes while dir and physics still exist.
    void TearDown() override { level.reset(); }
    bool LoadXml(const std::string& xml) {
        DataDir::Write("model/lv/lv.xml", xml);
        return level->Load("lv");
    }

    DataDir dir;
    gametest::Physics physics;
    std::unique_ptr<CGmObjLevel> level;
};

TEST_F(LevelTest, WalkBuildsObjectsLinksAndLights) {
    ASSERT_TRUE(LoadXml(R"(<level name="lv" es_patch="p.txt" fog_enable="1" clear_color_r="0.5"
        clear_color_g="bad" clear_color_b="0.25" fog_density="0.01">
      <entity>
        <object_static name="floor" collidable="1" render="OUTLINE" link0="door" link1="floor" link="door"
            link-1="door" linkx="door" link7="nobody" param_collision_damage="0.5" param_bad="x" mass="3"
            material="stone">
          <mesh name="box"/>
          <matrix m03="10" m13="20" m23="30"/>
        </object_static>
      </entity>
      <entity>
        <object_dynamic_enemy_gondel name="door" mass="2.5" visible="0" collidable="abc" render="post_blend outline">
          <mesh name="box"/>
        </object_dynamic_enemy_gondel>
      </entity>
      <entity><object_kinematic name="door" curve="none" render="Post_Blend" trigger="jump_pad" mass="4"/></entity>
      <entity><object_dynamic_enemy_xml name="enemy"><matrix m03="99"/></object_dynamic_enemy_xml></entity>
      <entity><object_kinematic_item name="item"/></entity>
      <entity><object_unknown name="thing"/><object_dynamicx name="thing"/><object_ name="thing"/></entity>
      <entity><light name="l1" type="spot" color_r="0.5" spot_angle="270" dist="4"><matrix m03="1" m13="2" m23="3"/></light></entity>
      <entity><light name="l2" type="Directional"><matrix m12="-1" m22="0" m11="0" m21="1"/></light></entity>
      <entity><light color_r="0.1" name="l3" type="spot" spot_angle="-10"/></entity>
    </level>)"));

    EXPECT_EQ(level->name, "lv");
    EXPECT_EQ(level->esPatch, "p.txt");
    EXPECT_TRUE(level->fogEnable);
    // An unparsable green leaves its default of 0.2, the same value Reset restores.
    EXPECT_EQ(level->clearColor, CVector4(0.5f, 0.2f, 0.25f, 1));
    EXPECT_FLOAT_EQ(level->fogDensity, 0.01f);

    // object_unknown, object_dynamicx and object_ build nothing, so these counts cover only the
    // five known elements.
    const auto statics = Items(level->statics), dynamics = Items(level->dynamics),
               kinematics = Items(level->kinematics);
    ASSERT_EQ(statics.size(), 1u);
    ASSERT_EQ(dynamics.size(), 2u);
    ASSERT_EQ(kinematics.size(), 2u);
    EXPECT_EQ(dynamic_cast<CGmObjShapeDynamicEnemy*>(dynamics[0]), nullptr) << "gondel is a plain dynamic object";
    auto* enemy = dynamic_cast<CGmObjShapeDynamicEnemyXML*>(dynamics[1]);
    ASSERT_NE(enemy, nullptr);
    // m03 lands at transform[12]: element mRC goes to index 4C + R, column-major.
    EXPECT_EQ(enemy->transform[12], 99);
    EXPECT_NE(dynamic_cast<CGmObjShapeKinematicItem*>(kinematics[1]), nullptr);

    auto* floor = dynamic_cast<CGmObjShapeStatic*>(statics[0]);
    ASSERT_NE(floor, nullptr);
    EXPECT_TRUE(floor->collidable);
    // render is matched without regard to case: OUTLINE sets outline here and Post_Blend sets
    // postBlend below, while two words, as on the door, set neither.
    EXPECT_TRUE(floor->outline);
    EXPECT_FALSE(floor->postBlend);
    ASSERT_NE(floor->mesh, nullptr);
    EXPECT_EQ(floor->mesh, level->FindMesh("box"));
    EXPECT_EQ(level->meshes.size(), 1u) << "the second mesh element reuses the first one's mesh";
    Matrix4 expected = Matrix4::Identity();
    expected[12] = 10;
    expected[13] = 20;
    expected[14] = 30;
    for (int i = 0; i < 16; ++i) EXPECT_EQ(floor->transform[i], expected[i]) << i;
    // A param_ attribute becomes a named parameter when its value parses; param_bad="x" is
    // dropped.
    ASSERT_NE(floor->FindParam("collision_damage"), nullptr);
    EXPECT_EQ(floor->FindParam("collision_damage")->value, 0.5f);
    EXPECT_EQ(floor->FindParam("bad"), nullptr);
    // Links in attribute order: the first "door" in list order (the dynamic one) and itself.
    EXPECT_EQ(Links(*floor), (std::vector<CGmObj*>{dynamics[0], floor}));

    auto* door = dynamic_cast<CGmObjShapeDynamic*>(dynamics[0]);
    ASSERT_NE(door, nullptr);
    EXPECT_EQ(door->name, "door");
    // Giving mass sets massGiven; collidable="abc" reads as false, and visible="0" hides the
    // object.
    EXPECT_TRUE(door->massGiven);
    EXPECT_EQ(door->mass, 2.5f);
    EXPECT_FALSE(door->visible);
    EXPECT_FALSE(door->collidable);
    EXPECT_FALSE(door->postBlend);
    EXPECT_FALSE(door->outline);
    EXPECT_EQ(door->mesh, floor->mesh);
    EXPECT_EQ(door->transform[12], 0) << "the enemy's matrix reaches only the enemy";

    auto* spinner = dynamic_cast<CGmObjShapeKinematic*>(kinematics[0]);
    ASSERT_NE(spinner, nullptr);
    // curve="none" names no loaded curve, so the pointer is null.
    EXPECT_EQ(spinner->curve, nullptr);
    EXPECT_TRUE(spinner->postBlend);
    EXPECT_TRUE(spinner->trigger);
    EXPECT_EQ(spinner->triggerType, CGmObjShape::kTriggerJumpPad);
    // Two objects share the name door; FindObject returns the dynamic one, first in list order,
    // not the kinematic one.
    EXPECT_EQ(level->FindObject("door"), door);
    EXPECT_EQ(level->FindObject("enemy"), enemy);
    EXPECT_EQ(level->FindObject("item"), kinematics[1]);
    // Elements of unknown type register no object under their name.
    EXPECT_EQ(level->FindObject("thing"), nullptr);

    ASSERT_EQ(level->resources.LightCount(), 3u);
    const Light* spot = level->resources.LightAt(0);
    // spot_angle 270 is capped at 90, dist 4 gives a linear attenuation of 1/4, and color_r feeds
    // both diffuse and specular; the position is the matrix's translation with w 1.
    EXPECT_EQ(spot->spotCutoff, 90);
    EXPECT_EQ(spot->linearAttenuation, 0.25f);
    EXPECT_EQ(spot->diffuse.x, 0.5f);
    EXPECT_EQ(spot->specular.x, 0.5f);
    EXPECT_EQ(spot->position, CVector4(1, 2, 3, 1));
    EXPECT_EQ(spot->spotDirection, CVector4(0, 0, -1));
    const Light* sun = level->resources.LightAt(1);
    // A directional light gets a cutoff of 180 and w 0 in its position.
    EXPECT_EQ(sun->spotCutoff, 180);
    EXPECT_NEAR(sun->spotDirection.y, 1, 1e-6); // (0, 0, -1) turned by the matrix
    EXPECT_NEAR(sun->position.y, -1, 1e-6);
    EXPECT_EQ(sun->position.w, 0);
    const Light* dark = level->resources.LightAt(2);
    // spot_angle -10 is raised to 0.
    EXPECT_EQ(dark->spotCutoff, 0);
    EXPECT_NE(dark->diffuse.x, 0.1f) << "attributes before the name are ignored";
}

TEST_F(LevelTest, LevelElementIsHandledUntilOneHasAName) {
    struct Case {
        const char* what;
        std::string xml;
        std::function<void(const CGmObjLevel&)> check;
    };
    const Case cases[] = {
        {"no name: no objects, but lights and fog",
         R"(<level fog_enable="1"><entity><object_static name="a"><mesh name="box"/></object_static></entity>
            <entity><light name="l"/></entity></level>)",
         [](const CGmObjLevel& l) {
             // Without a named level, object elements are skipped, yet fog attributes and lights
             // still apply.
             EXPECT_EQ(l.statics.count, 0u);
             EXPECT_TRUE(l.meshes.empty());
             EXPECT_TRUE(l.fogEnable);
             EXPECT_EQ(l.resources.LightCount(), 1u);
         }},
        {"a second level element is ignored",
         R"(<level name="lv"><level name="other" fog_enable="1"/><object_static name="a"/></level>)",
         [](const CGmObjLevel& l) {
             // Once the level is named, later level elements and their attributes are ignored; the
             // object after them is still read.
             EXPECT_EQ(l.name, "lv");
             EXPECT_FALSE(l.fogEnable);
             EXPECT_EQ(l.statics.count, 1u);
         }},
        {"an unnamed level element does not close the door",
         R"(<root><level fog_enable="1"/><level name="lv" fog_density="2"/><object_static/></root>)",
         [](const CGmObjLevel& l) {
             // The unnamed first level sets fog, and the named second one still takes effect.
             EXPECT_EQ(l.name, "lv");
             EXPECT_TRUE(l.fogEnable);
             EXPECT_EQ(l.fogDensity, 2);
             EXPECT_EQ(l.statics.count, 1u);
         }},
        {"the context is not tied to nesting",
         R"(<level name="lv"><object_static name="a"/><matrix m03="5"/><entity/><matrix m03="7"/></level>)",
         [](const CGmObjLevel& l) { EXPECT_EQ(l.statics.First()->transform[12], 5); }},
        {"a light ends the current object",
         R"(<level name="lv"><object_static name="a"/><light/><matrix m03="5"/></level>)",
         [](const CGmObjLevel& l) { EXPECT_EQ(l.statics.First()->transform[12], 0); }},
        {"long names are cut to 255 characters",
         R"(<level name="lv"><object_static name=")" + std::string(300, 'n') + R"("/></level>)",
         [](const CGmObjLevel& l) { EXPECT_EQ(l.statics.First()->name, std::string(255, 'n')); }},
    };
    // All cases load into the same level object; each case's counts show that a Load replaces what
    // the case before loaded.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(LoadXml(c.xml));
        // A matrix after a sibling entity still reaches the object; an empty entity element then
        // ends the object, so m03 7 does not reach it, and a light ends it likewise.
        c.check(*level);
    }
}

TEST_F(LevelTest, UnreadableLevelLeavesItEmpty) {
    // A curves file exists for lv, so curves being null after each failure shows that nothing of a
    // failed load stays.
    DataDir::Write("model/lv/lv_curves.xml", R"(<curves><curve name="c"/></curves>)");
    // Unclosed XML, an empty file, and text that is not XML each fail.
    for (const char* xml : {"<level name=\"lv\"><object_static>", "", "not xml"}) {
        EXPECT_FALSE(LoadXml(xml)) << xml;
        EXPECT_EQ(level->curves, nullptr);
        EXPECT_EQ(level->statics.count, 0u);
        EXPECT_TRUE(level->name.empty());
    }
    EXPECT_FALSE(level->Load("missing"));
}

TEST_F(LevelTest, MissingPiecesAreLeftOut) {
    ASSERT_TRUE(LoadXml(R"(<level name="lv" audio_bg="none.wav" skybox="nosky">
        <object_static name="s" collidable="1"><mesh name="nomesh"/></object_static>
        <object_dynamic name="d" collidable="1"><mesh name="nomesh"/></object_dynamic>
        <object_kinematic name="k" collidable="1" effect="nothing"><mesh name="nomesh"/></object_kinematic>
        </level>)"));
    // A missing sound file leaves bgSound null, and a missing sky leaves the skybox incomplete.
    EXPECT_EQ(level->bgSound, nullptr);
    EXPECT_FALSE(level->skybox.complete);
    level->Start();
    // Without a mesh, static and kinematic objects get no body on Start, while a dynamic one still
    // gets one.
    EXPECT_EQ(level->statics.First()->body, nullptr);
    ASSERT_NE(level->dynamics.First()->body, nullptr) << "a box of zero size";
    EXPECT_EQ(level->kinematics.First()->body, nullptr);
    EXPECT_EQ(level->kinematics.First()->effect, nullptr);
    // Update and a fade with no background sound must run without starting a fade.
    level->Update();
    level->FadeOutBackground(2);
    EXPECT_FALSE(level->fading);
}

TEST_F(LevelTest, StartBringsObjectsToLifeAndPlacesThePlayer) {
    // Curves and skeleton come from lv_curves.xml and lv_skeleton.xml beside the level file.
    DataDir::Write("model/lv/lv_curves.xml", R"(<curves><curve name="loop"><bezier><point x="1"/><point x="2"/>
        <point x="3"/><point x="4"/></bezier></curve></curves>)");
    DataDir::Write("model/lv/lv_skeleton.xml", R"(<skeleton><bone name="other" head_x="9"/>
        <bone name="player.entry" head_x="1" head_y="2" head_z="3" tail_x="1" tail_y="2" tail_z="4"/></skeleton>)");
    // Only good.txt holds two lines in the patch format; bad.txt does not parse, and none.txt does
    // not exist.
    DataDir::Write("audio/good.txt", "a:COpNop:l:1:0:1:3:0:0:1:0:0:0:0:\nb:COpNop:r:2:0:1:3:0:0:1:0:0:0:0:\n");
    DataDir::Write("audio/bad.txt", "nothing here");
    CGmObjShapePlayer player;
    // Three passes over the same level and player show each Load and Start replacing what the pass
    // before set up.
    for (const char* patch : {"good.txt", "bad.txt", "none.txt"}) {
        SCOPED_TRACE(patch);
        ASSERT_TRUE(LoadXml(std::string(R"(<level name="lv" es_patch=")") + patch + R"(">
            <object_static name="s" collidable="1"><mesh name="box"/></object_static>
            <object_kinematic name="k" collidable="1" curve="loop" mass="3"><mesh name="box"/></object_kinematic>
            </level>)"));
        auto* k = dynamic_cast<CGmObjShapeKinematic*>(level->kinematics.First());
        ASSERT_NE(k, nullptr);
        EXPECT_EQ(k->curve, level->FindCurve("loop"));
        EXPECT_NE(k->curve, nullptr);
        ASSERT_EQ(level->skeleton.size(), 2u);

        level->Start();
        EXPECT_NE(level->statics.First()->body, nullptr);
        EXPECT_NE(k->body, nullptr);
        // The default cell of 800 around the box from -1 to 1 gives trunc((1 - -801) / 800) + 2 =
        // 3 per axis.
        EXPECT_EQ(level->grid.cellSize, CVector4(800, 800, 800));
        EXPECT_EQ(level->grid.countX, 3);
        EXPECT_EQ(level->skybox.halfSize, 438.78622f);
        // The player stands at the player.entry bone's head and faces from its head to its tail,
        // (1,2,3) to (1,2,4).
        EXPECT_EQ(player.Position(), CVector4(1, 2, 3));
        EXPECT_EQ(player.forward, CVector4(0, 0, 1));
        EXPECT_NE(player.body, nullptr);
        EXPECT_EQ(level->esPatchLoaded, std::string(patch) == "good.txt");
        if (level->esPatchLoaded) {
            EXPECT_EQ(OpMan().OpCount(), 2u);
        }
        // The player's physics is destroyed between passes, before the next Start places the
        // player again.
        player.DestroyPhysics();
    }
    level->Reset();
    level->Reset(); // twice does nothing more
    EXPECT_EQ(level->statics.count + level->dynamics.count + level->kinematics.count, 0u);
    EXPECT_EQ(level->curves, nullptr);
    EXPECT_TRUE(level->skeleton.empty());
    EXPECT_TRUE(level->grid.cells.empty());
    EXPECT_TRUE(level->esPatch.empty());
    // Reset returns the clear colour to its default grey.
    EXPECT_EQ(level->clearColor, CVector4(0.2f, 0.2f, 0.2f, 1));
}

// ---------------------------------------------------------------------------------------------------
// Skybox

TEST(SkyboxTest, NamesFindTheirSixFaces) {
    DataDir dir;
    ASSERT_FALSE(dir.path.empty());
    // Makes one blue 4x4 JPEG, copied below to each face name.
    ASSERT_EQ(std::system("convert -size 4x4 xc:blue data/face.jpg >/dev/null 2>&1"), 0);
    const char* faces[] = {"_front", "_back", "_top", "_bottom", "_right", "_left"};
    // place lays out the first count faces under data/tex/prefix; with 5, the _left face is the
    // one missing.
    const auto place = [&](const std::string& prefix, int count) {
        std::filesystem::remove_all("data/tex");
        std::filesystem::create_directories(std::filesystem::path("data/tex/" + prefix).parent_path());
        for (int f = 0; f < count; ++f) std::filesystem::copy_file("data/face.jpg", "data/tex/" + prefix + faces[f] + ".jpg");
    };
    struct Case {
        const char* name;
        const char* prefix;
    };
    // The faces sit in a directory named after the skybox, with file names starting sky_: sky and
    // sky/ both find tex/sky/sky_*, and a/sky finds tex/a/sky/sky_*.
    for (const Case& c : {Case{"sky", "sky/sky"}, Case{"sky/", "sky/sky"}, Case{"a/sky", "a/sky/sky"}}) {
        for (int count : {6, 5}) {
            place(c.prefix, count);
            ResourceSet set;
            // The global points at a local set for the load and is reset before that set is
            // destroyed at the end of the pass.
            gCurrentLevelResources = &set;
            CGmObjSkybox sky;
            // Load succeeds and marks the sky complete only with all six faces, yet the faces it
            // found stay loaded.
            EXPECT_EQ(sky.Load(c.name), count == 6) << c.name;
            EXPECT_EQ(sky.complete, count == 6) << c.name;
            EXPECT_NE(sky.faces[CGmObjSkybox::kFront], nullptr) << c.name;
            EXPECT_EQ(sky.faces[CGmObjSkybox::kLeft] != nullptr, count == 6) << c.name;
            sky.Release();
            // Release also clears complete.
            EXPECT_FALSE(sky.complete);
            gCurrentLevelResources = nullptr;
        }
    }
}

} // namespace
