// Arithmetic, logic and routing kinds: outputs for given constant inputs, and the stateful kinds
// over several samples.
#include "SynthTestUtil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

namespace {


// Describes one single-sample check: the kind to build, a constant per input slot, the value for
// unsigned value 0, the output to read and the value expected there.
struct KindCase {
    const char* kind;
    std::vector<double> inputs; // kNone: unconnected
    // Ignored for kinds whose UnsignedValueCount is 0, because RunOnce writes it only under that
    // guard.
    uint32_t function;          // unsigned value 0 when the kind has one
    uint32_t output;            // which output to check
    double expect;
};

// One sample of a kind with constant inputs.
double RunOnce(const KindCase& c) {
    // Each case gets a fresh graph, so no state carries over from earlier cases.
    TestGraph g;
    COp* op = g.Make(c.kind);
    // Inputs past the end of the vector, like those marked kNone, stay unconnected.
    for (uint32_t i = 0; i < c.inputs.size(); ++i)
        if (c.inputs[i] != kNone) op->Connect(i, g.Constant(c.inputs[i]));
    if (op->UnsignedValueCount() > 0) op->UnsignedValue(0) = c.function;
    // Restart comes after all configuration, so the single Step sees the kind in its reset state;
    // for example, Sys reports 1 on output 2 only in this first sample.
    g.Restart();
    g.Step(op);
    return op->Output(c.output);
}

// Traced rows: MAD gives 2*3+4=10 and AMU (2+3)*4=20. Out-of-domain inputs give 0: division by
// zero, fmod by zero, log -1, sqrt -9 and acos 2. MathModf splits -2.75 into -2 on output 0 and
// -0.75 on output 1. For -2.5, MathNum gives 2.5, -3, -2 and -3 for functions 0 to 3, and function
// 1 rounds 2.5 to 3. Fader between 2 and 4 gives 2 at -1, 3 at 0 and stays 4 at 5.
TEST(KindTest, StatelessKinds) {
    // A short alias so the rows of unconnected inputs stay readable.
    const double n = kNone;
    // Bit rows: 6.9 & 3 drops the fraction and gives 2, ~6 is -7, 6 << 3 is 48, and -16 >> 2 keeps
    // the sign at -4. If with an unconnected third input and a false condition reads 0.
    const KindCase cases[] = {
        {"Add", {2, 3}, 0, 0, 5},
        {"Sub", {2, 3}, 0, 0, -1},
        {"Mul", {2, 3}, 0, 0, 6},
        {"Div", {3, 2}, 0, 0, 1.5},
        {"Div", {3, 0}, 0, 0, 0}, // held at its reset value
        {"MAD", {2, 3, 4}, 0, 0, 10},
        {"AMU", {2, 3, 4}, 0, 0, 20},
        {"MathExp", {1}, 0, 0, std::numbers::e},
        {"MathLog", {std::numbers::e}, 0, 0, 1},
        {"MathLog", {-1}, 0, 0, 0},
        {"MathSqrt", {9}, 0, 0, 3},
        {"MathSqrt", {-9}, 0, 0, 0},
        {"MathPow", {2, 10}, 0, 0, 1024},
        {"MathFmod", {7.5, 2}, 0, 0, 1.5},
        {"MathFmod", {7.5, 0}, 0, 0, 0},
        {"MathModf", {-2.75}, 0, 0, -2},
        {"MathModf", {-2.75}, 0, 1, -0.75},
        {"MathTrigo", {0.5}, 0, 0, std::sin(0.5)},
        {"MathTrigo", {0.5}, 1, 0, std::cos(0.5)},
        {"MathTrigo", {0.5}, 2, 0, std::tan(0.5)},
        {"MathArcus", {0.5}, 0, 0, std::asin(0.5)},
        {"MathArcus", {0.5}, 1, 0, std::acos(0.5)},
        {"MathArcus", {2}, 1, 0, 0},
        {"MathArcus", {2}, 2, 0, std::atan(2.0)},
        {"MathNum", {-2.5}, 0, 0, 2.5},
        {"MathNum", {-2.5}, 1, 0, -3},
        {"MathNum", {2.5}, 1, 0, 3},
        {"MathNum", {-2.5}, 2, 0, -2},
        {"MathNum", {-2.5}, 3, 0, -3},
        {"Nop", {7}, 0, 0, 7},
        {"If", {1, 4, 5}, 0, 0, 4},
        {"If", {0, 4, 5}, 0, 0, 5},
        {"If", {0, 4, n}, 0, 0, 0},
        {"Fader", {2, 4, -1}, 0, 0, 2},
        {"Fader", {2, 4, 0}, 0, 0, 3},
        {"Fader", {2, 4, 5}, 0, 0, 4},
        {"Cmp", {2, 1}, 0, 0, 1},
        {"Cmp", {1, 1}, 0, 0, 0},
        {"Cmp", {1, 1}, 1, 0, 1},
        {"Cmp", {1, 2}, 2, 0, 1},
        {"Cmp", {2, 2}, 3, 0, 1},
        {"Cmp", {2, 2}, 4, 0, 1},
        {"Cmp", {2, 2}, 5, 0, 0},
        {"Logic", {1, 0}, 0, 0, 0},
        {"Logic", {1, 0}, 1, 0, 1},
        {"Logic", {1, 0}, 2, 0, 0},
        {"Logic", {-1, 0}, 2, 0, 1},
        {"Bit", {6.9, 3, n, n}, 0, 0, 2},
        {"Bit", {6, 3, n, n}, 1, 0, 7},
        {"Bit", {6, 3, n, n}, 2, 0, 5},
        {"Bit", {6, 3, n, n}, 3, 0, -7},
        {"Bit", {6, 3, n, n}, 4, 0, 48},
        {"Bit", {-16, 2, n, n}, 5, 0, -4},
        {"Bit", {6, 3, n, 7}, 0, 0, 7},        // operation input 7 % 6 = 1: or
        {"Bit", {0.75, 0.5, 4, n}, 0, 0, 0.5}, // 3 and 2 in quarters
        {"Combiner", {2}, 1, 1, 2},
        {"Combiner", {2}, 0, 0, 1},
        {"Mix", {2, 3}, 0, 1, 6},
        {"Mix", {2, n}, 0, 1, 2},
        {"Mix", {n, 3}, 0, 1, 0},
        {"Mix", {2, 3}, 0, 0, 1},
        {"Mix", {n, 3}, 1, 1, 3},
        {"Converter", {n, 69, n}, 0, 1, 440},
        {"Converter", {n, 81, 220}, 0, 1, 440},
        {"Converter", {120, n, n}, 0, 0, 22050},
        {"Converter", {0, n, n}, 0, 0, 0},
        {"Sys", {n, n, n, n}, 0, 0, 44100},
        {"Sys", {n, n, n, n}, 0, 2, 1},
        {"Sys", {n, n, n, n}, 0, 3, std::numbers::pi},
        {"Sys", {n, n, n, n}, 0, 4, 2 * std::numbers::pi},
        {"Sys", {n, n, n, n}, 0, 5, 1.0594630943592953},
        {"Time", {n}, 0, 0, 0},
    };
    for (const KindCase& c : cases) {
        // Several rows share a kind, so the label names the function and output to tell a failing
        // row apart.
        std::string what = std::string(c.kind) + " function " + std::to_string(c.function) + " output " +
                           std::to_string(c.output);
        EXPECT_NEAR(RunOnce(c), c.expect, 1e-12) << what;
    }
}

// Several samples of one kind whose inputs follow per-sample sequences.
struct SequenceCase {
    const char* kind;
    std::vector<std::vector<double>> inputs; // per input: its value in each sample (empty: unconnected)
    // Written by index before the restart; a row must not list more values than its kind has.
    std::vector<uint32_t> unsignedValues;
    uint32_t output;
    // Its length sets how many samples run, so every connected input sequence needs at least that
    // many entries.
    std::vector<double> expect;
};

TEST(KindTest, StatefulKinds) {
    // Traced rows: Diff gives current minus previous input, starting from 0 (1-0, 3-1, 6-3, 6-6).
    // Trigger gives 1 only where the input rises. Unconnected Accum counts 0,1,2,3 with function 0
    // and doubles from 1 with function 1. Sto output 0 takes input 1 whenever input 0 is 1, while
    // output 1 shows the previously stored value. Div keeps its previous result 2 when the divisor
    // becomes 0. Time restarts at 0 when its input is 1 and grows by 1/44100 per sample.
    const SequenceCase cases[] = {
        {"Diff", {{1, 3, 6, 6}}, {}, 0, {1, 2, 3, 0}},
        {"Trigger", {{0, 1, 1, 2}}, {}, 0, {0, 1, 0, 1}},
        {"Accum", {{}, {}}, {0}, 0, {0, 1, 2, 3}},
        {"Accum", {{}, {}}, {1}, 0, {1, 2, 4, 8}},
        {"Accum", {{0.5, 0.5, 0.5, 0.5}, {0, 0, 1, 0}}, {0}, 0, {0, 0.5, 0, 0.5}},
        {"Sto", {{0, 1, 0, 1}, {5, 6, 7, 8}, {}}, {}, 0, {0, 6, 6, 8}},
        {"Sto", {{0, 1, 0, 1}, {5, 6, 7, 8}, {}}, {}, 1, {0, 0, 0, 6}},
        {"Sto", {{1, 0, 0, 0}, {}, {}}, {}, 0, {1, 1, 1, 1}},
        {"Retrigger", {{1, 0, 0, 0, 0}, {2, 2, 2, 2, 2}}, {}, 0, {0, 0, 1, 0, 0}},
        {"Retrigger", {{1, 0, 0}, {0, 0, 0}}, {}, 0, {1, 0, 0}},
        {"Detect", {{1, 1, 1, -1, -1, -1}, {}}, {}, 0, {1, 1, 0, 1, 0, 0}},
        {"Detect", {{3, 3, 3, 1, 1, 1}, {2, 2, 2, 2, 2, 2}}, {}, 0, {1, 1, 0, 1, 0, 0}},
        {"Time", {{0, 0, 1, 0}}, {}, 0, {0, 1 / 44100.0, 0, 1 / 44100.0}},
        {"Div", {{4, 6, 8}, {2, 0, 4}}, {}, 0, {2, 2, 2}},
        {"Converter", {{60, 60, 120}, {}, {}}, {}, 0, {44100, 44100, 22050}},
    };
    for (const SequenceCase& c : cases) {
        TestGraph g;
        COp* op = g.Make(c.kind);
        // Keeps each constant source so its value can be rewritten before every sample; nullptr
        // marks an unconnected input.
        std::vector<COp*> sources(c.inputs.size(), nullptr);
        for (uint32_t i = 0; i < c.inputs.size(); ++i)
            if (!c.inputs[i].empty()) op->Connect(i, sources[i] = g.Constant(c.inputs[i][0]));
        for (uint32_t i = 0; i < c.unsignedValues.size(); ++i) op->UnsignedValue(i) = c.unsignedValues[i];
        g.Restart();
        for (size_t s = 0; s < c.expect.size(); ++s) {
            // Sources are set before the Step because the Step reads their current outputs.
            for (uint32_t i = 0; i < sources.size(); ++i)
                if (sources[i]) sources[i]->SetOutput(0, c.inputs[i][s]);
            g.Step(op);
            EXPECT_NEAR(op->Output(c.output), c.expect[s], 1e-12) << c.kind << " sample " << s;
        }
    }
}

// Output 2 is 1 only in the first sample after a restart. A Reset on the operator alone arms it
// again. After the pulses, output 1 is a whole number between 0 and 32767.
TEST(KindTest, SysStartPulseOnlyInTheFirstSampleAfterReset) {
    TestGraph g;
    COp* sys = g.Make("Sys");
    g.Restart();
    const std::vector<double> pulses = {1, 0, 0};
    for (double p : pulses) {
        g.Step(sys);
        EXPECT_EQ(sys->Output(2), p);
    }
    const double random = sys->Output(1);
    EXPECT_GE(random, 0.0);
    EXPECT_LE(random, 32767.0);
    EXPECT_EQ(random, std::floor(random));
    sys->Reset();
    g.Step(sys);
    EXPECT_EQ(sys->Output(2), 1.0);
}

// The Accum on Sys input 2 runs only while input 3 is nonzero.
TEST(KindTest, SysDrivesItsDriveInputOnlyWhenEnabled) {
    TestGraph g;
    COp* sys = g.Make("Sys");
    COp* counter = g.Make("Accum"); // counts the samples it runs in
    COp* enable = g.Constant(0.0);
    sys->Connect(2, counter);
    sys->Connect(3, enable);
    g.Restart();
    g.Step(sys);
    g.Step(sys);
    EXPECT_EQ(counter->Output(0), 0.0);
    // LastTick 0 shows the counter never ran at all, rather than running and giving 0.
    EXPECT_EQ(counter->LastTick(), 0u);
    enable->SetOutput(0, 1.0);
    g.Step(sys);
    g.Step(sys);
    // Two enabled samples give 1, because Accum with function 0 starts counting at 0.
    EXPECT_EQ(counter->Output(0), 1.0);
}

// With inputs 1 to 4 and function 1, Combiner output 1 is their product 24 and output 0 is 4. Mix
// output 1 is 2*3 + 4*5 = 26: the lone fifth input 7 does not enter it. Mix output 0 is 2.
TEST(KindTest, VariableInputKindsUseEveryInput) {
    TestGraph g;
    COp* comb = g.Make("Combiner");
    comb->ResizeInputs(4);
    for (uint32_t i = 0; i < 4; ++i) comb->Connect(i, g.Constant(i + 1.0));
    comb->UnsignedValue(0) = 1;
    COp* mix = g.Make("Mix");
    mix->ResizeInputs(5); // two pairs and a lone signal without level
    const double in[] = {2, 3, 4, 5, 7};
    for (uint32_t i = 0; i < 5; ++i) mix->Connect(i, g.Constant(in[i]));
    // Restart comes after resizing and connecting, so the added ports are part of the reset state.
    g.Restart();
    g.Step(comb);
    g.Step(mix);
    EXPECT_EQ(comb->Output(0), 4.0);
    EXPECT_EQ(comb->Output(1), 24.0);
    EXPECT_EQ(mix->Output(0), 2.0);
    EXPECT_EQ(mix->Output(1), 2 * 3 + 4 * 5);
}

} // namespace
