// Each level's route (model/<level>/route.txt): straight segments from the player's entry, clear of
// every solid surface by more than the player's radius (machines that travel a curve anywhere on it),
// through a jump pad where the level has one, and across the level-end gate. The end-to-end flight
// steers along these points.
#include "ContentUtil.h"

#include "res/XmlCurves.h"
#include "res/XmlSkeleton.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <sstream>

using namespace contenttest;

namespace {

std::vector<P3> ReadRoute(const std::string& level) {
    std::vector<P3> points;
    std::istringstream in(ReadData("model/" + level + "/route.txt"));
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        P3 p;
        if (std::sscanf(line.c_str(), "%lf %lf %lf", &p.x, &p.y, &p.z) == 3) points.push_back(p);
    }
    return points;
}

// Half the diagonal of the cockpit model's box: the player's sphere.
double PlayerRadius() {
    const auto meshes = LoadObj("cockpit", "cockpit_00e.obj");
    if (meshes.empty()) return 0;
    P3 lo{1e9, 1e9, 1e9}, hi{-1e9, -1e9, -1e9};
    for (const CGVertex& v : meshes.front()->vertices) {
        lo = {std::min(lo.x, double(v.position.x)), std::min(lo.y, double(v.position.y)), std::min(lo.z, double(v.position.z))};
        hi = {std::max(hi.x, double(v.position.x)), std::max(hi.y, double(v.position.y)), std::max(hi.z, double(v.position.z))};
    }
    return Len(hi - lo) / 2;
}

// Distance from a point to a triangle (the closest-point regions of Ericson's method).
double PointTriangle(P3 p, const Triangle& t) {
    const P3 a = t[0], b = t[1], c = t[2];
    const P3 ab = b - a, ac = c - a, ap = p - a;
    const double d1 = Dot(ab, ap), d2 = Dot(ac, ap);
    if (d1 <= 0 && d2 <= 0) return Len(p - a);
    const P3 bp = p - b;
    const double d3 = Dot(ab, bp), d4 = Dot(ac, bp);
    if (d3 >= 0 && d4 <= d3) return Len(p - b);
    const double vc = d1 * d4 - d3 * d2;
    if (vc <= 0 && d1 >= 0 && d3 <= 0) return Len(p - (a + ab * (d1 / (d1 - d3))));
    const P3 cp = p - c;
    const double d5 = Dot(ab, cp), d6 = Dot(ac, cp);
    if (d6 >= 0 && d5 <= d6) return Len(p - c);
    const double vb = d5 * d2 - d1 * d6;
    if (vb <= 0 && d2 >= 0 && d6 <= 0) return Len(p - (a + ac * (d2 / (d2 - d6))));
    const double va = d3 * d6 - d5 * d4;
    if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0) return Len(p - (b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)))));
    const double denom = 1.0 / (va + vb + vc);
    return Len(p - (a + ab * (vb * denom) + ac * (vc * denom)));
}

bool SegmentCrosses(P3 p, P3 q, const Triangle& t) {
    const P3 n = Cross(t[1] - t[0], t[2] - t[0]);
    const double dp = Dot(n, p - t[0]), dq = Dot(n, q - t[0]);
    if ((dp > 0) == (dq > 0) || dp == dq) return false;
    const P3 x = p + (q - p) * (dp / (dp - dq));
    for (int k = 0; k < 3; ++k) {
        const P3 e = t[static_cast<size_t>((k + 1) % 3)] - t[static_cast<size_t>(k)];
        if (Dot(Cross(e, x - t[static_cast<size_t>(k)]), n) < 0) return false;
    }
    return true;
}

// The least distance between the segment [a, b] and the triangles that come within `reach` of its
// box (1e9 when none do), sampled every half unit; `where` is the segment's point nearest to them.
double SegmentClearance(P3 a, P3 b, const std::vector<Triangle>& tris, double reach, P3& where) {
    const P3 lo{std::min(a.x, b.x) - reach, std::min(a.y, b.y) - reach, std::min(a.z, b.z) - reach};
    const P3 hi{std::max(a.x, b.x) + reach, std::max(a.y, b.y) + reach, std::max(a.z, b.z) + reach};
    std::vector<const Triangle*> near;
    for (const Triangle& t : tris) {
        bool out = false;
        for (int axis = 0; axis < 3 && !out; ++axis) {
            auto c = [&](const P3& p) { return axis == 0 ? p.x : axis == 1 ? p.y : p.z; };
            const double tmin = std::min({c(t[0]), c(t[1]), c(t[2])}), tmax = std::max({c(t[0]), c(t[1]), c(t[2])});
            out = tmax < c(lo) || tmin > c(hi);
        }
        if (!out) near.push_back(&t);
    }
    const int steps = std::max(1, static_cast<int>(Len(b - a) / 0.5));
    double worst = 1e9;
    for (int i = 0; i <= steps; ++i) {
        const P3 p = a + (b - a) * (static_cast<double>(i) / steps);
        for (const Triangle* t : near) {
            const double d = PointTriangle(p, *t);
            if (d < worst) worst = d, where = p;
        }
    }
    return worst;
}

// Distance from a point to the segment [a, b].
double PointSegment(P3 p, P3 a, P3 b) {
    const P3 ab = b - a;
    const double t = std::clamp(Dot(p - a, ab) / std::max(Dot(ab, ab), 1e-12), 0.0, 1.0);
    return Len(p - (a + ab * t));
}

// The key an item file gives, or -1.
int ItemKey(const std::string& file) {
    tinyxml2::XMLDocument doc;
    const std::string text = ReadData("item/" + file);
    if (doc.Parse(text.c_str()) != tinyxml2::XML_SUCCESS) return -1;
    const tinyxml2::XMLElement* item = doc.FirstChildElement("item");
    return item && item->Attribute("type", "key") ? item->IntAttribute("key", -1) : -1;
}

// A door that opens while the player waits in a trigger linked to it, holding the key it needs.
struct Door {
    const LevelObject* object;
    std::vector<Triangle> tris;
};

struct Level {
    std::string name;
    LevelFile file;
    std::vector<Triangle> solid, levelEnd, jumpPads;
    std::vector<P3> padNormals;
    std::vector<Door> doors;
};

// A machine moved along a curve (a cart, a stamp, a drone) is solid wherever it goes: its triangles
// at every place on the whole curve, a few units apart. Its rotation stays as placed.
void AddPath(const std::string& level, const LevelObject& o, std::vector<Triangle>& tris) {
    CurveList curves;
    ASSERT_TRUE(LoadCurves(DataPath("model/" + level + "/" + level + "_curves.xml").c_str(), curves)) << o.name;
    const Curve* curve = nullptr;
    for (const auto& c : curves)
        if (c->curveName == o.curve) curve = c.get();
    ASSERT_NE(curve, nullptr) << o.name << " names no curve of the level: " << o.curve;
    const P3 start{o.m[12], o.m[13], o.m[14]};
    const CVector4 first = curve->Evaluate(0);
    EXPECT_LT(Len(P3{first.x, first.y, first.z} - start), 0.01) << o.name << " starts away from its curve";
    const std::vector<Triangle> placed = tris;
    const int steps = 256 * static_cast<int>(curve->segments.size());
    P3 last = start;
    for (int i = 1; i < steps; ++i) {
        const CVector4 at = curve->Evaluate(static_cast<float>(i) * static_cast<float>(curve->segments.size()) / steps);
        const P3 move = P3{at.x, at.y, at.z} - start;
        if (Len(move + start - last) < 0.5) continue; // a pause on the curve
        last = move + start;
        for (Triangle t : placed) {
            for (P3& p : t) p = p + move;
            tris.push_back(t);
        }
    }
}

void LoadLevel(Level& l) {
    ASSERT_TRUE(l.file.Load(l.name));
    for (const LevelObject& o : l.file.objects) {
        // Items and effect triggers are volumes the player flies through; enemies are solid bodies.
        if (!o.collidable || o.kind == "object_kinematic_item" || o.trigger == "start_linked_effects") continue;
        std::vector<Triangle> tris = WorldTriangles(l.name, o);
        ASSERT_FALSE(tris.empty()) << o.mesh;
        // Doors open before the player comes through: they are kept apart from the solid surfaces.
        if (o.kind == "object_kinematic" && o.effect == "door_open") {
            l.doors.push_back({&o, tris});
            continue;
        }
        if (o.kind == "object_kinematic" && !o.curve.empty()) AddPath(l.name, o, tris);
        std::vector<Triangle>& into = o.trigger == "level_end" ? l.levelEnd : o.trigger == "jump_pad" ? l.jumpPads : l.solid;
        into.insert(into.end(), tris.begin(), tris.end());
        if (o.trigger == "jump_pad") {
            const Triangle& f = tris.front();
            const P3 n = Cross(f[1] - f[0], f[2] - f[0]);
            l.padNormals.push_back(n * (1.0 / Len(n)));
        }
    }
}

class RouteTest : public ::testing::TestWithParam<std::string> {};

TEST(Routes, EveryLevelHasARoute) {
    const std::vector<std::string> levels = GameLevels();
    ASSERT_GE(levels.size(), 2u);
    for (const std::string& level : levels) EXPECT_GE(ReadRoute(level).size(), 2u) << level;
}

TEST_P(RouteTest, StartsAtThePlayersEntry) {
    const std::vector<P3> route = ReadRoute(GetParam());
    ASSERT_FALSE(route.empty());
    Skeleton skeleton;
    ASSERT_TRUE(LoadSkeleton(DataPath("model/" + GetParam() + "/" + GetParam() + "_skeleton.xml").c_str(), skeleton));
    const Bone* entry = nullptr;
    for (const auto& b : skeleton)
        if (b->boneName == "player.entry") entry = b.get();
    ASSERT_NE(entry, nullptr);
    const P3 head{entry->head.x, entry->head.y, entry->head.z};
    EXPECT_LT(Len(route.front() - head), 1.0);
    // The player starts looking along the first segment.
    const P3 dir = P3{entry->tail.x, entry->tail.y, entry->tail.z} - head;
    const P3 first = route[1] - route[0];
    EXPECT_GT(Dot(dir, first) / (Len(dir) * Len(first)), 0.9);
}

// A level is more than a dash: at the ship's top speed (about 196 units per second) 2,500 units take
// 13 s of flight without a stop, and the rooms fold back on themselves (no look may run farther than
// the sky's cube), so a first-time player turns at every door and needs minutes.
TEST_P(RouteTest, IsAtLeastTwoThousandFiveHundredUnitsLong) {
    const std::vector<P3> route = ReadRoute(GetParam());
    double length = 0;
    for (size_t s = 0; s + 1 < route.size(); ++s) length += Len(route[s + 1] - route[s]);
    EXPECT_GE(length, 2500.0);
}

TEST_P(RouteTest, KeepsClearOfEverySolidSurface) {
    Level l{GetParam(), {}, {}, {}, {}, {}, {}};
    LoadLevel(l);
    const std::vector<P3> route = ReadRoute(l.name);
    const double radius = PlayerRadius();
    ASSERT_GT(radius, 0.9);
    const double clearance = radius + 2.0;
    ASSERT_FALSE(l.solid.empty());
    for (size_t s = 0; s + 1 < route.size(); ++s) {
        P3 where;
        const double worst = SegmentClearance(route[s], route[s + 1], l.solid, clearance, where);
        EXPECT_GE(worst, clearance) << "segment " << s << " passes " << worst << " from a surface at (" << where.x << ", "
                                    << where.y << ", " << where.z << ")";
    }
}

// A door is shut until the player waits in front of it: the route first passes a door's place on a
// segment that starts inside a trigger linked to the door, and, for a key-locked door, after it has
// flown through the pickup volume of an item that gives that key. Once open, a door stays open.
TEST_P(RouteTest, CrossesADoorOnlyAfterWaitingForItWithItsKey) {
    Level l{GetParam(), {}, {}, {}, {}, {}, {}};
    LoadLevel(l);
    const std::vector<P3> route = ReadRoute(l.name);
    const double radius = PlayerRadius(), clearance = radius + 2.0;
    for (const Door& door : l.doors) {
        SCOPED_TRACE(door.object->name);
        std::vector<std::pair<P3, P3>> triggers; // boxes of the triggers that open it
        for (const LevelObject& o : l.file.objects) {
            if (o.trigger != "start_linked_effects" ||
                std::find(o.links.begin(), o.links.end(), door.object->name) == o.links.end())
                continue;
            P3 lo{1e9, 1e9, 1e9}, hi{-1e9, -1e9, -1e9};
            for (const Triangle& t : WorldTriangles(l.name, o))
                for (const P3& p : t) {
                    lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
                    hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
                }
            triggers.push_back({lo, hi});
        }
        for (size_t s = 0; s + 1 < route.size(); ++s) {
            P3 where;
            if (SegmentClearance(route[s], route[s + 1], door.tris, clearance, where) >= clearance) continue;
            const P3 w = route[s];
            bool waits = false;
            for (const auto& [lo, hi] : triggers)
                waits = waits || (w.x > lo.x && w.x < hi.x && w.y > lo.y && w.y < hi.y && w.z > lo.z && w.z < hi.z);
            EXPECT_TRUE(waits) << "segment " << s << " meets the door without waiting in its trigger";
            bool keyTaken = false;
            for (const LevelObject& o : l.file.objects) {
                if (o.kind != "object_kinematic_item" || ItemKey(o.fileName) != door.object->keyStart) continue;
                const P3 at = o.Apply({0, 0, 0});
                for (size_t k = 0; k < s && !keyTaken; ++k)
                    keyTaken = PointSegment(at, route[k], route[k + 1]) < radius + 9; // through its box
            }
            EXPECT_TRUE(keyTaken || door.object->keyStart < 0)
                << "segment " << s << " meets the door before the route takes key " << door.object->keyStart;
            break; // the door is open from here on
        }
    }
}

TEST_P(RouteTest, EndsThroughTheLevelEndGate) {
    Level l{GetParam(), {}, {}, {}, {}, {}, {}};
    LoadLevel(l);
    const std::vector<P3> route = ReadRoute(l.name);
    ASSERT_GE(route.size(), 2u);
    ASSERT_FALSE(l.levelEnd.empty());
    bool crossed = false;
    for (const Triangle& t : l.levelEnd) crossed = crossed || SegmentCrosses(route[route.size() - 2], route.back(), t);
    EXPECT_TRUE(crossed);
    // And not before: the gate ends the level the moment it is touched.
    for (size_t s = 0; s + 2 < route.size(); ++s)
        for (const Triangle& t : l.levelEnd) EXPECT_FALSE(SegmentCrosses(route[s], route[s + 1], t)) << "segment " << s;
}

TEST_P(RouteTest, PassesThroughEveryJumpPadAndFollowsItsLaunch) {
    Level l{GetParam(), {}, {}, {}, {}, {}, {}};
    LoadLevel(l);
    const std::vector<P3> route = ReadRoute(l.name);
    ASSERT_FALSE(l.jumpPads.empty()) << "every level has a jump pad";
    for (const P3& n : l.padNormals) EXPECT_GT(n.y, 0.5) << "a pad launches upward";
    size_t entered = route.size();
    for (size_t s = 0; s + 1 < route.size() && entered == route.size(); ++s)
        for (const Triangle& t : l.jumpPads)
            if (SegmentCrosses(route[s], route[s + 1], t)) entered = s + 1;
    ASSERT_LT(entered + 1, route.size()) << "the route enters a jump pad and goes on";
    const P3 next = route[entered + 1] - route[entered];
    bool along = false;
    for (const P3& n : l.padNormals) along = along || Dot(n, next) / Len(next) > 0.7;
    EXPECT_TRUE(along) << "after the pad the route goes the way the pad launches";
}

INSTANTIATE_TEST_SUITE_P(Levels, RouteTest, ::testing::ValuesIn(GameLevels()));

} // namespace
