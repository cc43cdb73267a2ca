// Patch files: loading (tables of accepted and refused records), connections and rendering through
// the host entry points.
#include "synth/OpMan.h"
#include "synth/Patch.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

// A rising ramp towards 0.5 that asks to stop after one second.
const char* const kRamp = "0:COpNop:left:1:0:1:3:0:0:1:0:0:0:0:\n"
                          "1:COpNop:right:2:0:1:3:0:0:1:0:0:0:0:\n"
                          "2:COpMul:gain:3:10:2:4:0:0:5:0:0:1:0:0:0:0:\n"
                          "3:COpTime:clock:4:0:1:6:2:1:1:0:0:0:1:0:\n"
                          "4:COpValue:level:5:c:0:1:0.5:0:0:0:\n"
                          "5:COpSys:sys:6:0:4:0:0:1:7:0:1:0:0:1:0:0:1:7:0:0:0:0:0:0:0:0:0:0:\n"
                          "6:COpSub:over:7:10:2:4:0:0:8:0:0:1:0:0:0:0:\n"
                          "7:COpValue:one:8:c:0:1:1:0:0:0:\n";

// Two outputs reading one constant of 0.25 through a Nop; used as a base for record variants.
const std::string kPair = "a:COpNop:l:1:0:1:3:0:0:1:0:0:0:0:\n"
                          "b:COpNop:r:2:0:1:3:0:0:1:0:0:0:0:\n";

TEST(PatchTest, RampRendersOneSecondAndStops) {
    ASSERT_TRUE(LoadPatch(kRamp));
    EXPECT_EQ(OpMan().OpCount(), 8u);
    RestartPatch();
    double left = 0.0, right = 0.0, last = -1.0;
    uint32_t samples = 0;
    bool stopped = false;
    while (!stopped && samples < 50000) {
        stopped = StepPatch(left, right);
        ++samples;
        if (samples == 1) {
            EXPECT_EQ(left, 0.0);
        }
        EXPECT_EQ(left, right);
        EXPECT_GE(left, last) << samples;
        EXPECT_LE(left, 0.5 + 1e-4);
        last = left;
    }
    ASSERT_TRUE(stopped);
    // The clock reads 0 in the first sample; the stop input sees the clock one sample late through
    // the cycle, so the stop comes two or three samples after the clock reaches one second.
    EXPECT_GE(samples, 44102u);
    EXPECT_LE(samples, 44103u);
    EXPECT_NEAR(last, 0.5, 1e-4);
    // A restart renders the same length again.
    RestartPatch();
    uint32_t again = 0;
    while (!StepPatch(left, right) && again < 50000) ++again;
    EXPECT_EQ(again + 1, samples);
}

struct LoadCase {
    const char* what;
    std::string text;
    bool ok;
    size_t ops;
};

TEST(PatchTest, LoadCases) {
    const std::string ramp = kRamp;
    std::string crlf;
    for (char c : ramp) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    const std::string value = "c:COpValue:k:3:c:0:1:0.25:0:0:0:\n";
    const LoadCase cases[] = {
        {"worked example", ramp, true, 8},
        {"carriage returns", crlf, true, 8},
        {"empty text", "", false, 0},
        {"one record", "x:COpNop:l:1:0:1:0:0:0:1:0:0:0:0:\n", false, 0},
        {"last record without line feed", kPair + "c:COpValue:k:3:c:0:1:0.25:0:0:0:", true, 2},
        {"only record without line feed", "a:COpNop:l:1:0:1:3:0:0:1:0:0:0:0:\nb:COpNop", false, 0},
        {"line without colon swallowed",
         "a:COpNop:l:1:0:1:3:0:0:1:0:0:0:0:\njunk line\nx:COpNop:r:2:\n" + value, true, 3},
        {"unknown kind", kPair + "c:COpNoSuchKind:k:3:\n", false, 0},
        {"lower-case kind", kPair + "c:COpvalue:k:3:\n", false, 0},
        {"kind name too short", kPair + "c:Op:k:3:\n", false, 0},
        {"kind of exactly the prefix", kPair + "c:COp:k:3:\n", false, 0},
        {"other three-letter prefix", kPair + "c:XYZValue:k:3:c:0:1:0.25:0:0:0:\n", true, 3},
        {"fixed input count differs", kPair + "c:COpAdd:k:3:10:3:0:0:0:0:0:0:0:0:0:\n", false, 0},
        {"fixed output count differs", kPair + "c:COpAdd:k:3:10:2:0:0:0:0:0:0:2:0:0:\n", false, 0},
        {"fixed kind may not vary inputs", kPair + "c:COpAdd:k:3:11:2:0:0:0:0:0:0:\n", false, 0},
        {"fixed kind may not vary outputs", kPair + "c:COpAdd:k:3:2:\n", false, 0},
        {"variable inputs resized", kPair + "c:COpMix:k:3:1:5:\n", true, 3},
        {"variable kind may drop the flag", kPair + "c:COpMix:k:3:0:2:0:0:1:0:0:1:\n", true, 3},
        {"fixed count when flag dropped", kPair + "c:COpMix:k:3:0:5:\n", false, 0},
        {"input count beyond bound", kPair + "c:COpMix:k:3:1:100000:\n", false, 0},
        {"output count beyond bound", kPair + "c:COpInter:k:3:23:1:0:0:1:fffffff:\n", false, 0},
        {"value count differs", kPair + "c:COpTime:k:3:0:1:0:0:1:1:0:0:0:2:1:2:\n", false, 0},
        {"huge value count", kPair + "c:COpTime:k:3:0:1:0:0:1:1:0:ffffffff:\n", false, 0},
        {"record stops after triples", kPair + "c:COpAdd:k:3:10:2:1:0:0:2:0:0:\n", true, 3},
        {"fields after the values ignored", kPair + "c:COpValue:k:3:c:0:1:2:0:0:0:junk:more:\n", true, 3},
        {"tabs between fields", kPair + "c:COpValue:k:\t3:c:0:1:0.25:0:0:0:\n", true, 3},
        {"a zero byte", kPair + std::string("c:COpValue:k:3:c:0:1:0.25:0:0:0:\n\0junk\n", 39), false, 0},
        {"another control character", kPair + "c:COpValue:k:3:c:0:1:0.25\x1b:0:0:0:\n", false, 0},
        {"delete", kPair + "c:COpValue:k:3:c:0:1:0.25\x7f:0:0:0:\n", false, 0},
    };
    for (const LoadCase& c : cases) {
        EXPECT_EQ(LoadPatch(c.text), c.ok) << c.what;
        EXPECT_EQ(OpMan().OpCount(), c.ops) << c.what;
        if (c.ok) {
            EXPECT_EQ(OpMan().Left(), OpMan().Op(0)) << c.what;
            EXPECT_EQ(OpMan().Right(), OpMan().Op(1)) << c.what;
        }
    }
}

// A damaged file is refused whole, with the line of the first control character, where it was read
// up to a zero byte and the rest silently dropped.
TEST(PatchTest, ControlCharacterIsRefusedWithItsLine) {
    PatchReport report;
    const std::string text = std::string(kRamp) + std::string("0:COpNop:x:9:\0", 14) + "\n";
    EXPECT_FALSE(CheckPatch(text, report));
    ASSERT_EQ(report.errors.size(), 1u);
    EXPECT_EQ(report.errors[0], "line 9: a control character (byte 0x0): a damaged file, or not a patch");
}

// A chain of `length` Nops from a constant 0.5 to both outputs; ids from 1 (the outputs) upwards.
std::string Chain(uint32_t length) {
    std::string text = "o:COpNop:left:1:0:1:3:0:0:1:0:0:0:0:\no:COpNop:right:2:0:1:3:0:0:1:0:0:0:0:\n";
    char record[96];
    for (uint32_t i = 0; i < length; ++i) {
        const uint32_t id = 3 + i, source = i + 1 < length ? id + 1 : 3 + length;
        std::snprintf(record, sizeof record, "n:COpNop:n:%x:0:1:%x:0:0:1:0:0:0:0:\n", id, source);
        text += record;
    }
    std::snprintf(record, sizeof record, "v:COpValue:v:%x:c:0:1:0.5:0:0:0:\n", 3 + length);
    return text + record;
}

// A chain far deeper than the walk may nest loads, checks and renders without exhausting the stack:
// its deeper part is read a sample late per kMaxWalkDepth operators, as a cycle would be. A chain
// within the depth gives its value in the first sample, as always.
TEST(PatchTest, DeepChainsRenderWithoutRecursingWithoutBound) {
    struct Case {
        uint32_t length;
        uint32_t samples; // until the constant reaches the output
    };
    const uint32_t deep = 100000, late = (deep + 1) / SynthState::kMaxWalkDepth;
    for (const Case& c : {Case{1000, 1}, Case{deep, late + 1}}) {
        SCOPED_TRACE(c.length);
        const std::string text = Chain(c.length);
        PatchReport report;
        size_t operators = 0;
        EXPECT_TRUE(CheckPatch(text, report, &operators));
        EXPECT_EQ(operators, c.length + 3);
        ASSERT_TRUE(LoadPatch(text));
        RestartPatch();
        double left = 0, right = 0;
        uint32_t samples = 0;
        while (left != 0.5 && samples < 200) {
            StepPatch(left, right);
            ++samples;
        }
        EXPECT_EQ(samples, c.samples);
        EXPECT_EQ(right, 0.5);
    }
}

TEST(PatchTest, RecordFieldsReachTheOperator) {
    ASSERT_TRUE(LoadPatch(kPair + "c:COpMix:k:3a:31:4:1:0:0:0:0:1:2:0:0:0:0:0:2:0:1.5:0:1:1:0:\n"));
    COp* mix = OpMan().Op(2);
    EXPECT_EQ(mix->Id(), 0x3au);
    EXPECT_EQ(mix->Flags(), 0x31u);
    ASSERT_EQ(mix->InputCount(), 4u);
    EXPECT_EQ(mix->Input(0).source, OpMan().Op(0));
    EXPECT_EQ(mix->Input(0).flags, 0u);
    EXPECT_EQ(mix->Input(1).source, nullptr);
    EXPECT_EQ(mix->Input(1).flags, 1u);
    EXPECT_EQ(mix->Input(2).source, OpMan().Op(1));
    EXPECT_EQ(mix->Input(3).source, nullptr);
    EXPECT_TRUE(mix->Invalid()) << "input 3 is required and unconnected";
    EXPECT_EQ(mix->UnsignedValue(0), 1u);
    EXPECT_EQ(mix->Output(0), 2.0) << "pair count set on load";
    EXPECT_EQ(mix->Output(1), 1.5) << "output value restored";
    EXPECT_GE(SynthState::NextId(), 0x3bu);
}

struct ConnectCase {
    const char* what;
    std::string third; // the third record, naming the source of its input
    bool connected;
    size_t source; // index of the expected source when connected
};

TEST(PatchTest, ConnectionCases) {
    const ConnectCase cases[] = {
        {"by id", "c:COpNop:k:3:0:1:2:0:0:1:0:0:0:0:\n", true, 1},
        {"empty source id", "c:COpNop:k:3:0:1::0:0:1:0:0:0:0:\n", false, 0},
        {"id naming nothing", "c:COpNop:k:3:0:1:77:0:0:1:0:0:0:0:\n", false, 0},
        {"output index at the count", "c:COpNop:k:3:0:1:2:1:0:1:0:0:0:0:\n", false, 0},
        {"output index negative", "c:COpNop:k:3:0:1:2:ffffffff:0:1:0:0:0:0:\n", false, 0},
        {"source id not a number", "c:COpNop:k:3:0:1:zz:0:0:1:0:0:0:0:\n", false, 0},
        {"hex prefix accepted", "c:COpNop:k:3:0:1:0x2:0:0:1:0:0:0:0:\n", true, 1},
        {"duplicate id takes the later", "c:COpNop:k:2:0:1:2:0:0:1:0:0:0:0:\n", true, 2},
    };
    for (const ConnectCase& c : cases) {
        ASSERT_TRUE(LoadPatch(kPair + c.third)) << c.what;
        COp* op = OpMan().Op(2);
        if (c.connected) {
            EXPECT_EQ(op->Input(0).source, OpMan().Op(c.source)) << c.what;
        } else {
            EXPECT_EQ(op->Input(0).source, nullptr) << c.what;
            EXPECT_TRUE(op->Invalid()) << c.what;
        }
    }
}

TEST(PatchTest, NumericFields) {
    struct HexCase {
        const char* text;
        uint32_t value;
    };
    for (const HexCase& c : {HexCase{"10", 16}, HexCase{"", 0}, HexCase{"zz", 0}, HexCase{" ff", 255},
                             HexCase{"1g", 1}, HexCase{"-1", 0xffffffffu}, HexCase{"0x1F", 31}})
        EXPECT_EQ(PatchHex(c.text), c.value) << c.text;
    struct DoubleCase {
        const char* text;
        double value;
    };
    for (const DoubleCase& c : {DoubleCase{"0.5", 0.5}, DoubleCase{"-2e3", -2000.0}, DoubleCase{"", 0.0},
                                DoubleCase{"abc", 0.0}, DoubleCase{"+1.25x", 1.25}, DoubleCase{"\r", 0.0}})
        EXPECT_EQ(PatchDouble(c.text), c.value) << c.text;
    EXPECT_EQ(PatchInt("-17"), -17);
    EXPECT_EQ(PatchInt("x"), 0);
    EXPECT_EQ(PatchUnsigned("4294967295"), 4294967295u);
}

TEST(PatchTest, ConstantKeepsItsValueThroughRestartWhileOthersStartAtZero) {
    ASSERT_TRUE(LoadPatch("a:COpNop:l:1:0:1:3:0:0:1:9:0:0:0:\n"
                          "b:COpValue:r:2:c:0:1:2.5:0:0:0:\n"
                          "c:COpValue:k:3:c:0:1:-4:0:0:0:\n"));
    EXPECT_EQ(OpMan().Op(0)->Output(0), 9.0) << "output value restored on load";
    RestartPatch();
    EXPECT_EQ(OpMan().Op(0)->Output(0), 0.0);
    double l = 0.0, r = 0.0;
    EXPECT_FALSE(StepPatch(l, r));
    EXPECT_EQ(l, -4.0);
    EXPECT_EQ(r, 2.5);
}

TEST(PatchTest, InvalidBranchRendersSilence) {
    ASSERT_TRUE(LoadPatch("a:COpAdd:l:1:10:2:3:0:0:0:0:0:1:0:0:0:0:\n"
                          "b:COpValue:r:2:c:0:1:1:0:0:0:\n"
                          "c:COpValue:k:3:c:0:1:7:0:0:0:\n"));
    EXPECT_TRUE(OpMan().Op(0)->Invalid());
    RestartPatch();
    double l = 1.0, r = 0.0;
    for (int i = 0; i < 4; ++i) {
        EXPECT_FALSE(StepPatch(l, r));
        EXPECT_EQ(l, 0.0);
        EXPECT_EQ(r, 1.0);
    }
}

TEST(PatchTest, BothOutputsRunEverySample) {
    // The right output is an accumulator; it advances even though only the left is listened to.
    ASSERT_TRUE(LoadPatch("a:COpValue:l:1:c:0:1:0:0:0:0:\n"
                          "b:COpAccum:r:2:0:2:0:0:1:0:0:1:1:0:0:1:0:1:0:\n"));
    RestartPatch();
    double l = 0.0, r = 0.0;
    for (int i = 0; i < 5; ++i) StepPatch(l, r);
    EXPECT_EQ(r, 4.0);
}

TEST(PatchTest, StopInputEndsRenderingAtTheSampleItRises) {
    // Stop input = clock > 1000 samples: Cmp(clock, 1000/44100 - half a sample).
    ASSERT_TRUE(LoadPatch("a:COpValue:l:1:c:0:1:0:0:0:0:\n"
                          "b:COpSys:r:2:0:4:0:0:1:3:0:1:0:0:1:0:0:1:7:0:0:0:0:0:0:0:0:0:0:\n"
                          "c:COpCmp:c:3:0:2:4:0:0:5:0:0:1:0:0:1:0:0:\n"
                          "d:COpAccum:n:4:0:2:0:0:1:0:0:1:1:0:0:1:0:1:0:\n"
                          "e:COpValue:k:5:c:0:1:999.5:0:0:0:\n"));
    RestartPatch();
    double l = 0.0, r = 0.0;
    uint32_t frames = 0;
    while (!StepPatch(l, r) && frames < 5000) ++frames;
    // The counter outputs 0, 1, 2, ... and first exceeds 999.5 in sample 1001.
    EXPECT_EQ(frames + 1, 1001u);
}

} // namespace
