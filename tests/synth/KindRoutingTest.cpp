// Routing and selection kinds with variable ports, and the counters and sample-and-hold: outputs for
// constant inputs, then the stateful kinds over several samples.
#include "SynthTestUtil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// kNone (an input left unconnected) is also marked optional here, as a patch would.
const double kSemitone = std::pow(2.0, 1.0 / 12.0);

// An operator of `kind` with `inputs` inputs and `outputs` outputs (0: the kind's default count) and
// the given unsigned values.
COp* Build(TestGraph& g, const char* kind, uint32_t inputs, uint32_t outputs,
           const std::vector<uint32_t>& unsignedValues) {
    COp* op = g.Make(kind);
    op->ResizeInputs(inputs);
    if (outputs) op->ResizeOutputs(outputs);
    EXPECT_EQ(op->InputCount(), inputs) << kind;
    if (outputs) {
        EXPECT_EQ(op->OutputCount(), outputs) << kind;
    }
    for (uint32_t i = 0; i < unsignedValues.size(); ++i) op->UnsignedValue(i) = unsignedValues[i];
    return op;
}

struct PortCase {
    const char* kind;
    uint32_t outputs;           // 0: the kind's default
    std::vector<double> inputs; // their count sets the input count; kNone: unconnected
    std::vector<uint32_t> unsignedValues;
    uint32_t output; // which output to check
    double expect;
};

// One sample of a kind with constant inputs.
double RunOnce(const PortCase& c) {
    TestGraph g;
    COp* op = Build(g, c.kind, static_cast<uint32_t>(c.inputs.size()), c.outputs, c.unsignedValues);
    for (uint32_t i = 0; i < c.inputs.size(); ++i) {
        if (c.inputs[i] != kNone)
            op->Connect(i, g.Constant(c.inputs[i]));
        else
            op->Input(i).flags |= COp::kInputOptional;
    }
    g.Restart();
    EXPECT_FALSE(op->Invalid()) << c.kind;
    g.Step(op);
    return op->Output(c.output);
}

std::string Describe(const char* kind, const std::vector<double>& inputs, uint32_t output) {
    std::string s = std::string(kind) + " (";
    for (double v : inputs) s += (v == kNone ? std::string("-") : std::to_string(v)) + " ";
    return s + ") output " + std::to_string(output);
}

TEST(KindRoutingTest, OneSample) {
    const double n = kNone;
    const double two31 = 2147483648.0;
    const std::vector<double> major = {2, 2, 1, 2, 2, 2, 1}; // L = 7, O = 12
    auto scale = [&](double step) {
        std::vector<double> in = {n, step};
        in.insert(in.end(), major.begin(), major.end());
        return in;
    };
    const PortCase cases[] = {
        // BitSplit: output i - 1 is bit |round(input i)| of |round(input 0)|.
        {"BitSplit", 3, {5, 0, 1, 2}, {}, 0, 1},
        {"BitSplit", 3, {5, 0, 1, 2}, {}, 1, 0},
        {"BitSplit", 3, {5, 0, 1, 2}, {}, 2, 1},
        {"BitSplit", 0, {-5, 0}, {}, 0, 1},     // magnitude of the value
        {"BitSplit", 0, {2, -1}, {}, 0, 1},     // magnitude of the bit number
        {"BitSplit", 0, {5.5, 1}, {}, 0, 1},    // 6: halves round away from zero
        {"BitSplit", 0, {2.5, 0}, {}, 0, 1},    // 3
        {"BitSplit", 0, {4, 1.6}, {}, 0, 1},    // bit 2
        {"BitSplit", 0, {1, 32}, {}, 0, 1},     // 32 & 31 = bit 0
        {"BitSplit", 0, {two31, 33}, {}, 0, 1}, // above 32: bit 31
        {"BitSplit", 0, {1, 33}, {}, 0, 0},
        {"BitSplit", 0, {two31, 31}, {}, 0, 1}, // beyond the 32-bit range
        {"BitSplit", 0, {std::ldexp(1.0, 40) + 2, 1}, {}, 0, 1},
        {"BitSplit", 0, {std::ldexp(1.0, 40), 31}, {}, 0, 0},
        {"BitSplit", 1, {7, 0, 1}, {}, 0, 1}, // more selectors than outputs: the rest is ignored
        // Demux: the first sample goes to output 3.
        {"Demux", 6, {7, n}, {}, 3, 7},
        {"Demux", 6, {7, n}, {}, 4, 0},
        {"Demux", 6, {7, n}, {}, 0, 3},
        {"Demux", 6, {7, n}, {}, 1, 0},
        {"Demux", 4, {7, n}, {}, 2, 1}, // a single destination wraps in every sample
        // EventTable: inputs value, enable, entries paired with outputs 2 onward.
        {"EventTable", 5, {3.4, 1, 3, 4, 2.6}, {}, 2, 1},
        {"EventTable", 5, {3.4, 1, 3, 4, 2.6}, {}, 3, 0},
        {"EventTable", 5, {3.4, 1, 3, 4, 2.6}, {}, 4, 1},
        {"EventTable", 5, {3.4, 1, 3, 4, 2.6}, {}, 1, 1},
        {"EventTable", 5, {3.4, 1, 3, 4, 2.6}, {}, 0, 3},
        {"EventTable", 5, {3.4, 0, 3, 4, 2.6}, {}, 2, 0}, // disabled
        {"EventTable", 5, {3.4, 0, 3, 4, 2.6}, {}, 1, 0},
        {"EventTable", 5, {3.4, 1, n, 3, n}, {}, 3, 1},
        {"EventTable", 5, {3.4, 1, n, n, n}, {}, 1, 0}, // no entry connected
        {"EventTable", 3, {2.5, 1, 3}, {}, 2, 1},       // 2.5 rounds to 3
        {"EventTable", 3, {-2.5, 1, -3}, {}, 2, 1},
        {"EventTable", 3, {-2.4, 1, -3}, {}, 2, 0},
        {"EventTable", 5, {3, 1, 3}, {}, 2, 1}, // outputs without entries
        {"EventTable", 5, {3, 1, 3}, {}, 4, 0},
        {"EventTable", 5, {3, 1, 3}, {}, 0, 1},
        {"EventTable", 3, {3, 1, 5, 3}, {}, 2, 0}, // an entry without output still counts as connected
        {"EventTable", 3, {3, 1, 5, 3}, {}, 1, 1},
        // Ladder: the middle output (count / 2) holds the centre.
        {"Ladder", 5, {10, 2}, {0}, 0, 6},
        {"Ladder", 5, {10, 2}, {0}, 1, 8},
        {"Ladder", 5, {10, 2}, {0}, 2, 10},
        {"Ladder", 5, {10, 2}, {0}, 3, 12},
        {"Ladder", 5, {10, 2}, {0}, 4, 14},
        {"Ladder", 4, {10, 2}, {0}, 0, 6},
        {"Ladder", 4, {10, 2}, {0}, 3, 12},
        {"Ladder", 0, {10, 2}, {0}, 0, 10},
        {"Ladder", 5, {8, 2}, {1}, 0, 2},
        {"Ladder", 5, {8, 2}, {1}, 1, 4},
        {"Ladder", 5, {8, 2}, {1}, 4, 32},
        {"Ladder", 5, {8, 0}, {1}, 1, 0}, // division by a step of 0 gives 0
        {"Ladder", 5, {8, 0}, {1}, 2, 8},
        {"Ladder", 5, {8, 0}, {1}, 3, 0},
        // Router: destinations from output 2; D = output count - 2.
        {"Router", 4, {0.25, 1}, {}, 2, 0.75},
        {"Router", 4, {0.25, 1}, {}, 3, 0.25},
        {"Router", 4, {1, 3}, {}, 3, 3},
        {"Router", 4, {1, 3}, {}, 2, 0},
        {"Router", 4, {2, 3}, {}, 2, 3},  // modulo D
        {"Router", 4, {-1, 3}, {}, 3, 3}, // made non-negative
        {"Router", 5, {2.25, 1}, {}, 4, 0.75},
        {"Router", 5, {2.25, 1}, {}, 2, 0.25}, // the upper neighbour wraps to the first
        {"Router", 5, {-0.25, 1}, {}, 2, 0.75},
        {"Router", 5, {-0.25, 1}, {}, 4, 0.25}, // the lower neighbour wraps to the last
        {"Router", 5, {-0.25, 1}, {}, 3, 0},
        {"Router", 5, {1.5, 2}, {}, 3, 1},
        {"Router", 5, {1.5, 2}, {}, 4, 1},
        {"Router", 5, {1.5, 2}, {}, 0, 3},
        {"Router", 5, {1.5, 2}, {}, 1, 1},  // the first destination is a change
        {"Router", 3, {0.25, 4}, {}, 2, 4}, // one destination: both shares land in it
        // Selector: K index inputs, then data inputs.
        {"Selector", 2, {1.5, 10, 20, 30}, {1}, 1, 25},
        {"Selector", 2, {1.5, 10, 20, 30}, {1}, 0, 3},
        {"Selector", 2, {0, 10, 20, 30}, {1}, 1, 10},
        {"Selector", 2, {2, 10, 20, 30}, {1}, 1, 30},
        {"Selector", 2, {3, 10, 20, 30}, {1}, 1, 10},
        {"Selector", 2, {-1, 10, 20, 30}, {1}, 1, 30},
        {"Selector", 2, {1.75, 10, 20, 30}, {1}, 1, 27.5},
        {"Selector", 2, {2.5, 10, 20, 30}, {1}, 1, 20},     // the next input wraps to the first
        {"Selector", 2, {-0.25, 10, 20, 30}, {1}, 1, 25},   // 30 + (30 - 10) * -0.25
        {"Selector", 2, {-1.25, 10, 20, 30}, {1}, 1, 22.5}, // 20 + (20 - 30) * -0.25
        {"Selector", 2, {1, 10, n, 30}, {1}, 1, 0},         // unconnected data input
        {"Selector", 2, {0.5, 10, n, 30}, {1}, 1, 10},      // unconnected neighbour: no blend
        {"Selector", 2, {-0.5, 10, 20, n}, {1}, 1, 10},
        {"Selector", 3, {0, 2, 10, 20, 30}, {2}, 1, 10},
        {"Selector", 3, {0, 2, 10, 20, 30}, {2}, 2, 30},
        {"Selector", 3, {0, 2, 10, 20, 30}, {2}, 0, 3},
        // Scale over the major scale's intervals, ratio a semitone (input 0 unconnected).
        {"Scale", 3, scale(0), {1}, 1, 1},
        {"Scale", 3, scale(0), {1}, 2, 0},
        {"Scale", 3, scale(0), {1}, 0, 7},
        {"Scale", 3, scale(2), {1}, 1, std::pow(kSemitone, 4)},
        {"Scale", 3, scale(2.5), {1}, 1, std::pow(kSemitone, 5)}, // step 3
        {"Scale", 3, scale(7), {1}, 1, 2},
        {"Scale", 3, scale(7), {1}, 2, 1},
        {"Scale", 3, scale(9), {1}, 1, std::pow(kSemitone, 16)},
        {"Scale", 3, scale(9), {1}, 2, 1},
        {"Scale", 3, scale(-1), {1}, 1, std::pow(kSemitone, -1)},
        {"Scale", 3, scale(-1), {1}, 2, -1},
        {"Scale", 3, scale(-3), {1}, 1, std::pow(kSemitone, -5)},
        {"Scale", 3, scale(-8), {1}, 1, std::pow(kSemitone, -13)},
        {"Scale", 3, scale(-8), {1}, 2, -2},
        {"Scale", 3, scale(-7), {1}, 1, 0.5},
        {"Scale", 3, scale(-7), {1}, 2, -2},  // a whole negative octave still drops e once more
        {"Scale", 3, scale(1e10), {1}, 1, 1}, // outside the 32-bit range: step 0
        {"Scale", 3, scale(1e10), {1}, 2, 0},
        {"Scale", 3, {2, 3, 1}, {1}, 1, 8}, // ratio 2, one interval of 1
        {"Scale", 3, {2, 3, 1}, {1}, 2, 3},
        {"Scale", 5, {2, 1, 2, 1, 1}, {2}, 1, 2}, // two steps over intervals 1, 1
        {"Scale", 5, {2, 1, 2, 1, 1}, {2}, 3, 4},
        {"Scale", 5, {2, 1, 2, 1, 1}, {2}, 4, 1},
        {"Scale", 5, {2, 1, 2, 1, 1}, {2}, 0, 2},
        // Switch, width 1: a triggered group takes the first free slot.
        {"Switch", 5, {1, 7, 0, 8}, {1}, 1, 1},
        {"Switch", 5, {1, 7, 0, 8}, {1}, 2, 7},
        {"Switch", 5, {1, 7, 0, 8}, {1}, 3, 0},
        {"Switch", 5, {1, 7, 1, 8}, {1}, 4, 8},
        {"Switch", 5, {1, 7, 1, 8}, {1}, 0, 2},
        {"Switch", 5, {1, 7, 1, 8, 1, 9}, {1}, 2, 9}, // a third group overwrites the first slot
        {"Switch", 5, {0, 7, 1, 8}, {1}, 2, 8},
        {"Switch", 4, {1, 7, 8}, {2}, 3, 8},
        {"Switch", 3, {0, 1}, {0}, 1, 1}, // width 0: gates only
        {"Switch", 3, {0, 1}, {0}, 0, 2},
    };
    for (const PortCase& c : cases)
        EXPECT_NEAR(RunOnce(c), c.expect, 1e-12) << Describe(c.kind, c.inputs, c.output);
}

// Several samples of one kind whose inputs follow per-sample sequences.
struct SequenceCase {
    const char* kind;
    uint32_t outputs;                        // 0: the kind's default
    std::vector<std::vector<double>> inputs; // per input: its value in each sample (empty: unconnected)
    std::vector<uint32_t> unsignedValues;
    uint32_t output;
    std::vector<double> expect;
};

TEST(KindRoutingTest, Sequences) {
    const std::vector<double> ramp = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
    auto constant = [](double v, size_t count = 15) { return std::vector<double>(count, v); };
    const SequenceCase cases[] = {
        // Demux over three destinations (outputs 3, 4, 5).
        {"Demux", 6, {ramp, {}}, {}, 3, {1, 1, 1, 4, 4}},
        {"Demux", 6, {ramp, {}}, {}, 4, {0, 2, 2, 2, 5}},
        {"Demux", 6, {ramp, {}}, {}, 5, {0, 0, 3, 3, 3}},
        {"Demux", 6, {ramp, {}}, {}, 1, {0, 1, 2, 0, 1}},
        {"Demux", 6, {ramp, {}}, {}, 2, {0, 0, 1, 0, 0}},
        {"Demux", 6, {ramp, {0, 0, 1, 0, 0}}, {}, 1, {0, 1, 0, 1, 2}},
        {"Demux", 6, {ramp, {0, 0, 1, 0, 0}}, {}, 3, {1, 1, 3, 3, 3}},
        // Ladder refills its outputs when an input changes.
        {"Ladder", 3, {{1, 1, 5, 5}, {1, 2, 2, 2}}, {0}, 0, {0, -1, 3, 3}},
        {"Ladder", 3, {{1, 1, 5, 5}, {1, 2, 2, 2}}, {1}, 2, {1, 2, 10, 10}},
        // Router: output 1 pulses when the destination changes.
        {"Router", 4, {{0, 0, 1, 1, 0.5}, constant(1, 5)}, {}, 1, {1, 0, 1, 0, 1}},
        {"Router", 4, {{0, 0, 1, 1, 0.5}, constant(1, 5)}, {}, 2, {1, 1, 0, 0, 0.5}},
        // SH: rate 2.5 samples alternately every 2 and 3 samples; a new rate restarts at 0.
        {"SH", 0, {ramp, constant(2.5), {}}, {}, 0, {0, 0, 3, 3, 5, 5, 7, 7, 7, 10, 10, 12, 12, 12, 15}},
        {"SH", 0, {ramp, constant(1, 5), {}}, {}, 0, {0, 2, 3, 4, 5}},
        {"SH", 0, {ramp, {1, 1, 1, 2, 2, 2, 2, 2}, {}}, {}, 0, {0, 2, 3, 0, 0, 6, 6, 8}},
        {"SH", 0, {ramp, constant(3, 8), {}}, {}, 0, {0, 0, 0, 4, 4, 4, 7, 7}},
        {"SH", 0, {ramp, constant(3, 8), {0, 0, 0, 0, 1, 0, 0, 0}}, {}, 0, {0, 0, 0, 4, 0, 0, 7, 7}},
        // Step: speed, start, end, reset.
        {"Step", 0, {constant(2, 11), {0}, {4}, {}}, {}, 0, {0, 0, 1, 1, 2, 2, 3, 3, 0, 0, 1}},
        {"Step", 0, {constant(2, 11), {0}, {4}, {}}, {}, 1, {1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1}},
        {"Step", 0, {constant(2, 11), {0}, {4}, {}}, {}, 2, {0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0}},
        {"Step", 0, {constant(2, 11), {0}, {4}, {}}, {}, 3, {2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2}},
        {"Step", 0, {constant(1, 7), {0}, {3}, {}}, {}, 0, {0, 1, 2, 0, 1, 2, 0}},
        {"Step", 0, {constant(1, 7), {0}, {3}, {}}, {}, 1, {1, 1, 1, 1, 1, 1, 1}},
        {"Step", 0, {constant(1, 6), {3}, {0}, {}}, {}, 0, {3, 2, 1, 3, 2, 1}}, // downwards
        {"Step", 0, {constant(1, 6), {3}, {0}, {}}, {}, 2, {0, 0, 0, 1, 0, 0}},
        {"Step", 0, {constant(1, 3), {}, {}, {}}, {}, 0, {0, 0, 0}}, // start 0, end 1
        {"Step", 0, {constant(1, 3), {}, {}, {}}, {}, 2, {0, 1, 1}},
        {"Step", 0, {constant(2.5, 11), {0}, {100}, {}}, {}, 0, {0, 0, 1, 1, 2, 2, 2, 3, 3, 4, 4}},
        {"Step", 0, {constant(1, 5), {0}, {10}, {0, 0, 0, 1, 0}}, {}, 0, {0, 1, 2, 0, 1}},
        {"Step", 0, {constant(1, 5), {0}, {10}, {0, 0, 0, 1, 0}}, {}, 1, {1, 1, 1, 1, 1}},
        {"Step", 0, {{1, 1, 2, 2, 2}, {0}, {10}, {}}, {}, 0, {0, 1, 1, 2, 2}},
        {"Step", 0, {{1, 1, 2, 2, 2}, {0}, {10}, {}}, {}, 3, {1, 1, 1, 2, 2}},
        {"Step", 0, {constant(-2, 5), {0}, {10}, {}}, {}, 0, {0, 0, 1, 1, 2}}, // |speed|
        // Switch, width 1, two slots: the slot assigned longest ago takes the next trigger.
        {"Switch",
         5,
         {{1, 0, 0, 1, 0}, {10, 11, 12, 13, 14}, {0, 1, 0, 0, 1}, {20, 21, 22, 23, 24}},
         {1},
         1,
         {1, 0, 0, 1, 0}},
        {"Switch",
         5,
         {{1, 0, 0, 1, 0}, {10, 11, 12, 13, 14}, {0, 1, 0, 0, 1}, {20, 21, 22, 23, 24}},
         {1},
         2,
         {10, 10, 10, 13, 13}},
        {"Switch",
         5,
         {{1, 0, 0, 1, 0}, {10, 11, 12, 13, 14}, {0, 1, 0, 0, 1}, {20, 21, 22, 23, 24}},
         {1},
         3,
         {0, 1, 0, 0, 1}},
        {"Switch",
         5,
         {{1, 0, 0, 1, 0}, {10, 11, 12, 13, 14}, {0, 1, 0, 0, 1}, {20, 21, 22, 23, 24}},
         {1},
         4,
         {0, 21, 21, 21, 24}},
        // The same group twice in a row alternates between the slots.
        {"Switch", 5, {{1, 1, 1}, {10, 11, 12}, {0, 0, 0}, {0, 0, 0}}, {1}, 2, {10, 10, 12}},
        {"Switch", 5, {{1, 1, 1}, {10, 11, 12}, {0, 0, 0}, {0, 0, 0}}, {1}, 4, {0, 11, 11}},
    };
    for (const SequenceCase& c : cases) {
        TestGraph g;
        COp* op = Build(g, c.kind, static_cast<uint32_t>(c.inputs.size()), c.outputs, c.unsignedValues);
        std::vector<COp*> sources(c.inputs.size(), nullptr);
        for (uint32_t i = 0; i < c.inputs.size(); ++i) {
            if (!c.inputs[i].empty())
                op->Connect(i, sources[i] = g.Constant(c.inputs[i][0]));
            else
                op->Input(i).flags |= COp::kInputOptional;
        }
        g.Restart();
        ASSERT_FALSE(op->Invalid()) << c.kind;
        for (size_t s = 0; s < c.expect.size(); ++s) {
            for (uint32_t i = 0; i < sources.size(); ++i)
                if (sources[i]) sources[i]->SetOutput(0, c.inputs[i][std::min(s, c.inputs[i].size() - 1)]);
            g.Step(op);
            EXPECT_NEAR(op->Output(c.output), c.expect[s], 1e-12)
                << c.kind << " output " << c.output << " sample " << s;
        }
    }
}

// Counts the samples in which it runs: an Accum with both inputs unconnected.
COp* Counter(TestGraph& g) {
    return g.Make("Accum");
}

TEST(KindRoutingTest, UnreadInputsStillRun) {
    struct Case {
        const char* kind;
        uint32_t outputs;
        std::vector<uint32_t> unsignedValues;
        std::vector<double> inputs; // kNone: the counter's place
    };
    const double c = kNone;
    const Case cases[] = {
        {"EventTable", 3, {}, {3, 0, c}},    // disabled: entries are pulled
        {"Selector", 2, {1}, {0, 5, c}},     // an unpicked data input
        {"Switch", 5, {1}, {0, c, 0, 1}},    // an untriggered group's value
        {"Switch", 5, {1}, {0, 1, 0, 1, c}}, // an input after the last whole group
        {"BitSplit", 1, {}, {1, 0, c}},      // a selector without output
        {"SH", 0, {}, {c, 3, c}},            // the signal between samples taken
    };
    for (const Case& k : cases) {
        TestGraph g;
        COp* op = Build(g, k.kind, static_cast<uint32_t>(k.inputs.size()), k.outputs, k.unsignedValues);
        COp* counter = Counter(g);
        bool placed = false;
        for (uint32_t i = 0; i < k.inputs.size(); ++i) {
            if (k.inputs[i] != kNone) {
                op->Connect(i, g.Constant(k.inputs[i]));
            } else if (!placed) {
                op->Connect(i, counter);
                placed = true;
            } else {
                op->Input(i).flags |= COp::kInputOptional;
            }
        }
        g.Restart();
        ASSERT_FALSE(op->Invalid()) << k.kind;
        for (int s = 0; s < 4; ++s) g.Step(op);
        // The counter outputs its count before adding this sample's 1: three after four runs.
        EXPECT_EQ(counter->Output(0), 3.0) << k.kind;
    }
}

TEST(KindRoutingTest, DemuxStartsOverFromAStoredPositionBeyondItsOutputs) {
    TestGraph g;
    COp* op = Build(g, "Demux", 2, 5, {});
    op->Input(1).flags |= COp::kInputOptional;
    op->Connect(0, g.Constant(9));
    g.Restart();
    op->UnsignedValue(0) = 40; // as a patch saved with more outputs might hold it
    g.Step(op);
    EXPECT_EQ(op->Output(3), 9.0);
    EXPECT_EQ(op->Output(1), 0.0);
}

TEST(KindRoutingTest, SwitchUsesANewWidthFromItsNextPrepare) {
    TestGraph g;
    COp* op = Build(g, "Switch", 4, 5, {1});
    for (uint32_t i = 0; i < 4; ++i) op->Connect(i, g.Constant(1));
    g.Restart(); // two slots of gate and value
    op->UnsignedValue(0) = 0;
    g.Step(op); // four groups of a trigger; only the two prepared slots are used
    EXPECT_EQ(op->Output(1), 1.0);
    EXPECT_EQ(op->Output(2), 1.0);
    EXPECT_EQ(op->Output(3), 0.0);
    op->Prepare();
    g.Step(op);
    EXPECT_EQ(op->Output(0), 4.0);
    for (uint32_t i = 1; i < 5; ++i) EXPECT_EQ(op->Output(i), 1.0) << i;
}

TEST(KindRoutingTest, CloneKeepsPortsAndValues) {
    TestGraph g;
    COp* op = Build(g, "Switch", 6, 7, {2});
    COp* copy = g.Add(op->Clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->InputCount(), 6u);
    EXPECT_EQ(copy->OutputCount(), 7u);
    EXPECT_EQ(copy->UnsignedValue(0), 2u);
    for (uint32_t i = 0; i < 6; ++i) copy->Connect(i, g.Constant(i == 0 ? 0.0 : i == 3 ? 1.0 : 5.0 + i));
    g.Restart();
    g.Step(copy);
    EXPECT_EQ(copy->Output(0), 2.0);
    EXPECT_EQ(copy->Output(1), 1.0); // group 1 (inputs 3, 4, 5) in slot 0
    EXPECT_EQ(copy->Output(2), 9.0);
    EXPECT_EQ(copy->Output(3), 10.0);
}

} // namespace
