// Effect kinds: delays read before they write, and the static curves at the points that define them.
#include "SynthTestUtil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <utility>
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

namespace {

// A chorus fed by an impulse, with one tap per entry of `taps` (line length `length`).
std::unique_ptr<KindRig> ChorusRig(double length, const std::vector<double>& taps, uint32_t interpolation) {
    auto r = std::make_unique<KindRig>("Chorus", std::vector<double>{1, kNone, length});
    const auto n = static_cast<uint32_t>(taps.size());
    r->op->ResizeInputs(3 + n);
    r->op->ResizeOutputs(1 + n);
    r->inputs.resize(r->op->InputCount());
    for (uint32_t k = 0; k < n; ++k) {
        r->inputs[3 + k] = r->g.Constant(taps[k]);
        r->op->Connect(3 + k, r->inputs[3 + k]);
    }
    r->op->UnsignedValue(0) = interpolation;
    return r;
}

// Each output's values over n samples of an impulse (restarted first).
std::vector<std::vector<double>> Outputs(KindRig& r, size_t n) {
    std::vector<std::vector<double>> out(r.op->OutputCount());
    r.g.Restart();
    for (size_t i = 0; i < n; ++i) {
        r.Set(0, i == 0 ? 1 : 0);
        r.g.Step(r.op);
        for (uint32_t o = 0; o < out.size(); ++o) out[o].push_back(r.op->Output(o));
    }
    return out;
}

// The impulse response expected from a tap: the given values at the given samples, 0 elsewhere.
std::vector<double> Expected(size_t n, const std::vector<std::pair<size_t, double>>& at) {
    std::vector<double> e(n, 0.0);
    for (const auto& [i, v] : at) e[i] = v;
    return e;
}

} // namespace

TEST(ChorusTest, WholeTapsReadTheirOffsetBackAndClampToTheLine) {
    // L = 10: taps 0.5, 1, 3 (beyond the line: its length), 0 (the last write) and −0.3 (absolute).
    auto r = ChorusRig(10, {0.5, 1, 3, 0, -0.3}, 0);
    const size_t n = 40;
    const size_t delays[] = {5, 10, 10, 1, 3};
    // The second run starts from a line that Prepare fitted to the length: the same response.
    for (int run = 0; run < 2; ++run) {
        const auto out = Outputs(*r, n);
        EXPECT_EQ(out[0], std::vector<double>(n, 5.0)) << "tap count";
        for (size_t k = 0; k < std::size(delays); ++k)
            EXPECT_EQ(out[1 + k], Expected(n, {{delays[k], 1.0}})) << "tap " << k << " run " << run;
    }
}

TEST(ChorusTest, FractionalTapsInterpolateAndClampToTheLinesLengthAndFraction) {
    // L = 10.5: offsets 5.25, 10.5, 21 (beyond: 10.5) and 1.05.
    auto r = ChorusRig(10.5, {0.5, 1, 2, 0.1}, 1);
    const size_t n = 40;
    const std::vector<std::vector<std::pair<size_t, double>>> expected = {
        {{5, 0.75}, {6, 0.25}},
        {{10, 0.5}, {11, 0.5}},
        {{10, 0.5}, {11, 0.5}},
        {{1, 0.95}, {2, 0.05}},
    };
    for (int run = 0; run < 2; ++run) {
        const auto out = Outputs(*r, n);
        for (size_t k = 0; k < expected.size(); ++k) {
            const std::vector<double> e = Expected(n, expected[k]);
            for (size_t i = 0; i < n; ++i)
                EXPECT_NEAR(out[1 + k][i], e[i], 1e-12) << "tap " << k << " sample " << i << " run " << run;
        }
    }
}

TEST(ChorusTest, ResetClearsTheLine) {
    KindRig r("Chorus", {1, 0, 10, 0.5}); // constant 1, tap at 5 samples
    const std::vector<double> filled = r.Run(8, 1);
    EXPECT_EQ(filled, (std::vector<double>{0, 0, 0, 0, 0, 1, 1, 1}));
    r.Set(1, 1);
    EXPECT_EQ(r.More(3, 1), (std::vector<double>{0, 0, 0}));
    r.Set(1, 0); // the last cleared sample wrote 1: it comes back 5 samples later
    EXPECT_EQ(r.More(5, 1), (std::vector<double>{0, 0, 0, 0, 1}));
}

TEST(ChorusTest, BrokenLengthsAndTapsStayInsideTheLine) {
    const double inf = std::numeric_limits<double>::infinity(), nan = std::nan("");
    for (uint32_t mode : {0u, 1u}) {
        for (double length : {1e12, -3.0, nan, 0.0, 0.4}) {
            auto r = ChorusRig(length, {nan, inf, -1e300, 0.5, 1e9}, mode);
            const auto out = Outputs(*r, 8);
            for (size_t o = 1; o < out.size(); ++o)
                for (double y : out[o])
                    EXPECT_TRUE(y >= 0 && y <= 1) << "mode " << mode << " length " << length;
        }
    }
    // Fewer outputs than taps: the taps without an output are not written.
    auto r = ChorusRig(10, {0.5, 1}, 0);
    r->op->ResizeOutputs(2);
    const auto out = Outputs(*r, 12);
    EXPECT_EQ(out[1], Expected(12, {{5, 1.0}}));
    EXPECT_EQ(out[0], std::vector<double>(12, 2.0));
    // Fewer inputs than the length: no taps, and the missing inputs are not read.
    auto few = ChorusRig(10, {}, 0);
    few->op->ResizeInputs(2);
    EXPECT_EQ(Outputs(*few, 3)[0], std::vector<double>(3, 0.0));
}

namespace {

enum { GATE_SIGNAL, GATE_GAIN, GATE_LEVEL, GATE_OPEN, GATE_CLOSE };

// The gate's outputs over the signal `xs` (restarted first): out[output][sample].
std::vector<std::vector<double>> GateRun(KindRig& r, const std::vector<double>& xs) {
    std::vector<std::vector<double>> out(5);
    r.g.Restart();
    for (double x : xs) {
        r.Set(0, x);
        r.g.Step(r.op);
        for (uint32_t o = 0; o < 5; ++o) out[o].push_back(r.op->Output(o));
    }
    return out;
}

// The samples at which `v` is not 0.
std::vector<size_t> Pulses(const std::vector<double>& v) {
    std::vector<size_t> at;
    for (size_t i = 0; i < v.size(); ++i)
        if (v[i] != 0) at.push_back(i);
    return at;
}

} // namespace

TEST(GateTest, ThresholdZeroOpensInTheFirstSampleAndStaysOpen) {
    // Even silence has a level of 0, which reaches a threshold of 0.
    for (double x : {0.0, 0.5}) {
        KindRig r("Gate", {x, 0, 4, 4, 1, 1, 1});
        const auto out = GateRun(r, std::vector<double>(30, x));
        EXPECT_EQ(Pulses(out[GATE_OPEN]), (std::vector<size_t>{0})) << x;
        EXPECT_TRUE(Pulses(out[GATE_CLOSE]).empty()) << x;
        EXPECT_EQ(out[GATE_GAIN][0], 0);
        EXPECT_EQ(out[GATE_GAIN][4], 1) << "the gain reaches 1 after the attack";
        for (size_t i = 4; i < 30; ++i) EXPECT_EQ(out[GATE_GAIN][i], 1) << i;
        EXPECT_EQ(out[GATE_SIGNAL].back(), x) << "open: the signal passes";
    }
}

TEST(GateTest, ASignalBelowTheThresholdStaysClosed) {
    // Window 3: the level is sqrt(sum of the last three squares / 4).
    KindRig r("Gate", {0.1, 0.5, 4, 4, 1, 1, 3});
    const auto out = GateRun(r, std::vector<double>(20, 0.1));
    EXPECT_TRUE(Pulses(out[GATE_OPEN]).empty());
    EXPECT_TRUE(Pulses(out[GATE_CLOSE]).empty());
    EXPECT_TRUE(Pulses(out[GATE_GAIN]).empty());
    EXPECT_TRUE(Pulses(out[GATE_SIGNAL]).empty());
    EXPECT_NEAR(out[GATE_LEVEL][0], std::sqrt(0.01 / 4), 1e-12);
    EXPECT_NEAR(out[GATE_LEVEL][1], std::sqrt(0.02 / 4), 1e-12);
    for (size_t i = 2; i < 20; ++i) EXPECT_NEAR(out[GATE_LEVEL][i], std::sqrt(0.03 / 4), 1e-12) << i;
}

TEST(GateTest, AttackAndReleaseCurvesRunToOneAndToZero) {
    // A burst of 20 samples, then silence: window 1, threshold 0.1, attack 5 (curvature 2), release 8
    // (curvature 3).
    const double attackCurve = 2, releaseCurve = 3;
    const uint32_t attack = 5, release = 8;
    KindRig r("Gate", {0, 0.1, attack, release, attackCurve, releaseCurve, 1});
    std::vector<double> xs(20, 1.0);
    xs.resize(40, 0.0);
    const auto out = GateRun(r, xs);
    const std::vector<double>& gain = out[GATE_GAIN];
    EXPECT_EQ(Pulses(out[GATE_OPEN]), (std::vector<size_t>{0}));
    EXPECT_EQ(Pulses(out[GATE_CLOSE]), (std::vector<size_t>{20}));

    // The exponential curves: step j of n is (b^(j−1) − 1) / (b^(n−1) − 1) of the way, b = e^(c/n); the
    // gain output shows the step made in the sample before.
    const auto curve = [](uint32_t j, uint32_t n, double c) {
        const double b = std::exp(c / n);
        return (std::pow(b, j - 1.0) - 1) / (std::pow(b, n - 1.0) - 1);
    };
    EXPECT_EQ(gain[0], 0);
    for (uint32_t j = 1; j <= attack; ++j) EXPECT_NEAR(gain[j], curve(j, attack, attackCurve), 1e-12) << j;
    EXPECT_EQ(gain[attack], 1);
    for (size_t i = attack; i <= 20; ++i) EXPECT_EQ(gain[i], 1) << i;
    for (uint32_t j = 1; j <= release; ++j)
        EXPECT_NEAR(gain[20 + j], 1 - curve(j, release, releaseCurve), 1e-12) << j;
    EXPECT_EQ(gain[20 + release], 0);
    for (size_t i = 20 + release; i < gain.size(); ++i) EXPECT_EQ(gain[i], 0) << i;
    // The gated signal is the window's output (the previous input) times the gain.
    for (size_t i = 1; i < xs.size(); ++i) EXPECT_EQ(out[GATE_SIGNAL][i], xs[i - 1] * gain[i]) << i;
}

TEST(GateTest, ReopeningWhileClosingStartsFromTheGainReached) {
    KindRig r("Gate", {0, 0.1, 5, 8, 1, 1, 1});
    std::vector<double> xs(20, 1.0);
    xs.resize(24, 0.0);
    xs.resize(40, 1.0);
    const auto out = GateRun(r, xs);
    const std::vector<double>& gain = out[GATE_GAIN];
    EXPECT_EQ(Pulses(out[GATE_OPEN]), (std::vector<size_t>{0, 24}));
    EXPECT_EQ(Pulses(out[GATE_CLOSE]), (std::vector<size_t>{20}));
    EXPECT_GT(gain[24], 0);
    EXPECT_LT(gain[24], 1);
    EXPECT_EQ(gain[25], gain[24]) << "the opening starts where the closing was";
    for (size_t i = 26; i < 30; ++i) EXPECT_GT(gain[i], gain[i - 1]) << i;
    EXPECT_EQ(gain[29], 1);
}

TEST(GateTest, ANewWindowStartsEmpty) {
    // A constant 1 over a window of 4: level sqrt(4/5). A window of 2 then holds nothing of the old one.
    KindRig r("Gate", {1, 2, 0, 0, 1, 1, 4});
    const std::vector<double> before = r.Run(10, GATE_LEVEL);
    EXPECT_NEAR(before.back(), std::sqrt(4.0 / 5), 1e-12);
    r.Set(6, 2);
    const std::vector<double> after = r.More(4, GATE_LEVEL);
    EXPECT_NEAR(after[0], std::sqrt(1.0 / 3), 1e-12);
    for (size_t i = 1; i < after.size(); ++i) EXPECT_NEAR(after[i], std::sqrt(2.0 / 3), 1e-12) << i;
    // Broken windows are held to a real length.
    for (double n : {-3.0, 1e12, std::nan("")}) {
        KindRig b("Gate", {1, 2, 0, 0, 1, 1, n});
        for (double y : b.Run(5, GATE_LEVEL)) EXPECT_TRUE(y >= 0 && y <= 1) << n;
    }
}

// One NaN or infinity in the signal shows in the output, then leaves: the effects with feedback or a
// running level do not keep it for good.
TEST(EffectStateTest, ANonFiniteSampleDoesNotStay) {
    const struct {
        const char* kind;
        std::vector<double> in;
    } cases[] = {
        {"Flanger", {0.3, 0.5, 0.5, 100, 10, 0.3, kNone}},
        {"Phaser", {0.3, 0.5, 0.5, 4, 1, 0.5, 0.3, kNone}},
        {"Reverb", {0.3, 50, 4410, kNone, kNone, kNone}},
        {"Compress", {0.3, 0.1, 0.5, 10, 1000}},
        {"Delay", {0.3, 100}},
    };
    for (const auto& c : cases)
        for (double bad : {std::nan(""), HUGE_VAL, -HUGE_VAL}) EXPECT_TRUE(RecoversFrom(c.kind, c.in, bad)) << c.kind << " " << bad;
}
