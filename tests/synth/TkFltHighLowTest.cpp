// The two-pole resonant filter: gain at 0 Hz, high and low frequencies, resonance, state clearing.
#include "synth/tk/TkFltHighLow.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

// Steady-state gain of the filter for a sine of f Hz.
double Gain(bool highPass, double cutoff, double resonance, double f) {
    COpTkFltHighLow flt;
    flt.Setup(highPass, cutoff, resonance);
    const int warm = 20000, count = 44100;
    double peak = 0;
    for (int i = 0; i < warm + count; ++i) {
        const double x = f == 0 ? 1.0 : std::sin(2 * std::numbers::pi * f * i / 44100);
        const double y = flt.Step(x);
        if (i >= warm) peak = std::max(peak, std::fabs(y));
    }
    return peak;
}

struct GainCase {
    bool highPass;
    double cutoff, resonance, frequency;
    double lo, hi;
};

TEST(TkFltHighLow, GainsByFrequency) {
    const GainCase cases[] = {
        {false, 1000, 0, 0, 0.999999, 1.000001}, // low-pass passes 0 Hz with gain 1
        {false, 1000, 0, 100, 0.99, 1.01},       // well below the cutoff
        {false, 1000, 0, 10000, 0.0, 0.02},      // two poles: -40 dB per decade
        {false, -1000, 0, 10000, 0.0, 0.02},     // the cutoff is taken as absolute
        {true, 1000, 0, 0, 0.0, 1e-6},           // high-pass blocks 0 Hz
        {true, 1000, 0, 10000, 0.98, 1.02},      // and passes high frequencies
        {true, 1000, 0, 100, 0.0, 0.02},
        {false, 1000, 0.9, 1000, 9.0, 11.0},  // resonance 0.9: damping 0.1 gives a gain of 10
        {false, 1000, -0.9, 1000, 9.0, 11.0}, // the resonance is taken as absolute
        {false, 1000, 0, 1000, 0.9, 1.1},     // damping 1 gives a gain of 1 at the cutoff
    };
    for (const GainCase& c : cases) {
        const double g = Gain(c.highPass, c.cutoff, c.resonance, c.frequency);
        EXPECT_GE(g, c.lo) << (c.highPass ? "high" : "low") << " fc " << c.cutoff << " q " << c.resonance
                           << " f " << c.frequency;
        EXPECT_LE(g, c.hi) << (c.highPass ? "high" : "low") << " fc " << c.cutoff << " q " << c.resonance
                           << " f " << c.frequency;
    }
}

TEST(TkFltHighLow, LowPassCoefficientsSumToUnitDcGain) {
    COpTkFltHighLow f;
    f.Setup(false, 1000, 0);
    EXPECT_NEAR(f.a1 + f.a2 + f.a1, 1 + f.b1 + f.b2, 1e-15);
    EXPECT_DOUBLE_EQ(f.a2, 2 * f.a1);
    f.Setup(true, 1000, 0);
    EXPECT_DOUBLE_EQ(f.a2, -2 * f.a1);
}

TEST(TkFltHighLow, CutoffZeroClosesTheLowPassWithoutNaN) {
    COpTkFltHighLow f;
    f.Setup(false, 0, 0);
    for (int i = 0; i < 100; ++i) {
        const double y = f.Step(1.0);
        ASSERT_TRUE(std::isfinite(y));
        ASSERT_LT(std::fabs(y), 1e-12);
    }
}

TEST(TkFltHighLow, ClearKeepsCoefficients) {
    COpTkFltHighLow f;
    f.Setup(false, 500, 0.5);
    const double first = f.Step(1.0);
    for (int i = 0; i < 50; ++i) f.Step(0.3);
    const double a1 = f.a1;
    f.Clear();
    EXPECT_EQ(f.x1, 0.0);
    EXPECT_EQ(f.y2, 0.0);
    EXPECT_EQ(f.a1, a1);
    EXPECT_EQ(f.Step(1.0), first);
}

} // namespace
