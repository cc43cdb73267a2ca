// Effect kinds: delays read before they write, and the static curves at the points that define them.
#include "SynthTestUtil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

// The outputs for an impulse: 1 in the first sample, then 0.
std::vector<double> Impulse(KindRig& r, size_t n) {
    std::vector<double> out = r.Run(1);
    r.Set(0, 0);
    for (double y : r.More(n - 1)) out.push_back(y);
    return out;
}

// The output of a one-input curve for each x.
std::vector<double> Curve(const char* kind, uint32_t value, const std::vector<double>& xs,
                          const std::vector<double>& more = {}) {
    std::vector<double> inputs = {0};
    inputs.insert(inputs.end(), more.begin(), more.end());
    KindRig r(kind, inputs);
    if (r.op->UnsignedValueCount()) r.op->UnsignedValue(0) = value;
    r.g.Restart();
    std::vector<double> ys;
    for (double x : xs) {
        r.Set(0, x);
        ys.push_back(r.More(1)[0]);
    }
    return ys;
}

} // namespace

TEST(DelayTest, WholeAndFractionalAndAZeroDelayKeepsTheLast) {
    KindRig whole("Delay", {1, 100});
    const std::vector<double> out = Impulse(whole, 202);
    for (size_t i = 0; i < out.size(); ++i) EXPECT_EQ(out[i], i == 100 ? 1 : 0) << i;
    whole.Set(1, 0); // ignored: still 100
    whole.g.Restart();
    whole.Set(0, 1);
    std::vector<double> again = whole.More(1);
    whole.Set(0, 0);
    for (double y : whole.More(100)) again.push_back(y);
    EXPECT_EQ(again[100], 1);

    KindRig fractional("Delay", {1, 2.5});
    fractional.op->UnsignedValue(0) = 1;
    EXPECT_EQ(Impulse(fractional, 5), (std::vector<double>{0, 0, 0.5, 0.5, 0}));
}

TEST(FlangerTest, DryWhenUnmixedTheDelayedSignalWhenFullyMixed) {
    KindRig dry("Flanger", {1, 0, 0.5, 10, 3, 0.7});
    EXPECT_EQ(Impulse(dry, 4), (std::vector<double>{1, 0, 0, 0}));
    KindRig wet("Flanger", {1, 1, 0, 10, 0, 0}); // base delay 10, no depth, no feedback
    const std::vector<double> out = Impulse(wet, 12);
    for (size_t i = 0; i < out.size(); ++i) EXPECT_EQ(out[i], i == 10 ? 1 : 0) << i;
}

TEST(CurveTest, DistortSaturatesWithTheHardnessAsItsSmallSignalGain) {
    const std::vector<double> y = Curve("Distort", 0, {0, 1e-6, -1e-6, 1e6, -1e6}, {3});
    EXPECT_EQ(y[0], 0);
    EXPECT_NEAR(y[1], 3e-6, 1e-10);
    EXPECT_EQ(y[2], -y[1]);
    EXPECT_NEAR(y[3], 1, 1e-5);
    EXPECT_NEAR(y[4], -1, 1e-5);
}

TEST(CurveTest, ShaperCurves) {
    const double c = 0.686306 * 0.5, h = std::exp(-0.75 * std::sqrt(0.5));
    const struct {
        uint32_t curve;
        double at1, atHalf;
    } cases[] = {
        {0, 1, 0.75 - 0.0625},
        {1, 1, 0.125},
        {2, std::sin(1.0), std::sin(0.5)},
        {3, 0.686306 - 0.15 * 0.686306 * 0.686306 + 0.15 * std::pow(0.686306, 3), c - 0.15 * c * c + 0.15 * c * c * c},
        {4,
         (std::exp(0.686306) - std::exp(-0.686306 * (1 + std::exp(-0.75)))) / (std::exp(0.686306) + std::exp(-0.686306)),
         (std::exp(c) - std::exp(-c * (1 + h))) / (std::exp(c) + std::exp(-c))},
        {7, 1, 0.5},
    };
    for (const auto& k : cases) {
        const std::vector<double> y = Curve("Shaper", k.curve, {1, 0.5});
        EXPECT_DOUBLE_EQ(y[0], k.at1) << k.curve;
        EXPECT_DOUBLE_EQ(y[1], k.atHalf) << k.curve;
    }
}

TEST(CurveTest, ClipClampsOrFoldsBetweenItsBoundsInEitherOrder) {
    const double inf = std::numeric_limits<double>::infinity(), nan = std::nan("");
    const std::vector<double> xs = {0.5, 1.5, 3, -1.5, -7, inf, nan};
    EXPECT_EQ(Curve("Clip", 0, xs, {1, -1}), (std::vector<double>{0.5, 1, 1, -1, -1, 0, 0}));
    EXPECT_EQ(Curve("Clip", 1, xs, {-1, 1}), (std::vector<double>{0.5, 0.5, -1, -0.5, 1, 0, 0}));
    EXPECT_EQ(Curve("Clip", 1, {5, -5}, {2, 2}), (std::vector<double>{2, 2})) << "no room: the bound";
}

TEST(CurveTest, ReducerQuantizesTowardZero) {
    const std::vector<double> y = Curve("Reducer", 0, {0.75, -0.75, 0.75}, {0.5});
    EXPECT_EQ(y[0], 0.5);
    EXPECT_EQ(y[1], -0.5);
    EXPECT_EQ(Curve("Reducer", 0, {0.37}, {0}), (std::vector<double>{0.37})) << "step 0: unchanged";
}

TEST(CompressTest, RatioZeroDelaysByOneAndAboveTheThresholdTheGainFalls) {
    KindRig plain("Compress", {0, 0.1, 0, 5, 50});
    plain.g.Restart();
    std::vector<double> in, out;
    for (int i = 0; i < 50; ++i) {
        in.push_back(std::sin(i * 0.3));
        plain.Set(0, in.back());
        out.push_back(plain.More(1)[0]);
    }
    EXPECT_EQ(out[0], 0);
    for (size_t i = 1; i < in.size(); ++i) EXPECT_EQ(out[i], in[i - 1]) << i;

    // A constant 1: the level settles at sqrt(1/9), and the gain at 1 − (level − threshold) × ratio.
    KindRig squeezed("Compress", {1, 0.1, 1, 5, 50});
    const double level = std::sqrt((1 + 1e-7) / 9);
    EXPECT_NEAR(squeezed.Run(2000).back(), 1 - (level - 0.1), 1e-9);
    EXPECT_NEAR(squeezed.op->Output(1), level, 1e-9);
}

TEST(ReverbTest, SizeSetsTheDelaysAndTheDecayTimeTheTail) {
    // Size 1000: the lines are 2002, 3003, 5005 (allpass) and 2002, 3003, 5005, 7007 (comb) long; the
    // impulse leaves the three allpasses as (−0.7)³ at once, and nothing comes back before 2002.
    // Without diffusion (gain and feedback 0) the allpass lines are plain delays and only the combs ring.
    const auto response = [](double time, double diffusion = 0.7) {
        KindRig r("Reverb", {1, 1000, time, diffusion, diffusion});
        std::vector<double> out = r.Run(1);
        r.Set(0, 0);
        for (double y : r.More(88200)) out.push_back(y);
        return out;
    };
    const auto energy = [](const std::vector<double>& out, int from, int to) {
        double e = 0;
        for (int i = from; i < to; ++i) e += out[i] * out[i];
        return e;
    };
    const std::vector<double> out = response(44100);
    EXPECT_NEAR(out[0], -0.343, 1e-12);
    for (int i = 1; i < 2002; ++i) ASSERT_EQ(out[i], 0) << i;
    EXPECT_NE(out[2002], 0);
    EXPECT_LT(energy(out, 80000, 88200), energy(out, 0, 8000) / 100) << "the tail dies away";
    const std::vector<double> longer = response(44100, 0), shorter = response(11025, 0);
    EXPECT_LT(energy(longer, 60000, 68000), energy(longer, 20000, 28000) / 1000) << "60 dB per decay time";
    EXPECT_LT(energy(shorter, 20000, 28000), energy(longer, 20000, 28000) / 1000) << "a shorter decay time";

    KindRig r("Reverb", {1, 1000, 44100});
    r.Run(100);
    r.Set(0, 0);
    r.op->Connect(5, r.g.Constant(1)); // reset: the lines are cleared
    for (double y : r.More(10)) EXPECT_EQ(y, 0);
}

TEST(PhaserTest, StagesTurnThePhaseNotTheLevel) {
    // Without feedback and with the stages alone (mix 1) the chain is an allpass: an impulse keeps
    // its energy.
    KindRig chain("Phaser", {1, 1, 0, 4, 300, 0, 0});
    std::vector<double> out = chain.Run(1);
    chain.Set(0, 0);
    for (double y : chain.More(4000)) out.push_back(y);
    double energy = 0;
    for (double y : out) energy += y * y;
    EXPECT_NEAR(energy, 1, 1e-6);
    // Zero stages: the signal as it is, whatever the mix.
    KindRig none("Phaser", {0.25, 0.5, 0, 0, 300, 0, 0});
    EXPECT_EQ(none.Run(3), (std::vector<double>{0.25, 0.25, 0.25}));
    // A stage count beyond the most is clamped, not allocated.
    KindRig huge("Phaser", {1, 1, 0, 1e12, 300, 0, 0});
    EXPECT_TRUE(std::isfinite(huge.Run(2).back()));
}

TEST(BufferTest, PairsWriteStoreAddOrMultiplyAndTheReadWraps) {
    // Size 8; one pair writes 5 at index 3; the read runs before the writes of the same sample.
    KindRig r("Buffer", {3, 8, kNone, 5, 3});
    EXPECT_EQ(r.Run(2), (std::vector<double>{0, 5}));
    r.Set(0, 11); // 11 mod 8
    EXPECT_EQ(r.More(1)[0], 5);
    r.Set(0, -5); // raised by 8
    EXPECT_EQ(r.More(1)[0], 5);

    KindRig add("Buffer", {3, 8, kNone, 2, 3});
    add.op->UnsignedValue(1) = 1; // pair 0 adds
    EXPECT_EQ(add.Run(4), (std::vector<double>{0, 2, 4, 6}));
    KindRig times("Buffer", {3, 8, kNone, 2, 3});
    times.op->UnsignedValue(1) = 2; // pair 0 multiplies: the slot stays 0
    EXPECT_EQ(times.Run(3), (std::vector<double>{0, 0, 0}));

    KindRig between("Buffer", {2.5, 8, kNone, 4, 3});
    between.op->UnsignedValue(0) = 1; // interpolated: half of slot 2 and half of slot 3
    EXPECT_EQ(between.Run(2), (std::vector<double>{0, 2}));

    KindRig negative("Buffer", {0, 8, kNone, 9, -8}); // round(−8) mod 8 is −0: slot 0
    EXPECT_EQ(negative.Run(2), (std::vector<double>{0, 9}));
    KindRig skipped("Buffer", {7, 8, kNone, 9, -1}); // a negative place is skipped
    EXPECT_EQ(skipped.Run(2), (std::vector<double>{0, 0}));
}

TEST(BufferTest, HugeOrBrokenSizesAreHeldNotAllocatedWithoutBound) {
    for (double size : {1e12, -1e300, std::nan(""), 0.0}) {
        KindRig r("Buffer", {5, size, kNone, 1, 5});
        for (double y : r.Run(3)) EXPECT_TRUE(std::isfinite(y)) << size;
    }
}
