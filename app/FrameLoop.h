// The arithmetic of one frame: fixed logic ticks, the composite geometry and the look history.
#pragma once

#include "gfx/Math.h"

#include <algorithm>

constexpr double kTickSeconds = 1.0 / 60.0;
constexpr double kSleepThreshold = kTickSeconds / 2.0; // less than half a tick left: sleep 5 ms
constexpr int kSceneWidth = 256, kSceneHeight = 128;

// Adds frameTime to the accumulator and runs tick() for every whole 1/60 s in it (no limit per frame).
// Returns true when less than half a tick is left, that is when the frame should sleep 5 ms.
template <class Tick> bool RunTicks(double& accumulator, double frameTime, Tick&& tick) {
    if (accumulator < 0) accumulator = 0;
    accumulator += frameTime;
    while (accumulator >= kTickSeconds) {
        accumulator -= kTickSeconds;
        tick();
    }
    return accumulator < kSleepThreshold;
}

// Where the 256 x 128 scene goes in a W x H window: enlarged by the whole factor g and centred.
struct CompositeGeometry {
    int g = 1;  // enlargement
    int ox = 0; // border left and right
    int oy = 0; // border top and bottom
};

// The factor is the largest that fits both ways, and at least 1, so that a very wide display does
// not crop the scene and a tiny window still shows it.
inline CompositeGeometry ComputeComposite(int W, int H) {
    CompositeGeometry c;
    c.g = std::max(1, std::min(W / kSceneWidth, H / kSceneHeight));
    c.ox = (W - kSceneWidth * c.g) / 2;
    c.oy = (H - kSceneHeight * c.g) / 2;
    return c;
}

// The scene pixel (sx, sy) under the window point (x, y): the border is taken off before dividing by
// the factor. False, with sx and sy untouched, over the border or outside the window.
inline bool ScenePixel(const CompositeGeometry& c, int x, int y, int& sx, int& sy) {
    const int dx = x - c.ox, dy = y - c.oy;
    if (dx < 0 || dy < 0 || dx >= kSceneWidth * c.g || dy >= kSceneHeight * c.g) return false;
    sx = dx / c.g;
    sy = dy / c.g;
    return true;
}

// Ring of the last 12 pointer movements with their running sum; mouse look turns by the average.
class CLookHistory {
  public:
    static constexpr int kSize = 12;
    void Push(const CVector4& delta) {
        sum = sum - entries[index];
        sum = sum + delta;
        entries[index] = delta;
        index = (index + 1) % kSize;
    }
    void Reset() {
        for (CVector4& e : entries) e = CVector4(0, 0, 0, 0);
        sum = CVector4(0, 0, 0, 0);
        index = 0;
    }
    CVector4 Average() const { return sum * (1.0f / kSize); }

  private:
    CVector4 entries[kSize] = {};
    CVector4 sum{0, 0, 0, 0};
    int index = 0;
};
