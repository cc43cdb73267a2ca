// Named paths of cubic Bézier segments read from curve XML; effects move objects along them.
#pragma once

#include "gfx/Math.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct CurvePoint {
    CVector4 pointPos;
    float pointWeight = 1; // read and kept, not used by the evaluation
};

struct BezierSegment {
    CurvePoint p[4];         // P0 .. P3
    uint32_t drawSteps = 23; // line pieces drawn by Draw

    // (1 - u)³·P0 + 3u(1 - u)²·P1 + 3u²(1 - u)·P2 + u³·P3 on x, y, z; w = 1.
    CVector4 Evaluate(float u) const;
    // The drawSteps + 1 points at u = 0, 1/drawSteps, ..., 1 (only u = 0 when drawSteps is 0).
    std::vector<CVector4> StripPoints() const;
    // One line strip through StripPoints.
    void Draw() const;
};

class Curve {
  public:
    std::string curveName;
    std::vector<BezierSegment> segments;

    // Appends a segment; an earlier last segment is bent so the curve is smooth at the joint: its P3
    // becomes the new P0 (position and weight) and its P2 the mirror of the new P1 about P0.
    void AppendSegment(const BezierSegment& segment);
    // The point at parameter t: one unit per segment, wrapping around the curve in both directions.
    // A curve without segments, or a t that is not finite, gives (0, 0, 0, 1).
    CVector4 Evaluate(float t) const;
};

// The curves of one file, in document order; each owned on its own so pointers to them stay valid.
using CurveList = std::vector<std::unique_ptr<Curve>>;

// Appends one curve per "curve" element of the file to curves. False when the file cannot be loaded;
// curves is unchanged then.
bool LoadCurves(const char* path, CurveList& curves);
