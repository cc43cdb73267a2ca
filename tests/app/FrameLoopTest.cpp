// Tick accumulator, frame statistics, clock arithmetic, composite geometry and the look history.
#include "app/FrameLoop.h"
#include "gfx/Clock.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct FrameResult {
    int ticks;
    bool sleeps;
};

// Feeds each frame time to RunTicks through one shared accumulator. For each frame it records how
// many tick callbacks ran and the sleep decision.
std::vector<FrameResult> RunFrames(double& acc, const std::vector<double>& frames) {
    std::vector<FrameResult> out;
    for (double dt : frames) {
        int ticks = 0;
        const bool sleeps = RunTicks(acc, dt, [&] { ++ticks; });
        out.push_back({ticks, sleeps});
    }
    return out;
}

} // namespace

TEST(FrameLoop, TicksAndSleepsPerFrame) {
    struct Case {
        const char* name;
        std::vector<double> frames;
        std::vector<FrameResult> expected;
    };
    // A tick is 1/60 s (about 0.0167). 0.05 s runs 3 ticks. 0.01 s runs none and leaves more than
    // half a tick, then 0.02 s runs one and leaves 0.0033 s. 1.001 s runs 60 ticks. 0.03 s runs
    // one and leaves 0.0133 s, above the half tick of 0.0083.
    const Case cases[] = {
        {"a 0.05 s frame runs three ticks", {0.05}, {{3, true}}},
        {"short frames accumulate", {0.01, 0.01}, {{0, false}, {1, true}}},
        {"a stall runs all its ticks at once", {1.001}, {{60, true}}},
        {"exactly one tick", {1.0 / 60.0}, {{1, true}}},
        {"a zero frame after a reset runs nothing", {0.0}, {{0, true}}},
        {"more than half a tick left: no sleep", {0.03}, {{1, false}}},
    };
    for (const Case& c : cases) {
        // Each case starts from an empty accumulator, so no leftover carries into the next.
        double acc = 0;
        const auto got = RunFrames(acc, c.frames);
        ASSERT_EQ(got.size(), c.expected.size()) << c.name;
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].ticks, c.expected[i].ticks) << c.name << " frame " << i;
            EXPECT_EQ(got[i].sleeps, c.expected[i].sleeps) << c.name << " frame " << i;
        }
    }
}

TEST(FrameLoop, NegativeAccumulatorStartsFromZero) {
    // A negative accumulator counts as zero before the frame is added, so one tick's worth of time
    // still runs exactly one tick.
    double acc = -5.0;
    int ticks = 0;
    RunTicks(acc, 1.0 / 60.0, [&] { ++ticks; });
    EXPECT_EQ(ticks, 1);
}

TEST(FrameStats, TickFlagsComeFromTheCountBeforeTheIncrement) {
    struct Case {
        uint32_t before;
        bool every8, every16;
    };
    // The flags follow the count before the increment. 8 and 24 are multiples of 8 but not 16; 0
    // and 16 set both flags; 3 sets neither.
    for (const Case& c : {Case{0, true, true}, Case{8, true, false}, Case{16, true, true},
                          Case{3, false, false}, Case{24, true, false}}) {
        TickCount = c.before;
        CountTick();
        EXPECT_EQ(TickEvery8, c.every8) << c.before;
        EXPECT_EQ(TickEvery16, c.every16) << c.before;
        EXPECT_EQ(TickCount, c.before + 1);
    }
}

// After frames of 0.25 and 0.5: FrameTime is the last, PrevFrameTime the one before, TotalTime the
// sum 0.75, and FrameTimeSquared 0.5² = 0.25.
TEST(FrameStats, CountFrameAndResetClock) {
    ResetClock();
    CountFrame(0.25);
    CountFrame(0.5);
    EXPECT_EQ(FrameCount, 2u);
    EXPECT_DOUBLE_EQ(FrameTime, 0.5);
    EXPECT_DOUBLE_EQ(PrevFrameTime, 0.25);
    EXPECT_DOUBLE_EQ(TotalTime, 0.75);
    EXPECT_DOUBLE_EQ(FrameTimeSquared, 0.25);
    EXPECT_FLOAT_EQ(TotalTimeF, 0.75f);
    EXPECT_FLOAT_EQ(FrameTimeF, 0.5f);
    // Setting TickCount by hand checks that ResetClock clears the tick counter as well as the
    // frame figures.
    TickCount = 7;
    ResetClock();
    EXPECT_EQ(FrameCount, 0u);
    EXPECT_EQ(TickCount, 0u);
    EXPECT_EQ(TotalTime, 0.0);
    EXPECT_EQ(FrameTime, 0.0);
    EXPECT_EQ(PrevFrameTime, 0.0);
    EXPECT_EQ(FrameTimeSquared, 0.0);
    EXPECT_EQ(TotalTimeF, 0.0f);
    // Elapsed time is measured from the reset just made, so it reads small and non-negative.
    EXPECT_GE(ElapsedSeconds(), 0.0);
    EXPECT_LT(ElapsedSeconds(), 60.0);
}

TEST(Clock, ElapsedArithmetic) {
    GameClock counter;
    counter.highResolution = true;
    counter.secondsPerCount = 1e-9;
    counter.counterStamp = 5'000'000'000LL;
    // The arguments are the clock, a counter reading and a millisecond reading. With 1 ns per
    // count, 7.5e9 − 5e9 counts is 2.5 s.
    EXPECT_DOUBLE_EQ(clockdetail::ElapsedFrom(counter, 7'500'000'000LL, 0), 2.5);

    GameClock millis;
    millis.highResolution = false;
    millis.millisStamp = 0xFFFFFF00u;
    // The unsigned difference survives one wrap of the 32-bit timer: 0x100 + 0x100 ms.
    EXPECT_DOUBLE_EQ(clockdetail::ElapsedFrom(millis, 0, 0x100u), 0.512);
}

// The reading the hook returns; as a global, it can be read by the capture-less lambda.
int64_t gHandCounter = 0;

TEST(Clock, ACounterSetByHandDrivesElapsedTime) {
    // The hand-set counter is read in units of secondsPerCount, so the test runs only on a
    // high-resolution clock.
    if (!gGameClock.highResolution) GTEST_SKIP() << "no monotonic counter";
    SetClockCounter([] { return gHandCounter; });
    gHandCounter = 1000;
    // ResetClock stamps the hook's current reading of 1000, and elapsed time is counted from
    // there.
    ResetClock();
    // Advancing by 0.25 s worth of counts must read back as 0.25 s.
    gHandCounter += static_cast<int64_t>(0.25 / gGameClock.secondsPerCount);
    EXPECT_NEAR(ElapsedSeconds(), 0.25, 1e-9);
    SetClockCounter(nullptr);
    EXPECT_GT(ElapsedSeconds(), 1.0) << "back on the system counter, far from the hand-set stamp";
}

TEST(Composite, WholeFactorAndBorders) {
    struct Case {
        int W, H, g, ox, oy;
    };
    // The scene is 256 × 128. g is the largest whole factor that fits both sides, with a minimum
    // of 1, and the borders centre the scene. For 1920 × 1080, g = min(7, 8) = 7, the scene is
    // 1792 × 896, ox = (1920 − 1792)/2 = 64 and oy = (1080 − 896)/2 = 92. For 200 × 100, ox = (200
    // − 256)/2 = −28.
    const Case cases[] = {
        {512, 256, 2, 0, 0},       // the window: factor 2, no border
        {1920, 1080, 7, 64, 92},   // 1792 x 896 in the middle
        {1280, 1024, 5, 0, 192},   // limited by the width
        {3440, 1440, 11, 312, 16}, // a very wide display is limited by its height
        {200, 100, 1, -28, -14},   // smaller than the scene: never a factor of 0
    };
    for (const Case& c : cases) {
        const CompositeGeometry geo = ComputeComposite(c.W, c.H);
        EXPECT_EQ(geo.g, c.g) << c.W << "x" << c.H;
        EXPECT_EQ(geo.ox, c.ox) << c.W << "x" << c.H;
        EXPECT_EQ(geo.oy, c.oy) << c.W << "x" << c.H;
    }
}

TEST(CompositeGeometry, ScenePixelTakesOffTheBorder) {
    // 1024 x 768: factor 4, the scene 1024 x 512 with 128-pixel borders above and below.
    const CompositeGeometry c = ComputeComposite(1024, 768);
    struct Case {
        int x, y;
        bool inScene;
        int sx, sy;
    };
    // Scene coordinates are (x − ox)/g and (y − oy)/g, with g = 4, ox = 0 and oy = 128. So (1023,
    // 639) gives (255, 127), and rows 128 … 639 are the scene.
    const Case cases[] = {
        {512, 384, true, 128, 64},   // the window's centre is the scene's
        {0, 128, true, 0, 0},        // the scene's first pixel
        {1023, 639, true, 255, 127}, // its last
        {3, 131, true, 0, 0},        // a scene pixel is g x g window pixels
        {512, 127, false, -1, -1},   // the top border
        {512, 640, false, -1, -1},   // the bottom border
        {-1, 300, false, -1, -1},    // left of the window
        {1024, 300, false, -1, -1},  // right of it
    };
    for (const Case& k : cases) {
        // The out-of-scene cases expect the −1 these start with.
        int sx = -1, sy = -1;
        EXPECT_EQ(ScenePixel(c, k.x, k.y, sx, sy), k.inScene) << k.x << "," << k.y;
        EXPECT_EQ(sx, k.sx) << k.x << "," << k.y;
        EXPECT_EQ(sy, k.sy) << k.x << "," << k.y;
    }
}

TEST(LookHistory, AveragesTheLastTwelveMovements) {
    CLookHistory h;
    h.Reset();
    // The average always divides by 12, however few pushes there were: (200, −24) alone gives
    // 200/12 and −2.
    h.Push(CVector4(200, -24, 0, 1));
    EXPECT_FLOAT_EQ(h.Average().x, 200.0f / 12.0f);
    EXPECT_FLOAT_EQ(h.Average().y, -2.0f);
    for (int i = 0; i < 11; ++i) h.Push(CVector4(0, 0, 0, 1));
    EXPECT_FLOAT_EQ(h.Average().x, 200.0f / 12.0f); // still inside the ring
    h.Push(CVector4(12, 0, 0, 1));                  // the 13th push drops the first
    // The ring keeps 12 entries. The 13th push overwrites the 200, leaving only the 12 in it, so x
    // = 12/12 = 1.
    EXPECT_FLOAT_EQ(h.Average().x, 1.0f);
    EXPECT_FLOAT_EQ(h.Average().y, 0.0f);
    // Reset empties the ring, so both averages are exactly zero.
    h.Reset();
    EXPECT_EQ(h.Average().x, 0.0f);
    EXPECT_EQ(h.Average().y, 0.0f);
}
