// The envelope toolkits: value sequences after a trigger for each curve, lengths and rounding, end
// values, idle behaviour and the running flag.
#include "synth/tk/TkEnv.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

namespace {

const double kPi = std::numbers::pi;

struct SeqCase {
    std::string name;
    std::function<std::unique_ptr<COpTkEnv<double>>()> make; // a set-up toolkit, not yet triggered
    std::vector<double> expected;                            // Next() from the trigger sample on
    double tolerance = 1e-12;
};

template <class E, class... A> std::function<std::unique_ptr<COpTkEnv<double>>()> Make(A... args) {
    return [=] {
        auto e = std::make_unique<E>();
        e->Setup(args...);
        return std::unique_ptr<COpTkEnv<double>>(std::move(e));
    };
}

double Exp1(double k, double c, double len, double s, double e) {
    // Closed form of the one-segment exponential value at step k (0-based).
    return s + (std::exp(c * k / len) - 1) * (e - s) / (std::exp(c * (len - 1) / len) - 1);
}

std::vector<SeqCase> Cases() {
    const double s8 = std::sin(kPi / 8), s4 = std::sin(kPi / 4), s38 = std::sin(3 * kPi / 8);
    return {
        // One segment: Lin returns the value before each step, so the start comes first.
        {"Lin 5", Make<COpTkEnv1Lin<double>>(5.0, 0.0, 1.0), {0, 0.25, 0.5, 0.75, 1, 1, 1, 1}},
        {"Lin 5 down", Make<COpTkEnv1Lin<double>>(5.0, 2.0, -2.0), {2, 1, 0, -1, -2, -2, -2}},
        {"Lin 4.5 rounds up", Make<COpTkEnv1Lin<double>>(4.5, 0.0, 1.0), {0, 0.25, 0.5, 0.75, 1, 1}},
        {"Lin 4.4 rounds down", Make<COpTkEnv1Lin<double>>(4.4, 0.0, 1.0), {0, 1.0 / 3, 2.0 / 3, 1, 1, 1}},
        {"Lin 1", Make<COpTkEnv1Lin<double>>(1.0, 2.0, 3.0), {2, 3, 3, 3}},
        {"Lin 0", Make<COpTkEnv1Lin<double>>(0.0, 2.0, 3.0), {2, 3, 3, 3}},
        {"Lin -4", Make<COpTkEnv1Lin<double>>(-4.0, 2.0, 3.0), {2, 3, 3}},
        // Exp returns the value after each step: the start, then the curve, ending on the end value.
        {"Exp 0 length", Make<COpTkEnv1Exp<double>>(0.0, 2.0, 3.0, 5.0), {3, 3, 3}},
        {"Exp 1", Make<COpTkEnv1Exp<double>>(1.0, 2.0, 3.0, 5.0), {3, 3, 3}},
        {"Exp curvature 0 is linear",
         Make<COpTkEnv1Exp<double>>(5.0, 0.0, 1.0, 0.0),
         {0, 0.25, 0.5, 0.75, 1, 1, 1},
         1e-4},
        {"Exp curvature 3",
         Make<COpTkEnv1Exp<double>>(5.0, 0.0, 1.0, 3.0),
         {0, Exp1(1, 3, 5, 0, 1), Exp1(2, 3, 5, 0, 1), Exp1(3, 3, 5, 0, 1), 1, 1},
         1e-12},
        {"Exp falling negates the curvature",
         Make<COpTkEnv1Exp<double>>(5.0, 1.0, 0.0, 3.0),
         {1, Exp1(1, -3, 5, 1, 0), Exp1(2, -3, 5, 1, 0), Exp1(3, -3, 5, 1, 0), 0, 0},
         1e-12},
        {"Exp flat", Make<COpTkEnv1Exp<double>>(4.0, 0.5, 0.5, 3.0), {0.5, 0.5, 0.5, 0.5, 0.5}},
        // Sin: half a sine period from the start to the end. Its first step computes the start again
        // and Next returns the value before the step, so the start shows twice.
        {"Sin 5", Make<COpTkEnv1Sin<double>>(5.0, 0.0, 2.0), {0, 0, 1 - s4, 1, 1 + s4, 2, 2}},
        {"Sin 1", Make<COpTkEnv1Sin<double>>(1.0, 0.0, 2.0), {0, 2, 2}},
        {"Sin 0", Make<COpTkEnv1Sin<double>>(0.0, 1.0, 2.0), {1, 2, 2}},
        // SinPow: a quarter period raised to the power.
        {"SinPow 5 power 2",
         Make<COpTkEnv1SinPow<double>>(5.0, 0.0, 1.0, 2.0),
         {0, 0, s8 * s8, s4 * s4, s38 * s38, 1, 1}},
        {"SinPow 5 power 1",
         Make<COpTkEnv1SinPow<double>>(5.0, 1.0, 3.0, 1.0),
         {1, 1, 1 + 2 * s8, 1 + 2 * s4, 1 + 2 * s38, 3, 3}},
        // A negative power becomes 0, and sin(0)^0 is 1: the curve sits at the end after the start.
        {"SinPow negative power", Make<COpTkEnv1SinPow<double>>(3.0, 0.0, 1.0, -2.0), {0, 1, 1, 1}},
        {"SinPow 1", Make<COpTkEnv1SinPow<double>>(1.0, 0.0, 1.0, 2.0), {0, 1, 1}},
        // Bezier2: control 0.5 between 0 and 1 is a straight line; control 1 bends it up.
        {"Bezier2 straight",
         Make<COpTkEnv1Bezier2<double>>(5.0, 0.0, 1.0, 0.5),
         {0, 0, 0.25, 0.5, 0.75, 1, 1}},
        {"Bezier2 bent", Make<COpTkEnv1Bezier2<double>>(3.0, 0.0, 1.0, 1.0), {0, 0, 0.75, 1, 1}},
        {"Bezier2 0", Make<COpTkEnv1Bezier2<double>>(0.0, 4.0, 5.0, 1.0), {4, 5, 5}},
        {"Bezier2 1", Make<COpTkEnv1Bezier2<double>>(1.0, 4.0, 5.0, 1.0), {4, 5, 5}},

        // Two segments: Lin returns the value before each step; 0 once the total length has run.
        {"2Lin 10 peak 0.5",
         Make<COpTkEnv2Lin<double>>(10.0, 0.5),
         {0, 0.25, 0.5, 0.75, 1, 1, 0.8, 0.6, 0.4, 0.2, 0, 0}},
        {"2Lin peak 1 is attack only", Make<COpTkEnv2Lin<double>>(4.0, 1.0), {0, 1.0 / 3, 2.0 / 3, 1, 0, 0}},
        {"2Lin peak above 1 clamps", Make<COpTkEnv2Lin<double>>(4.0, 7.0), {0, 1.0 / 3, 2.0 / 3, 1, 0, 0}},
        // Peak 0: the attack is raised to one step, the total keeps the unraised attack of 0.
        {"2Lin peak 0", Make<COpTkEnv2Lin<double>>(4.0, 0.0), {0, 1, 0.75, 0.5, 0, 0}},
        {"2Lin peak -1 clamps", Make<COpTkEnv2Lin<double>>(4.0, -1.0), {0, 1, 0.75, 0.5, 0, 0}},
        // 3 * 0.5 = 1.5 rounds to an attack of 2, the decay is 1.
        {"2Lin 3 rounds", Make<COpTkEnv2Lin<double>>(3.0, 0.5), {0, 1, 1, 0, 0}},
        {"2Lin 0", Make<COpTkEnv2Lin<double>>(0.0, 0.5), {0, 0, 0}},
        {"2Lin negative", Make<COpTkEnv2Lin<double>>(-5.0, 0.5), {0, 0}},
        // Exp, SinPow and Bzr return the value after each step.
        {"2Exp curvature 0 is linear",
         Make<COpTkEnv2Exp<double>>(10.0, 0.5, 0.0, 0.0),
         {0, 0.25, 0.5, 0.75, 1, 1, 0.75, 0.5, 0.25, 0, 0, 0},
         1e-4},
        {"2Exp curved",
         Make<COpTkEnv2Exp<double>>(6.0, 0.5, 2.0, 2.0),
         {0, Exp1(1, 2, 3, 0, 1), 1, 1, 1 - Exp1(1, -2, 3, 0, 1), 0, 0},
         1e-12},
        {"2Exp peak 1", Make<COpTkEnv2Exp<double>>(3.0, 1.0, 0.0, 0.0), {0, 0.5, 1, 0, 0}, 1e-4},
        {"2SinPow power 1",
         Make<COpTkEnv2SinPow<double>>(10.0, 0.5, 1.0, 1.0),
         {0, s8, s4, s38, 1, 1, s38, s4, s8, std::sin(kPi), 0}},
        {"2SinPow powers 2 and negative",
         Make<COpTkEnv2SinPow<double>>(6.0, 0.5, 2.0, -1.0),
         {0, 0.5, 1, 1, 1, 1, 0}},
        {"2Bzr straight",
         Make<COpTkEnv2Bzr<double>>(10.0, 0.5, 0.5, 0.5),
         {0, 0.25, 0.5, 0.75, 1, 1, 0.75, 0.5, 0.25, 0, 0}},
        {"2Bzr bent", Make<COpTkEnv2Bzr<double>>(6.0, 0.5, 1.0, 0.0), {0, 0.75, 1, 1, 0.25, 0, 0}},
    };
}

TEST(TkEnv, SequencesAfterATrigger) {
    for (const SeqCase& c : Cases()) {
        auto e = c.make();
        e->Trigger();
        for (size_t i = 0; i < c.expected.size(); ++i) {
            EXPECT_NEAR(e->Next(), c.expected[i], c.tolerance) << c.name << ", sample " << i;
        }
        // Running again after a second trigger gives the same sequence.
        e->Trigger();
        for (size_t i = 0; i < c.expected.size(); ++i) {
            EXPECT_NEAR(e->Next(), c.expected[i], c.tolerance) << c.name << ", second run, sample " << i;
        }
    }
}

TEST(TkEnv, RunningFlagCoversTheLengthAndOneMoreSample) {
    COpTkEnv1Lin<double> e;
    e.Setup(5, 0, 1);
    e.Trigger();
    std::vector<uint32_t> flags;
    for (int i = 0; i < 8; ++i) {
        flags.push_back(e.running);
        e.Next();
    }
    EXPECT_EQ(flags, (std::vector<uint32_t>{1, 1, 1, 1, 1, 1, 0, 0}));
    EXPECT_EQ(e.steps, 5u);
}

TEST(TkEnv, IdleOneSegmentReturnsItsStartUntilTriggered) {
    COpTkEnv1Sin<double> e;
    e.Setup(10, 3, 7);
    e.Restart();
    EXPECT_EQ(e.Next(), 3.0);
    e.Setup(10, 4, 7); // a new start before any step shows at once
    EXPECT_EQ(e.Next(), 4.0);
    EXPECT_EQ(e.running, 0u);
    // After a run, the held value stays even when the start changes.
    e.Trigger();
    for (int i = 0; i < 12; ++i) e.Next();
    e.Setup(10, 5, 8);
    EXPECT_EQ(e.Next(), 7.0);
}

TEST(TkEnv, TriggerEverySampleKeepsTheStart) {
    COpTkEnv1Lin<double> e;
    e.Setup(5, 0.5, 1);
    for (int i = 0; i < 10; ++i) {
        e.Trigger();
        EXPECT_EQ(e.Next(), 0.5);
    }
}

TEST(TkEnv, IdleTwoSegmentReturnsZero) {
    COpTkEnv2Lin<double> e;
    e.Setup(10, 0.5);
    EXPECT_EQ(e.Next(), 0.0);
    e.Restart(); // restart without start stays idle
    EXPECT_EQ(e.Next(), 0.0);
    EXPECT_EQ(e.steps, 0u);
}

TEST(TkEnv, SetupRoundsLengthsHalfAwayFromZero) {
    struct LenCase {
        double length, peak;
        uint32_t m, total;
    };
    const LenCase cases[] = {
        {10, 0.5, 5, 10},  {10, 0.25, 3, 10}, // 2.5 rounds to 3, 10 - 3 = 7
        {10, 0.35, 4, 10},                    // 3.5 rounds to 4
        {9.4, 0.5, 5, 9},                     // 4.7 -> 5, 4.4 -> 4
        {9.6, 0.5, 5, 10},                    // 4.8 -> 5, 4.6 -> 5
        {10, 0, 1, 10},                       // attack 0 raised to 1 after the set-up
        {0.4, 0.5, 1, 0},                     // 0.2 -> 0, 0.4 -> 0
    };
    for (const LenCase& c : cases) {
        COpTkEnv2Bzr<double> e;
        e.Setup(c.length, c.peak, 0, 0);
        EXPECT_EQ(e.m, c.m) << c.length << " " << c.peak;
        EXPECT_EQ(e.total, c.total) << c.length << " " << c.peak;
    }
    struct OneCase {
        double length;
        uint32_t n;
    };
    const OneCase ones[] = {{0.49, 0}, {0.5, 1}, {2.5, 3}, {3.49, 3}, {1e12, 4294967295u}};
    for (const OneCase& c : ones) {
        COpTkEnv1Exp<double> e;
        e.Setup(c.length, 0, 1, 1);
        EXPECT_EQ(e.n, c.n) << c.length;
    }
}

TEST(TkEnv, RestartSetsTheCurveVariable) {
    COpTkEnv1Exp<double> ex;
    ex.Setup(5, 0, 1, 2);
    ex.Trigger();
    ex.Next();
    ex.Next();
    EXPECT_NE(ex.x, 1.0);
    ex.Restart();
    EXPECT_EQ(ex.x, 1.0);
    EXPECT_EQ(ex.value, 0.0);
    EXPECT_EQ(ex.steps, 0u);
    EXPECT_EQ(ex.running, 0u);

    COpTkEnv1Sin<double> sn;
    sn.Setup(5, 0, 1);
    sn.Trigger();
    EXPECT_EQ(sn.phase, -kPi / 2);
    for (int i = 0; i < 5; ++i) sn.Next();
    EXPECT_EQ(sn.phase, kPi / 2); // parked at the end

    COpTkEnv2Bzr<double> bz;
    bz.Setup(4, 0.5, 0.5, 0.5);
    bz.Trigger();
    bz.Next();
    bz.Next();
    EXPECT_EQ(bz.t, 0.0); // reset to 0 for the decay at the peak
}

} // namespace
