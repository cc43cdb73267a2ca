/*
 * Evaluates and draws cubic Bézier segments, chains them into curves smoothed at each joint, and
 * builds such curves from an XML document. LoadCurves walks the tree with enter and leave
 * callbacks. A "curve" element starts a new Curve. A "bezier" element inside one opens a pending
 * segment, and "point" elements fill its control points in order. Leaving the "bezier" hands the
 * segment to AppendSegment. Curve::Evaluate splits a global parameter into a segment index and a
 * local u.
 */
#include "res/XmlCurves.h"

#include "res/XmlRead.h"

#include <GL/gl.h>

#include <cmath>
#include <cstring>
#include <optional>

CVector4 BezierSegment::Evaluate(float u) const {
    const float v = 1 - u;
    // Bernstein weights, which always sum to 1; at u = 0.5 they are 0.125, 0.375, 0.375 and 0.125.
    const float b0 = v * v * v, b1 = 3 * u * v * v, b2 = 3 * u * u * v, b3 = u * u * u;
    return p[0].pointPos * b0 + p[1].pointPos * b1 + p[2].pointPos * b2 + p[3].pointPos * b3;
}

std::vector<CVector4> BezierSegment::StripPoints() const {
    std::vector<CVector4> points;
    points.reserve(static_cast<std::size_t>(drawSteps) + 1);
    points.push_back(Evaluate(0));
    // With drawSteps 0 the loop never runs, so no division by zero happens and only the start
    // point is returned.
    for (uint32_t k = 1; k <= drawSteps; ++k)
        points.push_back(Evaluate(static_cast<float>(k) / static_cast<float>(drawSteps)));
    return points;
}

void BezierSegment::Draw() const {
    glBegin(GL_LINE_STRIP);
    for (const CVector4& point : StripPoints()) glVertex3f(point.x, point.y, point.z);
    glEnd();
}

void Curve::AppendSegment(const BezierSegment& segment) {
    if (!segments.empty()) {
        BezierSegment& prev = segments.back();
        // The joint takes the new segment's first point whole, weight included, so both segments
        // meet exactly.
        prev.p[3] = segment.p[0];
        // Mirroring keeps the tangent continuous: a new P0 of (1, 0, 0) and P1 of (2, 0, 0) put
        // the previous P2 at (0, 0, 0).
        prev.p[2].pointPos = segment.p[0].pointPos * 2 - segment.p[1].pointPos;
    }
    segments.push_back(segment);
}

CVector4 Curve::Evaluate(float t) const {
    const std::size_t n = segments.size();
    if (n == 0 || !std::isfinite(t)) return CVector4();
    // Integer part and index are kept in floating point: t may exceed any integer type.
    std::size_t index;
    float u;
    if (t >= 0) {
        const float i = std::trunc(t);
        u = t - i;
        // For example, t = 4.5 with 3 segments gives i = 4, u = 0.5 and index 1, so the parameter
        // wraps past the last segment.
        index = static_cast<std::size_t>(std::fmod(static_cast<double>(i), static_cast<double>(n)));
    } else {
        const float i = std::trunc(-t);
        u = t + i + 1;
        // For example, t = -0.25 with 3 segments gives i = 0, u = 0.75 and index 2, so just below
        // zero lies the last segment; t = -1.25 gives segment 1.
        index = n - 1 - static_cast<std::size_t>(std::fmod(static_cast<double>(i), static_cast<double>(n)));
    }
    return segments[index].Evaluate(u);
}

namespace {

void ReadPoint(const tinyxml2::XMLElement& e, CurvePoint& point) {
    for (const tinyxml2::XMLAttribute* a = e.FirstAttribute(); a; a = a->Next()) {
        float* field = nullptr;
        if (std::strcmp(a->Name(), "x") == 0)
            field = &point.pointPos.x;
        else if (std::strcmp(a->Name(), "y") == 0)
            field = &point.pointPos.y;
        else if (std::strcmp(a->Name(), "z") == 0)
            field = &point.pointPos.z;
        else if (std::strcmp(a->Name(), "weight") == 0)
            field = &point.pointWeight;
        double v;
        // Unknown attributes leave field null and unparsable text leaves the old value, so such a
        // point keeps its defaults.
        if (field && xmlread::ReadDouble(a->Value(), v)) *field = xmlread::ToFloat(v);
    }
}

} // namespace

bool LoadCurves(const char* path, CurveList& curves) {
    tinyxml2::XMLDocument doc;
    if (!xmlread::LoadDocument(path, doc)) return false;

    // The walk's state: the current curve, segment and point counter.
    Curve* curve = nullptr;
    std::optional<BezierSegment> segment;
    int pointCount = 0;

    xmlread::Walk(
        doc,
        [&](const tinyxml2::XMLNode& node) {
            const tinyxml2::XMLElement* e = node.ToElement();
            if (!e) return true;
            if (xmlread::IsNamed(*e, "curve")) {
                curves.push_back(std::make_unique<Curve>());
                curve = curves.back().get();
                if (const char* name = e->Attribute("name")) curve->curveName = name;
            } else if (xmlread::IsNamed(*e, "bezier")) {
                if (curve) {
                    // A "bezier" outside any curve opens no segment, so its points are dropped as
                    // well.
                    segment.emplace();
                    pointCount = 0;
                }
            } else if (xmlread::IsNamed(*e, "point")) {
                // Points fill P0 to P3 in document order; a fifth and later point are ignored.
                if (segment && pointCount < 4) ReadPoint(*e, segment->p[pointCount++]);
            }
            return true;
        },
        [&](const tinyxml2::XMLNode& node) {
            const tinyxml2::XMLElement* e = node.ToElement();
            // Only the close of a "bezier" that opened a segment commits it; other closes are
            // passed over.
            if (!e || !xmlread::IsNamed(*e, "bezier") || !segment) return;
            // A segment exists only once a curve does, and curves are never unset.
            curve->AppendSegment(*segment);
            segment.reset();
            pointCount = 0;
        });
    return true;
}
