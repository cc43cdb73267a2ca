// Filter kinds: what each passes and stops, and its first samples worked out from its coefficients.
#include "SynthTestUtil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace {

// One sample more of output `out`.
double Next(KindRig& r, uint32_t out = 0) {
    return r.More(1, out)[0];
}

// The root mean square of output `out` over `n` samples of a sine of `hz` and amplitude 1 on input 0,
// after `settle` samples, from a restart.
double SineRms(KindRig& r, double hz, uint32_t out = 0, int n = 8820, int settle = 4410) {
    r.g.Restart();
    double sum = 0;
    for (int i = 0; i < settle + n; ++i) {
        r.Set(0, std::sin(2 * std::numbers::pi * hz * i / 44100));
        const double y = Next(r, out);
        if (i >= settle) sum += y * y;
    }
    return std::sqrt(sum / n);
}

const double kSineRms = std::sqrt(0.5);

} // namespace

TEST(FltLow0Test, PassesTheLowStopsTheHighAndStartsAtK) {
    const double w = 1000 * 2 * std::numbers::pi / 44100;
    const double r = 1 - w / (w + 3 / (w + 1) - 2);
    KindRig first("FltLow0", {1, 1000});
    EXPECT_DOUBLE_EQ(first.Run(1)[0], r * r + 1 - 2 * r * std::cos(w)); // v = x k, y = v
    first.More(4000);
    EXPECT_NEAR(Next(first), 1, 1e-9) << "a constant passes whole";

    KindRig low("FltLow0", {0, 300});
    EXPECT_NEAR(SineRms(low, 50), kSineRms, 0.02);
    EXPECT_LT(SineRms(low, 8000), 0.01);

    KindRig still("FltLow0", {1, 0}); // no cutoff yet: no coefficients, the output stays 0
    EXPECT_EQ(still.Run(1)[0], 0);
}

TEST(FltLow0Test, ResetClearsTheState) {
    KindRig r("FltLow0", {1, 1000, 0});
    const double settled = r.Run(200).back();
    r.Set(2, 1);
    const double afterReset = Next(r);
    EXPECT_LT(afterReset, settled);
    KindRig fresh("FltLow0", {1, 1000});
    EXPECT_DOUBLE_EQ(afterReset, fresh.Run(1)[0]);
}

TEST(FltAllpassTest, FirstOrderKeepsTheLevelAndTurnsThePhase) {
    const double c = 0.3, k = (1 - c) / (1 + c);
    KindRig r("FltAllpass1", {1, c});
    EXPECT_DOUBLE_EQ(r.Run(1)[0], -k);         // y = s − k x with s = 0
    EXPECT_DOUBLE_EQ(Next(r), 1 - k * k - k); // s = x + k y = 1 − k²
    for (double hz : {100.0, 2000.0, 15000.0}) EXPECT_NEAR(SineRms(r, hz), kSineRms, 0.01) << hz;
}

TEST(FltAllpassTest, SecondOrderImpulseResponseHasUnitEnergy) {
    const double radius = 0.9;
    KindRig r("FltAllpass2", {1, 5000, radius});
    double energy = 0;
    const double first = r.Run(1)[0];
    EXPECT_DOUBLE_EQ(first, radius * radius); // y = r² x
    energy += first * first;
    r.Set(0, 0);
    for (double y : r.More(4000)) energy += y * y;
    EXPECT_NEAR(energy, 1, 1e-9);
}

TEST(FltRes0Test, ThreeOutputsSplitTheSignal) {
    KindRig r("FltRes0", {1, 1000, 0.2});
    r.Run(1);
    EXPECT_EQ(r.op->Output(2), 1); // high = x − b0 with b0 = 0
    EXPECT_EQ(r.op->Output(1), 0); // band = b0 − b1 of the old state
    r.More(20000);
    EXPECT_NEAR(r.op->Output(0), 1, 1e-6) << "a constant ends in the low-pass";
    EXPECT_NEAR(r.op->Output(1), 0, 1e-6);
    EXPECT_NEAR(r.op->Output(2), 0, 1e-6);

    KindRig split("FltRes0", {0, 500, 0});
    EXPECT_LT(SineRms(split, 10000, 0), 0.02);
    EXPECT_NEAR(SineRms(split, 10000, 2), kSineRms, 0.05);
    KindRig band("FltRes0", {0, 2000, 0.5}); // resonance lifts the band around the cutoff
    EXPECT_GT(SineRms(band, 2000, 1), SineRms(band, 200, 1) * 3);
}

TEST(FltBiquadTest, EachDesignShapesTheSpectrumItShould) {
    const auto rms = [](uint32_t type, double hz, double gainDb = 0) {
        KindRig r("FltBiquad", {0, 1000, 1, gainDb});
        r.op->UnsignedValue(0) = type;
        return SineRms(r, hz);
    };
    EXPECT_NEAR(rms(0, 50), kSineRms, 0.01);    // low-pass
    EXPECT_LT(rms(0, 10000), 0.02);
    EXPECT_LT(rms(1, 50), 0.01);                // high-pass
    EXPECT_NEAR(rms(1, 10000), kSineRms, 0.02);
    EXPECT_LT(rms(2, 50), 0.05);                // band-pass
    EXPECT_NEAR(rms(2, 1000), kSineRms, 0.01);
    EXPECT_LT(rms(3, 1000), 0.01);              // notch
    EXPECT_NEAR(rms(3, 50), kSineRms, 0.01);
    EXPECT_NEAR(rms(4, 1000, 12) / kSineRms, std::pow(10, 12.0 / 20), 0.02); // peaking boosts 12 dB
    EXPECT_NEAR(rms(4, 1000, -12) / kSineRms, std::pow(10, 12.0 / 20), 0.02) << "the gain's sign is dropped";
    EXPECT_NEAR(rms(5, 50, 6) / kSineRms, std::pow(10, 6.0 / 20), 0.02);  // low shelf
    EXPECT_NEAR(rms(5, 15000, 6), kSineRms, 0.02);
    EXPECT_NEAR(rms(6, 15000, 6) / kSineRms, std::pow(10, 6.0 / 20), 0.03); // high shelf
    EXPECT_NEAR(rms(6, 50, 6), kSineRms, 0.02);
    EXPECT_EQ(rms(9, 1000), 0) << "an unknown design leaves the coefficients of frequency 0: silence";
    KindRig dc("FltBiquad", {1, 0, 1, 0}); // frequency 0: α at its limit, no NaN
    EXPECT_EQ(dc.Run(10).back(), 0);
}

TEST(FltMoogTest, UnitGainAtRestResonanceLiftsTheCutoff) {
    KindRig dc("FltMoog", {1, 1000, 0});
    EXPECT_NEAR(dc.Run(20000).back(), 0.35013 * std::pow(1.3, 4), 1e-9) << "the stages' gain: 1.0000063";
    KindRig low("FltMoog", {0, 500, 0});
    EXPECT_NEAR(SineRms(low, 50), kSineRms, 0.05);
    EXPECT_LT(SineRms(low, 8000), 0.01);
    KindRig plain("FltMoog", {0, 2000, 0}), resonant("FltMoog", {0, 2000, 0.9});
    EXPECT_GT(SineRms(resonant, 2000) / SineRms(resonant, 50), 2 * SineRms(plain, 2000) / SineRms(plain, 50))
        << "resonance lifts the cutoff over the pass band";
}

TEST(FltEq3Test, UnitGainsDelayByThreeSamplesAndTheBandsSplit) {
    KindRig flat("FltEq3", {0, 300, 3000, 1, 1, 1});
    flat.g.Restart();
    std::vector<double> in, out;
    for (int i = 0; i < 200; ++i) {
        in.push_back(std::sin(i * 0.37) + 0.25 * std::cos(i * 2.1));
        flat.Set(0, in.back());
        out.push_back(Next(flat));
    }
    for (size_t i = 3; i < in.size(); ++i) EXPECT_NEAR(out[i], in[i - 3], 1e-9) << i;
    KindRig low("FltEq3", {0, 300, 3000, 1, 0, 0});
    EXPECT_NEAR(SineRms(low, 30), kSineRms, 0.03);
    EXPECT_LT(SineRms(low, 10000), 0.01);
    KindRig high("FltEq3", {0, 300, 3000, 0, 0, 1});
    EXPECT_LT(SineRms(high, 30), 0.01);
    EXPECT_NEAR(SineRms(high, 15000), kSineRms, 0.05);
}

TEST(FltDelayTest, SchroederAllpassEchoesAndKeepsTheEnergy) {
    // An impulse through a 10-sample allpass of gain 0.5: −g at once, then (1 − g²) after 10 samples,
    // then echoes every 10 samples; the energy of it all is 1.
    KindRig r("FltAllpass", {1, 0.5, 10});
    std::vector<double> out = r.Run(1);
    r.Set(0, 0);
    for (double y : r.More(2000)) out.push_back(y);
    EXPECT_DOUBLE_EQ(out[0], -0.5);
    EXPECT_DOUBLE_EQ(out[10], 1 - 0.25);
    EXPECT_DOUBLE_EQ(out[20], 0.75 * 0.5);
    for (int i : {1, 5, 9, 11, 19}) EXPECT_EQ(out[i], 0) << i;
    double energy = 0;
    for (double y : out) energy += y * y;
    EXPECT_NEAR(energy, 1, 1e-9);
}

TEST(FltDelayTest, CombAddsTheDelayedInputAndTakesOffTheDelayedOutput) {
    // Feed-forward: y = x + 0.5 x[n − 4]; feedback: y = x − 0.5 y[n − 3] (fractional delays read n and
    // n + 1 back by the fraction).
    KindRig ff("FltComb", {1, 0.5, 0, 4, 0});
    std::vector<double> a = ff.Run(1);
    ff.Set(0, 0);
    for (double y : ff.More(8)) a.push_back(y);
    EXPECT_EQ(a, (std::vector<double>{1, 0, 0, 0, 0.5, 0, 0, 0, 0}));
    KindRig fb("FltComb", {1, 0, 0.5, 0, -3}); // the feedback delay's sign is dropped
    std::vector<double> b = fb.Run(1);
    fb.Set(0, 0);
    for (double y : fb.More(6)) b.push_back(y);
    EXPECT_EQ(b, (std::vector<double>{1, 0, 0, -0.5, 0, 0, 0.25}));
    KindRig half("FltComb", {1, 1, 0, 2.5, 0}); // 2.5 samples: half at 2, half at 3
    std::vector<double> c = half.Run(1);
    half.Set(0, 0);
    for (double y : half.More(4)) c.push_back(y);
    EXPECT_EQ(c, (std::vector<double>{1, 0, 0.5, 0.5, 0}));
}

TEST(FltDelayTest, LongDelaysAreClampedNotAllocatedWithoutBound) {
    for (double delay : {1e12, -1e300, std::nan(""), 1e300 * 10}) {
        KindRig r("FltComb", {1, 1, 1, delay, delay});
        for (double y : r.Run(100)) EXPECT_TRUE(std::isfinite(y)) << delay;
        KindRig a("FltAllpass", {1, 0.5, delay});
        for (double y : a.Run(100)) EXPECT_TRUE(std::isfinite(y)) << delay;
    }
}

TEST(FltTB303Test, LowPassWithTheGainOfItsPole) {
    KindRig dc("FltTB303", {1, 800, 0.2});
    EXPECT_NEAR(dc.Run(20000).back(), 1, 1e-6) << "g = 1 − a − b: unit gain at rest";
    KindRig low("FltTB303", {0, 400, 0});
    EXPECT_LT(SineRms(low, 12000), 0.1 * SineRms(low, 50));
}

TEST(FltTapsTest, FeedForwardAndFeedbackTaps) {
    // Three taps: 1, 0.5, 0.25.
    KindRig ff("FltFForw", {1, 0, 1});
    ff.op->ResizeInputs(5);
    for (uint32_t k = 0; k < 3; ++k) ff.op->Connect(2 + k, ff.g.Constant(1.0 / (1 << k)));
    ff.g.Restart();
    EXPECT_EQ(ff.op->Output(1), 3) << "the tap count";
    std::vector<double> a = ff.More(1);
    ff.Set(0, 0);
    for (double y : ff.More(4)) a.push_back(y);
    EXPECT_EQ(a, (std::vector<double>{1, 0.5, 0.25, 0, 0}));

    KindRig fb("FltFBack", {1, 0, 0.5}); // y = x + 0.5 y[n − 1]
    std::vector<double> b = fb.Run(1);
    fb.Set(0, 0);
    for (double y : fb.More(3)) b.push_back(y);
    EXPECT_EQ(b, (std::vector<double>{1, 0.5, 0.25, 0.125}));
    fb.Set(1, 1); // reset: the history goes
    EXPECT_EQ(fb.More(1)[0], 0);
}

// One NaN or infinity in the signal shows in the output, then leaves: the recursive filters do not keep
// it in their state for good.
TEST(FilterStateTest, ANonFiniteSampleDoesNotStay) {
    const struct {
        const char* kind;
        std::vector<double> in;
    } cases[] = {
        {"FltHighLow", {0.3, 1000, 0.5, kNone}},
        {"FltBiquad", {0.3, 1000, 1, 0, kNone}},
        {"FltLow0", {0.3, 1000, kNone}},
        {"FltRes0", {0.3, 1000, 0.5, kNone}},
        {"FltMoog", {0.3, 1000, 0.5, kNone}},
        {"FltTB303", {0.3, 1000, 0.5, kNone}},
        {"FltEq3", {0.3, 300, 3000, 1, 1, 1, kNone}},
        {"FltAllpass", {0.3, 0.5, 100}},
        {"FltAllpass1", {0.3, 0.5}},
        {"FltAllpass2", {0.3, 1000, 0.9}},
        {"FltComb", {0.3, 0.5, 0.5, 50, 80, kNone}},
        {"FltFBack", {0.3, kNone, 0.5}},
    };
    for (const auto& c : cases)
        for (double bad : {std::nan(""), HUGE_VAL, -HUGE_VAL}) EXPECT_TRUE(RecoversFrom(c.kind, c.in, bad)) << c.kind << " " << bad;
}
