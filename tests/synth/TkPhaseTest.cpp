// The phase accumulator: increments, wrap and cycle counting, the waveform modes.
#include "synth/tk/TkPhase.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;

// The 1-based sample numbers in which NewCycle reports a new cycle, over `samples` sine steps.
std::vector<int> PulseSamples(double frequency, int samples) {
    COpTkPhase p;
    p.SetFrequency(frequency);
    std::vector<int> pulses;
    for (int i = 1; i <= samples; ++i) {
        p.SineStep();
        if (p.NewCycle()) pulses.push_back(i);
    }
    return pulses;
}

TEST(TkPhase, IncrementIsTwoPiFOver44100) {
    COpTkPhase p;
    p.SetFrequency(441);
    EXPECT_DOUBLE_EQ(p.increment, kTwoPi / 100);
    p.SetFrequency(-22050);
    EXPECT_DOUBLE_EQ(p.increment, -std::numbers::pi);
}

struct PulseCase {
    double frequency;
    int samples;
    std::vector<int> expected;
};

TEST(TkPhase, NewCycleComesInTheFirstSampleAtTheNextMultipleOfTwoPi) {
    const PulseCase cases[] = {
        // 100 samples per cycle; the summed increments fall just short of 2 pi at step 100, so the
        // pulse comes one sample later.
        {441, 400, {102, 202, 302}},
        // 4410 Hz: 10 samples per cycle; here ten summed increments reach 2 pi exactly.
        {4410, 35, {11, 21, 31}},
        // Negative frequency: the cycle number is truncated towards zero, so -1 comes only once the
        // phase passes -2 pi.
        {-441, 250, {102, 202}},
        // A frequency of 0 never leaves cycle 0.
        {0, 1000, {}},
    };
    for (const PulseCase& c : cases) {
        EXPECT_EQ(PulseSamples(c.frequency, c.samples), c.expected) << "f = " << c.frequency;
    }
}

TEST(TkPhase, CycleCountFollowsThePhase) {
    COpTkPhase p;
    p.SetFrequency(441);
    // Counts taken mid-cycle, away from the rounding at the cycle boundaries.
    for (int i = 0; i < 1050; ++i) {
        p.SineStep();
        p.NewCycle();
    }
    EXPECT_EQ(p.cycle, 10); // last phase: 1049 steps = 10.49 cycles
    p.SetFrequency(-441);
    for (int i = 0; i < 2000; ++i) {
        p.SineStep();
        p.NewCycle();
    }
    EXPECT_EQ(p.cycle, -9); // last phase: 1050 - 1999 steps = -9.49 cycles
}

TEST(TkPhase, SineStepStartsAtSinOfOffsetAndAdvances) {
    COpTkPhase p;
    p.SetFrequency(441);
    EXPECT_EQ(p.SineStep(), 0.0);
    EXPECT_NEAR(p.SineStep(), std::sin(kTwoPi / 100), 1e-15);
    p.Reset();
    p.SetOffset(std::numbers::pi / 2);
    EXPECT_DOUBLE_EQ(p.SineStep(), 1.0);
    EXPECT_DOUBLE_EQ(p.current, std::numbers::pi / 2);
}

TEST(TkPhase, ResetKeepsOffsetIncrementAndMode) {
    COpTkPhase p;
    p.SetFrequency(1000);
    p.SetOffset(0.5);
    p.mode = 2;
    for (int i = 0; i < 500; ++i) {
        p.WaveStep();
        p.NewCycle();
    }
    ASSERT_NE(p.cycle, 0);
    p.Reset();
    EXPECT_EQ(p.accumulated, 0.0);
    EXPECT_EQ(p.current, 0.0);
    EXPECT_EQ(p.cycle, 0);
    EXPECT_EQ(p.offset, 0.5);
    EXPECT_DOUBLE_EQ(p.increment, 1000 * kTwoPi / 44100);
    EXPECT_EQ(p.mode, 2u);
}

struct WaveCase {
    uint32_t mode;
    double frequency;
    std::vector<double> expected; // first values after a reset
};

TEST(TkPhase, WaveStepByMode) {
    const double s = std::sin(kTwoPi / 4); // 11025 Hz: a quarter cycle per sample
    const WaveCase cases[] = {
        {0, 11025, {0, s, std::sin(kTwoPi / 2), std::sin(kTwoPi * 3 / 4)}},
        // Square: sin >= 0 gives +1; sin(0) is exactly 0 and sin(pi) a tiny positive, both +1.
        {1, 11025, {1, 1, 1, -1}},
        // Saw: -1 at the start, rising by 2f/44100 per sample, wrapping after a cycle.
        {2, 11025, {-1, -0.5, 0, 0.5, -1}},
        {2, 441, {-1, -0.98, -0.96}},
        // Unknown modes give 0 and hold the phase.
        {3, 11025, {0, 0, 0}},
        {99, 441, {0, 0}},
    };
    for (const WaveCase& c : cases) {
        COpTkPhase p;
        p.mode = c.mode;
        p.SetFrequency(c.frequency);
        for (size_t i = 0; i < c.expected.size(); ++i) {
            EXPECT_NEAR(p.WaveStep(), c.expected[i], 1e-12) << "mode " << c.mode << " sample " << i;
        }
        if (c.mode > 2) {
            EXPECT_EQ(p.accumulated, 0.0) << "mode " << c.mode;
        }
    }
}

TEST(TkPhase, FrequencyZeroHoldsThePhase) {
    COpTkPhase p;
    p.SetOffset(1.0);
    for (int i = 0; i < 100; ++i) EXPECT_DOUBLE_EQ(p.SineStep(), std::sin(1.0));
    EXPECT_EQ(p.accumulated, 0.0);
}

} // namespace
