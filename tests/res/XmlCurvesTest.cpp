/*
 * Tests for Bezier curves read from XML and evaluated. XmlTestFile puts the XML in a file, and
 * LoadCurves parses it, appending one Curve per curve element to a CurveList. When a segment is
 * appended, the previous segment's last two control points are adjusted so the joint is smooth.
 * Curve::Evaluate maps a parameter onto a segment and a local u. BezierSegment::StripPoints
 * samples drawSteps + 1 points along one segment.
 */
#include "res/XmlCurves.h"

#include "XmlTestFile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>

// Lets gtest print CVector4 values in failure messages instead of raw bytes.
inline void PrintTo(const CVector4& v, std::ostream* os) {
    *os << "(" << v.x << ", " << v.y << ", " << v.z << ", " << v.w << ")";
}

namespace {

// Compares all four components, w included, within eps.
testing::AssertionResult Near(const CVector4& a, const CVector4& b, float eps = 1e-5f) {
    if (std::fabs(a.x - b.x) <= eps && std::fabs(a.y - b.y) <= eps && std::fabs(a.z - b.z) <= eps &&
        std::fabs(a.w - b.w) <= eps)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << testing::PrintToString(a) << " != " << testing::PrintToString(b);
}

CurveList Load(const std::string& xml) {
    XmlTestFile file(xml);
    CurveList curves;
    EXPECT_TRUE(LoadCurves(file.Path(), curves)) << xml;
    return curves;
}

// std::to_string writes six decimals, so 1 becomes "1.000000" in the XML.
std::string Point(float x, float y, float z) {
    return "<point x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) + "\" z=\"" + std::to_string(z) +
           "\"/>";
}

// A segment with distinct, non-collinear control points, shifted by k.
BezierSegment MakeSegment(float k) {
    BezierSegment s;
    s.p[0].pointPos = CVector4(k, 0, 0);
    s.p[1].pointPos = CVector4(k + 1, 2, 0);
    s.p[2].pointPos = CVector4(k + 2, 2, 1);
    s.p[3].pointPos = CVector4(k + 3, 0, 1);
    return s;
}

// A missing coordinate or one that is not a number reads as 0. A missing weight is 1 and an
// unknown attribute is ignored. Only the first four points count, and drawSteps defaults to 23.
TEST(XmlCurves, ReadsPointsWithDefaults) {
    const CurveList curves = Load(R"(<curves><curve name="door"><bezier>
        <point x="1" y="2" z="3" weight="0.5"/><point y="7" colour="red"/><point x="oops" z="9"/>
        <point x="4"/><point x="99" y="99" z="99"/></bezier></curve></curves>)");
    ASSERT_EQ(curves.size(), 1u);
    EXPECT_EQ(curves[0]->curveName, "door");
    ASSERT_EQ(curves[0]->segments.size(), 1u);
    const BezierSegment& s = curves[0]->segments[0];
    EXPECT_EQ(s.p[0].pointPos, CVector4(1, 2, 3));
    EXPECT_EQ(s.p[0].pointWeight, 0.5f);
    EXPECT_EQ(s.p[1].pointPos, CVector4(0, 7, 0));
    EXPECT_EQ(s.p[1].pointWeight, 1.0f);
    EXPECT_EQ(s.p[2].pointPos, CVector4(0, 0, 9));
    EXPECT_EQ(s.p[3].pointPos, CVector4(4, 0, 0)); // the fifth point is ignored
    EXPECT_EQ(s.drawSteps, 23u);
}

// The second segment starts at (5, 1, 0) with weight 2. The loader makes it the first segment's
// end point, weight included, and mirrors b.P1 about it to get a.P2.
TEST(XmlCurves, JoinsSegmentsSmoothly) {
    const CurveList curves =
        Load("<curve name=\"c\"><bezier>" + Point(0, 0, 0) + Point(1, 1, 0) + Point(2, 1, 0) +
             Point(3, 0, 0) + "</bezier><bezier><point x=\"5\" y=\"1\" weight=\"2\"/>" + Point(6, 3, 2) +
             Point(7, 3, 2) + Point(8, 1, 2) + "</bezier></curve>");
    ASSERT_EQ(curves.size(), 1u);
    ASSERT_EQ(curves[0]->segments.size(), 2u);
    const BezierSegment& a = curves[0]->segments[0];
    const BezierSegment& b = curves[0]->segments[1];
    EXPECT_EQ(a.p[0].pointPos, CVector4(0, 0, 0));
    EXPECT_EQ(a.p[1].pointPos, CVector4(1, 1, 0));
    EXPECT_EQ(a.p[3].pointPos, b.p[0].pointPos);
    EXPECT_EQ(a.p[3].pointWeight, 2.0f);
    EXPECT_EQ(a.p[2].pointPos, CVector4(4, -1, -2)); // 2·(5, 1, 0) − (6, 3, 2)
    EXPECT_EQ(a.p[2].pointWeight, 1.0f);
    // a.P2, the joint and b.P1 lie on one line with the joint in the middle.
    EXPECT_TRUE(Near(a.p[3].pointPos - a.p[2].pointPos, b.p[1].pointPos - b.p[0].pointPos));
    EXPECT_EQ(b.p[1].pointPos, CVector4(6, 3, 2)); // the new segment is kept as read
}

// The first append changes nothing. Each later append rewrites only the previous segment's P2 and
// P3; P0, P1 and the newest segment stay as given.
TEST(XmlCurves, AppendSegmentBendsOnlyThePreviousOne) {
    Curve c;
    c.AppendSegment(MakeSegment(0));
    EXPECT_EQ(c.segments[0].p[2].pointPos, MakeSegment(0).p[2].pointPos);
    c.AppendSegment(MakeSegment(10));
    c.AppendSegment(MakeSegment(20));
    ASSERT_EQ(c.segments.size(), 3u);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(c.segments[i].p[3].pointPos, c.segments[i + 1].p[0].pointPos);
        EXPECT_TRUE(Near(c.segments[i].p[3].pointPos * 2 - c.segments[i].p[2].pointPos,
                         c.segments[i + 1].p[1].pointPos));
        EXPECT_EQ(c.segments[i].p[1].pointPos, MakeSegment(10.0f * i).p[1].pointPos);
    }
    EXPECT_EQ(c.segments[2].p[2].pointPos, MakeSegment(20).p[2].pointPos);
}

TEST(XmlCurves, StructureOfTheDocument) {
    // Curves at any depth, beziers outside a curve and points outside a bezier ignored, several files
    // appending to one list.
    CurveList curves = Load(R"(<bezier><point x="1"/></bezier><point x="2"/><group><curve name="a"/></group>
        <curve name="b"><bezier><point x="3"/></bezier><point x="4"/><bezier/></curve>)");
    ASSERT_EQ(curves.size(), 2u);
    EXPECT_EQ(curves[0]->curveName, "a");
    EXPECT_TRUE(curves[0]->segments.empty());
    EXPECT_EQ(curves[1]->curveName, "b");
    ASSERT_EQ(curves[1]->segments.size(), 2u);
    EXPECT_EQ(curves[1]->segments[0].p[0].pointPos, CVector4(3, 0, 0));
    // Every control point of the empty bezier keeps its default.
    EXPECT_EQ(curves[1]->segments[1].p[0].pointPos, CVector4()); // the empty bezier keeps defaults
    EXPECT_EQ(curves[1]->segments[0].p[3].pointPos, CVector4()); // joined to it

    const Curve* first = curves[0].get();
    XmlTestFile more("<curve/>");
    ASSERT_TRUE(LoadCurves(more.Path(), curves));
    ASSERT_EQ(curves.size(), 3u);
    // A second load appends to the same list and leaves the existing Curve objects where they
    // were.
    EXPECT_EQ(curves[0].get(), first);
    EXPECT_EQ(curves[2]->curveName, "");
}

TEST(XmlCurves, BadFileLeavesTheListUnchanged) {
    XmlTestFile bad("<curve name=\"x\"><bezier></curve>");
    // An unclosed bezier, a path that does not exist and an empty path must each fail without
    // touching the list.
    const char* paths[] = {bad.Path(), "/nonexistent/curves.xml", ""};
    for (const char* path : paths) {
        CurveList curves = Load("<curve name=\"kept\"/>");
        EXPECT_FALSE(LoadCurves(path, curves)) << path;
        ASSERT_EQ(curves.size(), 1u);
        EXPECT_EQ(curves[0]->curveName, "kept");
    }
}

TEST(XmlCurves, SegmentEvaluate) {
    BezierSegment s = MakeSegment(0);
    s.p[1].pointWeight = 100; // weights take no part
    // Evaluate does not carry P0's w of 5 into the result, since at u = 0 the result must still
    // match CVector4(0, 0, 0) in all four components.
    s.p[0].pointPos.w = 5;
    struct Case {
        float u;
        CVector4 expected;
    } cases[] = {
        {0, CVector4(0, 0, 0)},
        {1, CVector4(3, 0, 1)},
        {0.5f, CVector4(1.5f, 1.5f, 0.5f)}, // (P0 + 3P1 + 3P2 + P3) / 8
        {0.25f, CVector4(0.75f, 1.125f, 0.15625f)},
    };
    for (const Case& c : cases) EXPECT_TRUE(Near(s.Evaluate(c.u), c.expected)) << "u = " << c.u;
}

TEST(XmlCurves, CurveEvaluateWrapsBothWays) {
    Curve c;
    // Whole t starts the next segment, and t wraps modulo the segment count: 7.25 gives segment 7
    // mod 3 = 1 at u = 0.25. Negative whole t instead gives u = 1 of the segment before: -4 gives
    // 3 - 1 - (4 mod 3) = 1.
    c.segments = {MakeSegment(0), MakeSegment(10), MakeSegment(20)}; // not joined: segments stay apart
    struct Case {
        float t;
        int segment;
        float u;
    } cases[] = {
        // t = -i (i whole) ends segment n - 1 - i mod n.
        {0, 0, 0},        {0.5f, 0, 0.5f},   {1.5f, 1, 0.5f},    {2.75f, 2, 0.75f},
        {3, 0, 0},        {7.25f, 1, 0.25f}, {-0.25f, 2, 0.75f}, {-1, 1, 1},
        {-1.5f, 1, 0.5f}, {-3.5f, 2, 0.5f},  {-4, 1, 1},         {3e9f, 0, 0},
    };
    for (const Case& k : cases)
        EXPECT_TRUE(Near(c.Evaluate(k.t), c.segments[k.segment].Evaluate(k.u))) << "t = " << k.t;
}

// With no segments, or with NaN or infinite t, the result is CVector4().
TEST(XmlCurves, CurveEvaluateWithoutSegmentsOrFiniteParameter) {
    Curve empty;
    EXPECT_EQ(empty.Evaluate(1.5f), CVector4());
    Curve c;
    c.segments = {MakeSegment(5)};
    EXPECT_EQ(c.Evaluate(NAN), CVector4());
    EXPECT_EQ(c.Evaluate(INFINITY), CVector4());
    EXPECT_EQ(c.Evaluate(-INFINITY), CVector4());
}

// Point k lies at u = k / drawSteps. With zero steps there is one point, P0, which avoids dividing
// by zero. The last point must equal P3 exactly, not just nearly.
TEST(XmlCurves, StripPoints) {
    BezierSegment s = MakeSegment(0);
    for (uint32_t steps : {23u, 4u, 1u, 0u}) {
        s.drawSteps = steps;
        const std::vector<CVector4> points = s.StripPoints();
        ASSERT_EQ(points.size(), steps + 1) << steps;
        for (uint32_t k = 0; k <= steps; ++k)
            EXPECT_TRUE(Near(points[k], s.Evaluate(steps ? float(k) / float(steps) : 0.0f))) << k;
        EXPECT_EQ(points.back(), steps ? s.p[3].pointPos : s.p[0].pointPos);
    }
}

} // namespace
