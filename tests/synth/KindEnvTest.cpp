// Envelope kinds: value sequences after triggers, lengths in samples, end values and the running output
// of the one-segment kinds, the attack-decay kinds, the ADSR stages, the glider and its restart pulse,
// copies of running envelopes, and no allocation while running.
#include "SynthTestUtil.h"
#include "../support/CountingNew.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <new>
#include <numbers>
#include <string>
#include <vector>

namespace {

const double kPi = std::numbers::pi;

// Per input, its value in each sample; the last value holds for the remaining samples; empty leaves the
// input unconnected.
using Inputs = std::vector<std::vector<double>>;

// Runs a kind for `samples` samples from a restart; returns every output of every sample.
struct Runner {
    TestGraph g;
    COp* op = nullptr;
    std::vector<COp*> sources;
    const Inputs inputs;

    Runner(const char* kind, const Inputs& in, const std::vector<uint32_t>& unsignedValues = {})
        : inputs(in) {
        op = g.Make(kind);
        sources.assign(inputs.size(), nullptr);
        for (uint32_t i = 0; i < inputs.size(); ++i)
            if (!inputs[i].empty()) op->Connect(i, sources[i] = g.Constant(inputs[i][0]));
        for (uint32_t i = 0; i < unsignedValues.size(); ++i) op->UnsignedValue(i) = unsignedValues[i];
        g.Restart();
    }
    // Sets the inputs of sample s, then runs it.
    void Step(size_t s) {
        for (uint32_t i = 0; i < sources.size(); ++i)
            if (sources[i]) sources[i]->SetOutput(0, inputs[i][std::min(s, inputs[i].size() - 1)]);
        g.Step(op);
    }
    std::vector<std::vector<double>> Outputs(size_t samples) {
        std::vector<std::vector<double>> out(op->OutputCount());
        for (size_t s = 0; s < samples; ++s) {
            Step(s);
            for (uint32_t o = 0; o < op->OutputCount(); ++o) out[o].push_back(op->Output(o));
        }
        return out;
    }
};

struct SeqCase {
    std::string name;
    const char* kind;
    Inputs inputs;
    std::vector<uint32_t> unsignedValues;
    uint32_t output;
    std::vector<double> expect; // from the first sample on
    double tolerance = 1e-12;
};

void Check(const SeqCase& c) {
    Runner r(c.kind, c.inputs, c.unsignedValues);
    const auto out = r.Outputs(c.expect.size());
    ASSERT_LT(c.output, out.size()) << c.name;
    for (size_t s = 0; s < c.expect.size(); ++s)
        EXPECT_NEAR(out[c.output][s], c.expect[s], c.tolerance) << c.name << ", sample " << s;
}

// Closed form of a one-segment exponential curve of length len (a whole number) at step k.
double ExpAt(double len, double s, double e, double c, double k) {
    if (e < s) c = -c;
    return s + (std::exp(c * k / len) - 1) * (e - s) / (std::exp(c * (len - 1) / len) - 1);
}
// The attack and decay parts of a two-segment exponential curve, lengths m and l, at step k.
double Exp2Attack(double m, double c, double k) {
    return (std::exp(c * k / m) - 1) / (std::exp(c * (m - 1) / m) - 1);
}
double Exp2Decay(double l, double c, double k) {
    return 1 - (std::exp(-c * k / l) - 1) / (std::exp(-c * (l - 1) / l) - 1);
}

TEST(KindEnvTest, OneSegmentKinds) {
    const double s8 = std::sin(kPi / 8), s4 = std::sin(kPi / 4), s38 = std::sin(3 * kPi / 8);
    const std::vector<double> pulse = {1, 0};
    const std::vector<SeqCase> cases = {
        // Inputs: trigger, length, start, end, [shape,] reset.
        {"Lin pulse", "Env1Lin", {pulse, {5}, {0}, {1}, {}}, {}, 0, {0, 0.25, 0.5, 0.75, 1, 1, 1, 1}},
        {"Lin pulse running", "Env1Lin", {pulse, {5}, {0}, {1}, {}}, {}, 1, {1, 1, 1, 1, 1, 1, 0, 0}},
        {"Lin idle before trigger", "Env1Lin", {{0, 0, 1, 0}, {5}, {3}, {4}, {}}, {}, 0, {3, 3, 3, 3.25}},
        {"Lin idle not running", "Env1Lin", {{0, 0, 1, 0}, {5}, {3}, {4}, {}}, {}, 1, {0, 0, 1, 1}},
        {"Lin held trigger restarts",
         "Env1Lin",
         {{1, 1, 1, 0, 0}, {5}, {0}, {1}, {}},
         {},
         0,
         {0, 0, 0, 0.25, 0.5}},
        {"Lin falling", "Env1Lin", {pulse, {5}, {2}, {-2}, {}}, {}, 0, {2, 1, 0, -1, -2, -2}},
        {"Lin length 4.5 rounds to 5",
         "Env1Lin",
         {pulse, {4.5}, {0}, {1}, {}},
         {},
         0,
         {0, 0.25, 0.5, 0.75, 1, 1}},
        {"Lin length 0", "Env1Lin", {pulse, {0}, {2}, {5}, {}}, {}, 0, {2, 5, 5}},
        {"Lin length 0 running", "Env1Lin", {pulse, {0}, {2}, {5}, {}}, {}, 1, {1, 0, 0}},
        {"Lin length 1", "Env1Lin", {pulse, {1}, {2}, {5}, {}}, {}, 0, {2, 5, 5}},
        {"Lin length 1 running", "Env1Lin", {pulse, {1}, {2}, {5}, {}}, {}, 1, {1, 1, 0}},
        {"Lin negative length", "Env1Lin", {pulse, {-3}, {2}, {5}, {}}, {}, 0, {2, 5, 5}},
        // A changed parameter sets the running line up again at once, from its current value.
        {"Lin end changed while running",
         "Env1Lin",
         {pulse, {5}, {0}, {1, 1, 2}, {}},
         {},
         0,
         {0, 0.25, 0.5, 1, 1.5, 2, 2}},
        // Reset: back to the start value, not running; a trigger in the same sample still starts.
        {"Lin reset", "Env1Lin", {pulse, {5}, {3}, {4}, {0, 0, 1, 0}}, {}, 0, {3, 3.25, 3, 3, 3}},
        {"Lin reset running", "Env1Lin", {pulse, {5}, {3}, {4}, {0, 0, 1, 0}}, {}, 1, {1, 1, 0, 0, 0}},
        {"Lin reset with trigger",
         "Env1Lin",
         {{1, 0, 1, 0}, {5}, {3}, {4}, {0, 0, 1, 0}},
         {},
         0,
         {3, 3.25, 3, 3.25, 3.5}},

        // Exp returns the value after each step, so its length-n curve ends in sample n - 1.
        {"Exp curvature 2",
         "Env1Exp",
         {pulse, {4}, {0}, {1}, {2}, {}},
         {},
         0,
         {0, ExpAt(4, 0, 1, 2, 1), ExpAt(4, 0, 1, 2, 2), 1, 1, 1}},
        {"Exp curvature 2 running", "Env1Exp", {pulse, {4}, {0}, {1}, {2}, {}}, {}, 1, {1, 1, 1, 1, 1, 0}},
        {"Exp falling",
         "Env1Exp",
         {pulse, {4}, {1}, {0}, {2}, {}},
         {},
         0,
         {1, ExpAt(4, 1, 0, 2, 1), ExpAt(4, 1, 0, 2, 2), 0, 0}},
        {"Exp curvature 0 is nearly linear",
         "Env1Exp",
         {pulse, {5}, {0}, {1}, {0}, {}},
         {},
         0,
         {0, 0.25, 0.5, 0.75, 1, 1},
         1e-4},
        {"Exp length 0", "Env1Exp", {pulse, {0}, {2}, {5}, {1}, {}}, {}, 0, {5, 5, 5}},
        {"Exp length 0 running", "Env1Exp", {pulse, {0}, {2}, {5}, {1}, {}}, {}, 1, {1, 0, 0}},
        {"Exp reset",
         "Env1Exp",
         {pulse, {4}, {0}, {1}, {2}, {0, 0, 1, 0}},
         {},
         0,
         {0, ExpAt(4, 0, 1, 2, 1), 0, 0}},

        // Sin: a quarter sine period to the power; the first curve value equals the start value.
        {"Sin power 1",
         "Env1Sin",
         {pulse, {5}, {0}, {2}, {1}, {}},
         {},
         0,
         {0, 0, 2 * s8, 2 * s4, 2 * s38, 2, 2}},
        {"Sin power 1 running", "Env1Sin", {pulse, {5}, {0}, {2}, {1}, {}}, {}, 1, {1, 1, 1, 1, 1, 1, 0}},
        {"Sin power 2", "Env1Sin", {pulse, {3}, {0}, {1}, {2}, {}}, {}, 0, {0, 0, 0.5, 1, 1}},
        {"Sin negative power is 0", "Env1Sin", {pulse, {3}, {0}, {1}, {-1}, {}}, {}, 0, {0, 1, 1, 1, 1}},
        {"Sin length 0", "Env1Sin", {pulse, {0}, {2}, {5}, {1}, {}}, {}, 0, {2, 5, 5}},
        {"Sin length 1", "Env1Sin", {pulse, {1}, {2}, {5}, {1}, {}}, {}, 0, {2, 5, 5}},
        {"Sin offset range", "Env1Sin", {pulse, {3}, {1}, {3}, {1}, {}}, {}, 0, {1, 1, 1 + 2 * s4, 3, 3}},

        // Bzr: t^2 e + 2t(1 - t) control + (1 - t)^2 s for t = 0, 1/(n - 1), ...
        {"Bzr control 0", "Env1Bzr", {pulse, {3}, {0}, {1}, {0}, {}}, {}, 0, {0, 0, 0.25, 1, 1}},
        {"Bzr control 1", "Env1Bzr", {pulse, {3}, {0}, {1}, {1}, {}}, {}, 0, {0, 0, 0.75, 1, 1}},
        {"Bzr start 2 control -1", "Env1Bzr", {pulse, {3}, {2}, {0}, {-1}, {}}, {}, 0, {2, 2, 0, 0, 0}},
        {"Bzr length 0", "Env1Bzr", {pulse, {0}, {2}, {5}, {1}, {}}, {}, 0, {2, 5, 5}},
        {"Bzr length 1", "Env1Bzr", {pulse, {1}, {2}, {5}, {1}, {}}, {}, 0, {2, 5, 5}},
        {"Bzr length 1 running", "Env1Bzr", {pulse, {1}, {2}, {5}, {1}, {}}, {}, 1, {1, 1, 0}},
    };
    for (const SeqCase& c : cases) Check(c);
}

TEST(KindEnvTest, TwoSegmentKinds) {
    const double s4 = std::sin(kPi / 4);
    const auto Cos12 = [](int k) { return std::sqrt(std::cos(k * kPi / 12)); }; // decay with power 0.5
    const std::vector<double> pulse = {1, 0};
    const std::vector<SeqCase> cases = {
        // Inputs: trigger, length, peak position[, attack shape, decay shape].
        {"Lin peak 0.5",
         "Env2Lin",
         {pulse, {10}, {0.5}},
         {},
         0,
         {0, 0.25, 0.5, 0.75, 1, 1, 0.8, 0.6, 0.4, 0.2, 0, 0}},
        {"Lin idle is 0", "Env2Lin", {{0}, {10}, {0.5}}, {}, 0, {0, 0, 0}},
        {"Lin peak 1 attack only", "Env2Lin", {pulse, {4}, {1}}, {}, 0, {0, 1.0 / 3, 2.0 / 3, 1, 0, 0}},
        {"Lin peak above 1 clamps", "Env2Lin", {pulse, {4}, {3}}, {}, 0, {0, 1.0 / 3, 2.0 / 3, 1, 0, 0}},
        {"Lin peak 0", "Env2Lin", {pulse, {4}, {0}}, {}, 0, {0, 1, 0.75, 0.5, 0, 0}},
        {"Lin peak below 0 clamps", "Env2Lin", {pulse, {4}, {-2}}, {}, 0, {0, 1, 0.75, 0.5, 0, 0}},
        {"Lin length 0", "Env2Lin", {pulse, {0}, {0.5}}, {}, 0, {0, 0, 0}},
        // Parameters changed while running wait for the next trigger.
        {"Lin length changed while running",
         "Env2Lin",
         {{1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0}, {10, 10, 10, 20}, {0.5}},
         {},
         0,
         {0, 0.25, 0.5, 0.75, 1, 1, 0.8, 0.6, 0.4, 0.2, 0, 0, 1.0 / 9, 2.0 / 9}},
        {"Lin retrigger restarts from 0",
         "Env2Lin",
         {{1, 0, 0, 1, 0}, {10}, {0.5}},
         {},
         0,
         {0, 0.25, 0.5, 0, 0.25}},

        {"Exp curvature 2",
         "Env2Exp",
         {pulse, {6}, {0.5}, {2}, {2}},
         {},
         0,
         {0, Exp2Attack(3, 2, 1), 1, 1, Exp2Decay(3, 2, 1), 0, 0}},
        {"Exp curvatures 1 and 3",
         "Env2Exp",
         {pulse, {7}, {3.0 / 7}, {1}, {3}},
         {},
         0,
         {0, Exp2Attack(3, 1, 1), 1, 1, Exp2Decay(4, 3, 1), Exp2Decay(4, 3, 2), 0, 0}},
        {"Exp curvature 0 is nearly linear",
         "Env2Exp",
         {pulse, {10}, {0.5}, {0}, {0}},
         {},
         0,
         {0, 0.25, 0.5, 0.75, 1, 1, 0.75, 0.5, 0.25, 0, 0},
         1e-4},
        {"Exp peak 1", "Env2Exp", {pulse, {3}, {1}, {2}, {2}}, {}, 0, {0, Exp2Attack(3, 2, 1), 1, 0, 0}},

        {"Sin powers 1", "Env2Sin", {pulse, {6}, {0.5}, {1}, {1}}, {}, 0, {0, s4, 1, 1, s4, 0, 0}},
        {"Sin powers 2", "Env2Sin", {pulse, {6}, {0.5}, {2}, {2}}, {}, 0, {0, 0.5, 1, 1, 0.5, 0, 0}},
        {"Sin powers 1 and 2", "Env2Sin", {pulse, {6}, {0.5}, {1}, {2}}, {}, 0, {0, s4, 1, 1, 0.5, 0, 0}},
        // The decay phase ends on pi; a fractional power must not turn its rounding into NaN.
        {"Sin fractional decay power ends on 0",
         "Env2Sin",
         {pulse, {10}, {0.3}, {1}, {0.5}},
         {},
         0,
         {0, s4, 1, 1, Cos12(1), Cos12(2), Cos12(3), Cos12(4), Cos12(5), 0, 0},
         1e-7},
        {"Sin negative powers are 0",
         "Env2Sin",
         {pulse, {6}, {0.5}, {-1}, {-1}},
         {},
         0,
         {1, 1, 1, 1, 1, 1, 0}},

        {"Bzr controls 0", "Env2Bzr", {pulse, {6}, {0.5}, {0}, {0}}, {}, 0, {0, 0.25, 1, 1, 0.25, 0, 0}},
        {"Bzr controls 1", "Env2Bzr", {pulse, {6}, {0.5}, {1}, {1}}, {}, 0, {0, 0.75, 1, 1, 0.75, 0, 0}},
        {"Bzr controls 1 and 0",
         "Env2Bzr",
         {pulse, {6}, {0.5}, {1}, {0}},
         {},
         0,
         {0, 0.75, 1, 1, 0.25, 0, 0}},
    };
    for (const SeqCase& c : cases) Check(c);
}

// Reset: outputs zeroed, idle at the start value (0 for the attack-decay kinds) until the next trigger.
TEST(KindEnvTest, ResetReturnsToIdle) {
    struct ResetCase {
        const char* kind;
        Inputs inputs; // the trigger pulses in sample 0 only
        double idle;
    };
    const std::vector<double> pulse = {1, 0};
    const ResetCase cases[] = {
        {"Env1Lin", {pulse, {8}, {1}, {3}, {}}, 1},
        {"Env1Exp", {pulse, {8}, {1}, {3}, {2}, {}}, 1},
        {"Env1Sin", {pulse, {8}, {1}, {3}, {1}, {}}, 1},
        {"Env1Bzr", {pulse, {8}, {1}, {3}, {2}, {}}, 1},
        {"Env2Lin", {pulse, {10}, {0.5}}, 0},
        {"Env2Exp", {pulse, {10}, {0.5}, {2}, {2}}, 0},
        {"Env2Sin", {pulse, {10}, {0.5}, {1}, {1}}, 0},
        {"Env2Bzr", {pulse, {10}, {0.5}, {0}, {0}}, 0},
    };
    for (const ResetCase& c : cases) {
        Runner r(c.kind, c.inputs);
        r.Outputs(4);
        ASSERT_NE(r.op->Output(0), 0.0) << c.kind << ": running before the reset";
        r.op->Reset();
        for (uint32_t o = 0; o < r.op->OutputCount(); ++o)
            EXPECT_EQ(r.op->Output(o), 0.0) << c.kind << " " << o;
        for (size_t s = 4; s < 7; ++s) {
            r.Step(s);
            EXPECT_NEAR(r.op->Output(0), c.idle, 1e-12) << c.kind << ", sample " << s;
            if (r.op->OutputCount() > 1) {
                EXPECT_EQ(r.op->Output(1), 0.0) << c.kind << ", sample " << s;
            }
        }
    }
}

TEST(KindEnvTest, AdsrStages) {
    // Inputs: gate on, gate off, sustain, attack, decay and release lengths, their three curvatures.
    const double a1 = ExpAt(3, 0, 1, 1, 1);   // attack from 0
    const double r1 = ExpAt(3, 0.5, 0, 1, 1); // release from the sustain level
    const double ra = ExpAt(3, r1, 1, 1, 1);  // attack from the release's second value
    const double rb = ExpAt(3, 0.5, 0, 1, 1); // release from the sustain level
    const auto adsr = [](std::vector<double> on, std::vector<double> off, std::vector<double> sustain) {
        return Inputs{on, off, sustain, {3}, {2}, {3}, {1}, {1}, {1}};
    };
    const std::vector<double> on0 = {1, 0};
    const std::vector<double> off10 = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0};
    const std::vector<SeqCase> cases = {
        {"idle is 0", "EnvAdsr", adsr({0}, {0}, {0.5}), {}, 0, {0, 0, 0}},
        // Attack 0 to 1 (ends in sample 2, held one more), decay 1 to 0.5, sustain, release to 0.
        {"full cycle",
         "EnvAdsr",
         adsr(on0, off10, {0.5}),
         {},
         0,
         {0, a1, 1, 1, 1, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, r1, 0, 0, 0}},
        // The sustain level is taken at gate on; a later change waits for the next gate on.
        {"sustain held from gate on",
         "EnvAdsr",
         adsr(on0, {0}, {0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.8}),
         {},
         0,
         {0, a1, 1, 1, 1, 0.5, 0.5, 0.5, 0.5}},
        // Both gates in one sample: the release wins and falls from the current value.
        {"gate on and off together",
         "EnvAdsr",
         adsr({1, 0, 0, 0, 0, 0, 0, 0, 1, 0}, {0, 0, 0, 0, 0, 0, 0, 0, 1, 0}, {0.5}),
         {},
         0,
         {0, a1, 1, 1, 1, 0.5, 0.5, 0.5, 0.5, rb, 0, 0}},
        // Gate on during the release: the attack starts from the current value.
        {"attack from the current value",
         "EnvAdsr",
         adsr({1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0}, off10, {0.5}),
         {},
         0,
         {0, a1, 1, 1, 1, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, r1, r1, ra, 1, 1, 1, 0.5, 0.5}},
        // Gate off before any gate on releases from 0.
        {"release from idle", "EnvAdsr", adsr({0}, {1, 0}, {0.5}), {}, 0, {0, 0, 0, 0}},
        // A gate held on restarts the attack in every sample, which stays at its start.
        {"gate held on", "EnvAdsr", adsr({1}, {0}, {0.5}), {}, 0, {0, 0, 0, 0, 0}},
        // Gate off during the attack releases from the attack's current value.
        {"release during attack",
         "EnvAdsr",
         adsr(on0, {0, 0, 1, 0}, {0.5}),
         {},
         0,
         {0, a1, a1, ExpAt(3, a1, 0, 1, 1), 0, 0}},
    };
    for (const SeqCase& c : cases) Check(c);
}

TEST(KindEnvTest, AdsrResetReturnsToIdle) {
    Runner r("EnvAdsr", {{1, 0}, {0}, {0.5}, {3}, {2}, {3}, {1}, {1}, {1}});
    r.Outputs(3);
    EXPECT_EQ(r.op->Output(0), 1.0);
    r.op->Reset();
    EXPECT_EQ(r.op->Output(0), 0.0);
    for (size_t s = 0; s < 4; ++s) {
        r.Step(10 + s); // gate on stays 0
        EXPECT_EQ(r.op->Output(0), 0.0) << s;
    }
}

TEST(KindEnvTest, Glider) {
    const double s4 = std::sin(kPi / 4);
    // Inputs: target, glide length, curvature (unconnected: 2). Unsigned value 0: the mode.
    const std::vector<SeqCase> cases = {
        // The first sample differs from the cleared copies (length 0), so it restarts a flat glide.
        {"lin pulses", "EnvGlider", {{0, 0, 1}, {4}, {}}, {0}, 1, {1, 0, 1, 0, 0, 0, 0}},
        {"lin glide", "EnvGlider", {{0, 0, 1}, {4}, {}}, {0}, 0, {0, 0, 0, 1.0 / 3, 2.0 / 3, 1, 1}},
        {"lin glide up then down", "EnvGlider", {{2, 2, -1}, {4}, {}}, {0}, 0, {0, 2.0 / 3, 2, 1, 0, -1, -1}},
        // The glide starts at the previous target, not at the value reached.
        {"lin new target while gliding",
         "EnvGlider",
         {{0, 1, 1, 3}, {4}, {}},
         {0},
         0,
         {0, 0, 1.0 / 3, 1, 5.0 / 3, 7.0 / 3, 3, 3}},
        {"lin new target pulses", "EnvGlider", {{0, 1, 1, 3}, {4}, {}}, {0}, 1, {1, 1, 0, 1, 0, 0}},
        // A new length alone restarts a flat glide at the target.
        {"lin new length", "EnvGlider", {{1}, {3, 3, 3, 5}, {}}, {0}, 0, {0, 0.5, 1, 1, 1, 1}},
        {"lin new length pulses", "EnvGlider", {{1}, {3, 3, 3, 5}, {}}, {0}, 1, {1, 0, 0, 1, 0, 0}},
        // Half a sine period from the previous target to the new one; the first step repeats the start.
        {"sin glide", "EnvGlider", {{0, 2}, {5}, {}}, {1}, 0, {0, 0, 0, 1 - s4, 1, 1 + s4, 2, 2}},
        {"sin pulses", "EnvGlider", {{0, 2}, {5}, {}}, {1}, 1, {1, 1, 0, 0}},
        {"sinpow default curvature 2", "EnvGlider", {{0, 1}, {3}, {}}, {2}, 0, {0, 0, 0, 0.5, 1, 1}},
        {"sinpow curvature 1", "EnvGlider", {{0, 1}, {3}, {1}}, {2}, 0, {0, 0, 0, s4, 1, 1}},
        {"sinpow pulses", "EnvGlider", {{0, 1}, {3}, {1}}, {2}, 1, {1, 1, 0, 0}},
        {"unknown mode outputs 0", "EnvGlider", {{0, 1}, {3}, {}}, {5}, 0, {0, 0, 0, 0}},
        {"unknown mode still pulses", "EnvGlider", {{0, 1}, {3}, {}}, {5}, 1, {1, 1, 0, 0}},
        {"length 0 jumps", "EnvGlider", {{0, 1, 1, 4}, {0}, {}}, {0}, 0, {0, 0, 1, 1, 4, 4}},
    };
    for (const SeqCase& c : cases) Check(c);
}

TEST(KindEnvTest, GliderLinearOverOneHundredSamples) {
    Runner r("EnvGlider", {{0, 1}, {100}, {}}, {0});
    const auto out = r.Outputs(110);
    EXPECT_EQ(out[1][0], 1.0); // the first sample takes the length
    for (size_t s = 1; s < out[0].size(); ++s) {
        const double expect = s == 1 ? 0.0 : std::min(1.0, (s - 1) / 99.0);
        EXPECT_NEAR(out[0][s], expect, 1e-12) << s;
        EXPECT_EQ(out[1][s], s == 1 ? 1.0 : 0.0) << s;
    }
}

TEST(KindEnvTest, GliderResetClearsTheStoredTarget) {
    Runner r("EnvGlider", {{1}, {4}, {}}, {0});
    r.Outputs(6);
    EXPECT_EQ(r.op->Output(0), 1.0);
    EXPECT_EQ(r.op->Output(1), 0.0);
    r.g.Restart();
    r.Step(6); // same inputs as before, but the stored copies are cleared: a new glide from 0
    EXPECT_EQ(r.op->Output(1), 1.0);
    EXPECT_EQ(r.op->Output(0), 0.0);
    r.Step(7);
    EXPECT_NEAR(r.op->Output(0), 1.0 / 3, 1e-12);
}

// A copy made while running carries on as the original does (the values hold the running state).
TEST(KindEnvTest, CopiesContinueTheRun) {
    struct CopyCase {
        const char* kind;
        Inputs inputs;
        std::vector<uint32_t> unsignedValues;
    };
    const std::vector<double> pulse = {1, 0};
    const CopyCase cases[] = {
        {"Env1Lin", {pulse, {8}, {1}, {3}, {}}, {}},
        {"Env1Exp", {pulse, {8}, {1}, {3}, {2}, {}}, {}},
        {"Env1Sin", {pulse, {8}, {1}, {3}, {1.5}, {}}, {}},
        {"Env1Bzr", {pulse, {8}, {1}, {3}, {4}, {}}, {}},
        {"Env2Lin", {pulse, {10}, {0.3}}, {}},
        {"Env2Exp", {pulse, {10}, {0.3}, {2}, {3}}, {}},
        {"Env2Sin", {pulse, {10}, {0.3}, {2}, {0.5}}, {}},
        {"Env2Bzr", {pulse, {10}, {0.3}, {0.2}, {0.9}}, {}},
        {"EnvGlider", {{0, 2}, {8}, {}}, {0}},
        {"EnvGlider", {{0, 2}, {8}, {}}, {1}},
        {"EnvGlider", {{0, 2}, {8}, {3}}, {2}},
    };
    for (const CopyCase& c : cases) {
        Runner r(c.kind, c.inputs, c.unsignedValues);
        r.Outputs(4);
        std::unique_ptr<COp> copy(r.op->Clone());
        ASSERT_NE(copy, nullptr) << c.kind;
        EXPECT_FALSE(copy->Invalid()) << c.kind;
        bool moved = false;
        for (size_t s = 4; s < 14; ++s) {
            const double before = r.op->Output(0);
            r.Step(s);
            copy->Process(); // same sample, same sources
            moved = moved || r.op->Output(0) != before;
            for (uint32_t o = 0; o < r.op->OutputCount(); ++o)
                EXPECT_EQ(copy->Output(o), r.op->Output(o))
                    << c.kind << " mode " << (c.unsignedValues.empty() ? 0 : c.unsignedValues[0])
                    << " output " << o << ", sample " << s;
        }
        EXPECT_TRUE(moved) << c.kind << ": the copy was taken while running";
    }
}

TEST(KindEnvTest, RunningAllocatesNothing) {
    const char* const kinds[] = {"Env1Lin", "Env1Exp", "Env1Sin", "Env1Bzr", "Env2Lin",
                                 "Env2Exp", "Env2Sin", "Env2Bzr", "EnvAdsr", "EnvGlider"};
    for (const char* kind : kinds) {
        TestGraph g;
        COp* op = g.Make(kind);
        std::vector<COp*> sources;
        for (uint32_t i = 0; i < op->InputCount(); ++i) {
            sources.push_back(g.Constant(0));
            op->Connect(i, sources.back());
        }
        g.Restart();
        const long before = testsupport::Allocations();
        // Every input changes now and then, so set-ups, triggers, resets and gates all happen.
        for (uint32_t s = 0; s < 2000; ++s) {
            for (uint32_t i = 0; i < sources.size(); ++i)
                sources[i]->SetOutput(0, (s + 7 * i) % (13 + i) == 0 ? 1.0 + (s % 29) : 0.5 * (i + 1));
            g.Step(op);
        }
        EXPECT_EQ(testsupport::Allocations(), before) << kind;
    }
    // The counter is live.
    const long probe = testsupport::Allocations();
    void* volatile p = ::operator new(16);
    ::operator delete(p);
    EXPECT_EQ(testsupport::Allocations(), probe + 1);
}

} // namespace
