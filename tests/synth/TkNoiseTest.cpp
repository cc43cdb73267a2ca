// The noise generator: the combined generator against a 64-bit reference, determinism from the seed,
// ranges of white and pink noise, smoothing.
#include "synth/tk/TkNoise.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

namespace {

// The same two generators computed directly with 64-bit products (valid for non-negative states).
// The second generator starts at its own modulus, so it falls to 0 at the first step and stays there;
// the reference shows the same.
struct Reference {
    int64_t a, b;
    double Uniform() {
        a = 40014 * a % 2147483563;
        b = 40692 * b % 2147483399;
        int64_t z = a - b;
        if (z <= 0) z += 2147483562;
        return static_cast<double>(z) * 4.65661305956e-10;
    }
};

TEST(TkNoise, DefaultSeedAndRestartState) {
    COpTkNoise n;
    EXPECT_EQ(n.seed, 40692);
    EXPECT_EQ(n.state1, 40692);
    EXPECT_EQ(n.state2, 2147483399);
    EXPECT_EQ(n.y, 0.48846372010208033);
    EXPECT_EQ(n.s1, 0.18360870185628544);
    EXPECT_EQ(n.s2, 0.7099011097743606);
    EXPECT_EQ(n.s3, 0.5050901862937007);
}

TEST(TkNoise, UniformMatchesTheDirectModularProducts) {
    const int32_t seeds[] = {1, 40692, 12345, 2147483562, 1000000007};
    for (int32_t seed : seeds) {
        COpTkNoise n;
        n.seed = seed;
        n.Restart();
        Reference r{seed, 2147483399};
        for (int i = 0; i < 10000; ++i) {
            const double u = n.Uniform();
            ASSERT_EQ(u, r.Uniform()) << "seed " << seed << " step " << i;
            ASSERT_EQ(n.state1, r.a);
            ASSERT_EQ(n.state2, r.b);
        }
    }
}

TEST(TkNoise, SameSeedSameSequenceAndRestartRepeats) {
    COpTkNoise a, b;
    a.seed = b.seed = 777;
    a.Restart();
    b.Restart();
    double first[64];
    for (double& v : first) {
        v = a.Next();
        EXPECT_EQ(v, b.Next());
    }
    a.Restart();
    for (double v : first) EXPECT_EQ(a.Next(), v);

    COpTkNoise c;
    c.seed = 778;
    c.Restart();
    int same = 0;
    for (double v : first) same += c.Next() == v;
    EXPECT_LT(same, 2);
}

struct RangeCase {
    int32_t seed;
    int32_t colour;
    double smoothing;
    double lo, hi;         // bounds every value must keep
    double meanLo, meanHi; // bounds of the mean over the run
};

TEST(TkNoise, ValuesStayInRange) {
    const RangeCase cases[] = {
        {40692, 0, 0, -1, 1, -0.02, 0.02},
        {-5, 0, 0, -1, 1, -0.02, 0.02}, // a negative seed is folded in by the first step
        {-2147483647 - 1, 0, 0, -1, 1, -0.02, 0.02},
        {40692, 0, 0.9, -1, 1, -0.05, 0.05},
        // Pink shaping: (s1 * 0.021 + s2 * 0.071 + s3 * 0.689) * 3.3 - 0.781 lies in -0.781 .. 1.796.
        {40692, 1, 0, -2.5619, 2.5924, -0.5, 0.5},
    };
    for (const RangeCase& c : cases) {
        COpTkNoise n;
        n.seed = c.seed;
        n.colour = c.colour;
        n.SetSmoothing(c.smoothing);
        n.Restart();
        double sum = 0;
        const int count = 100000;
        for (int i = 0; i < count; ++i) {
            const double v = n.Next();
            ASSERT_GT(v, c.lo) << "seed " << c.seed << " colour " << c.colour;
            ASSERT_LT(v, c.hi) << "seed " << c.seed << " colour " << c.colour;
            sum += v;
        }
        EXPECT_GT(sum / count, c.meanLo) << "seed " << c.seed;
        EXPECT_LT(sum / count, c.meanHi) << "seed " << c.seed;
    }
}

// Lag-1 correlation of n values: white noise has none, smoothing and pink shaping add some.
double Lag1(COpTkNoise& n, int count) {
    double prev = n.Next(), sxy = 0, sxx = 0, sum = prev;
    for (int i = 1; i < count; ++i) {
        const double v = n.Next();
        sum += v;
        sxy += v * prev;
        sxx += v * v;
        prev = v;
    }
    const double mean = sum / count;
    return (sxy / (count - 1) - mean * mean) / (sxx / (count - 1) - mean * mean);
}

TEST(TkNoise, SmoothingAndPinkShapingCorrelateNeighbours) {
    COpTkNoise white, smooth, pink;
    smooth.SetSmoothing(0.8);
    pink.colour = 1;
    EXPECT_LT(std::fabs(Lag1(white, 50000)), 0.02);
    EXPECT_NEAR(Lag1(smooth, 50000), 0.8, 0.03); // a one-pole smoother of factor k has lag-1 r = k
    EXPECT_GT(Lag1(pink, 50000), 0.3);
}

TEST(TkNoise, SmoothingIsClamped) {
    COpTkNoise n;
    n.SetSmoothing(2);
    EXPECT_EQ(n.k, 1.0);
    // k = 1 holds y, so the output stays at 2 y - 1 of the restart state.
    for (int i = 0; i < 10; ++i) EXPECT_EQ(n.Next(), 2 * 0.48846372010208033 - 1);
    n.SetSmoothing(-3);
    EXPECT_EQ(n.k, 0.0);
    n.SetSmoothing(0.25);
    EXPECT_EQ(n.k, 0.25);
}

} // namespace
