// The flat schedule: after a traced first sample, a patch whose operators always read the same inputs
// runs as a list, cycles included, and must give exactly the samples of the demand-driven walk.
// Patches with an operator that reads a varying set of inputs stay on the walk. Any change to the
// graph makes the next sample trace again.
#include "synth/OpMan.h"
#include "synth/Patch.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// left = left * 0.9 + 0.1 through a multiplier that reads the adder: a cycle.
const char* const kCycle = "0:COpAdd:left:1:10:2:3:0:0:4:0:0:1:0:0:0:0:\n"
                           "1:COpNop:right:2:0:1:1:0:0:1:0:0:0:0:\n"
                           "2:COpMul:feedback:3:10:2:1:0:0:5:0:0:1:0:0:0:0:\n"
                           "3:COpValue:step:4:c:0:1:0.1:0:0:0:\n"
                           "4:COpValue:decay:5:c:0:1:0.9:0:0:0:\n";

// If picks a 30 Hz sine's sign: the clock when it is above 0, else a second oscillator that advances
// only in the samples where it is read.
const char* const kLazy = "0:COpIf:left:1:0:3:3:0:0:4:0:0:5:0:0:1:0:0:0:0:\n"
                          "1:COpNop:right:2:0:1:1:0:0:1:0:0:0:0:\n"
                          "2:COpOscSin:selector:3:0:3:6:0:0:0:0:1:0:0:1:2:0:0:1:0:0:1:0:\n"
                          "3:COpTime:clock:4:0:1:0:0:1:1:0:0:0:1:0:\n"
                          "4:COpOscSin:other:5:0:3:7:0:0:0:0:1:0:0:1:2:0:0:1:0:0:1:0:\n"
                          "5:COpValue:slow:6:c:0:1:30:0:0:0:\n"
                          "6:COpValue:fast:7:c:0:1:250:0:0:0:\n";

// The same If with a constant in the lazy branch: running a constant or not changes nothing.
const char* const kLazyConstant = "0:COpIf:left:1:0:3:3:0:0:4:0:0:5:0:0:1:0:0:0:0:\n"
                                  "1:COpNop:right:2:0:1:1:0:0:1:0:0:0:0:\n"
                                  "2:COpOscSin:selector:3:0:3:6:0:0:0:0:1:0:0:1:2:0:0:1:0:0:1:0:\n"
                                  "3:COpTime:clock:4:0:1:0:0:1:1:0:0:0:1:0:\n"
                                  "4:COpValue:low:5:c:0:1:-0.5:0:0:0:\n"
                                  "5:COpValue:slow:6:c:0:1:30:0:0:0:\n";

struct Rendering {
    std::vector<double> left, right;
    bool flat = false; // the last sample ran from the schedule
};

Rendering Render(const std::string& text, bool flatAllowed, size_t frames) {
    Rendering r;
    OpMan().SetFlatAllowed(flatAllowed);
    EXPECT_TRUE(LoadPatch(text));
    RestartPatch();
    for (size_t i = 0; i < frames; ++i) {
        double l = 0, rr = 0;
        const bool stop = StepPatch(l, rr);
        r.left.push_back(l);
        r.right.push_back(rr);
        if (stop) break;
    }
    r.flat = OpMan().RanFlat();
    OpMan().SetFlatAllowed(true);
    return r;
}

// Bit for bit: the same NaNs too.
void ExpectSameSamples(const Rendering& a, const Rendering& b, const std::string& what) {
    ASSERT_EQ(a.left.size(), b.left.size()) << what;
    for (size_t i = 0; i < a.left.size(); ++i) {
        ASSERT_EQ(std::bit_cast<uint64_t>(a.left[i]), std::bit_cast<uint64_t>(b.left[i]))
            << what << " left, frame " << i << ": " << a.left[i] << " " << b.left[i];
        ASSERT_EQ(std::bit_cast<uint64_t>(a.right[i]), std::bit_cast<uint64_t>(b.right[i]))
            << what << " right, frame " << i << ": " << a.right[i] << " " << b.right[i];
    }
}

TEST(ScheduleTest, SmallPatchesRunFlatOnlyWhenEveryReadIsFixed) {
    const struct {
        const char* name;
        const char* text;
        bool flat;
    } cases[] = {
        {"cycle", kCycle, true},
        {"lazy branch", kLazy, false},
        {"lazy branch on a constant", kLazyConstant, true},
    };
    for (const auto& c : cases) {
        const Rendering walk = Render(c.text, false, 4000);
        const Rendering flat = Render(c.text, true, 4000);
        EXPECT_FALSE(walk.flat) << c.name;
        EXPECT_EQ(flat.flat, c.flat) << c.name;
        ExpectSameSamples(walk, flat, c.name);
    }
}

// One patch record for `op` as it stands (flags, outputs and values), its inputs fed by `sources`
// (ids, 0 for unconnected).
std::string Record(COp& op, const std::string& kind, uint32_t id, const std::vector<uint32_t>& sources) {
    char buf[64];
    std::string r = "0:COp" + kind + ":" + kind + ":";
    auto hex = [&](uint32_t v) {
        std::snprintf(buf, sizeof buf, "%x:", v);
        r += buf;
    };
    auto real = [&](double v) {
        std::snprintf(buf, sizeof buf, "%.17g:", v);
        r += buf;
    };
    hex(id);
    hex(op.Flags());
    hex(op.InputCount());
    for (uint32_t i = 0; i < op.InputCount(); ++i) {
        const uint32_t src = i < sources.size() ? sources[i] : 0;
        hex(src);
        hex(0);
        hex(op.Input(i).flags);
    }
    hex(op.OutputCount());
    for (uint32_t i = 0; i < op.OutputCount(); ++i) real(op.Output(i));
    hex(op.IntValueCount());
    for (uint32_t i = 0; i < op.IntValueCount(); ++i) r += std::to_string(op.IntValue(i)) + ":";
    hex(op.UnsignedValueCount());
    for (uint32_t i = 0; i < op.UnsignedValueCount(); ++i) r += std::to_string(op.UnsignedValue(i)) + ":";
    hex(op.DoubleValueCount());
    for (uint32_t i = 0; i < op.DoubleValueCount(); ++i) real(op.DoubleValue(i));
    return r + "\n";
}

// Every kind inside a cycle: each of its inputs reads an adder of its own first output and a sine, so
// the walk enters the cycle at the kind. A kind that wrote an output before reading an input would
// show the adder this sample's value on the walk and last sample's from the schedule.
TEST(ScheduleTest, EveryKindInACycleRendersAlikeBothWays) {
    for (const std::string& kind : OpMan().Registry().Names()) {
        SCOPED_TRACE(kind);
        std::unique_ptr<COp> op(OpMan().Create(kind));
        ASSERT_NE(op, nullptr) << kind;
        if (op->InputCount() == 0 || op->OutputCount() == 0) continue;
        std::unique_ptr<COp> add(OpMan().Create("Add")), sine(OpMan().Create("OscSin")),
            freq(OpMan().Create("Value")), nop(OpMan().Create("Nop"));
        freq->SetOutput(0, 330);
        // ids: 1 left (the kind's output), 2 right (the adder), 3 the kind, 4 the adder, 5 sine, 6 freq
        const std::string text = Record(*nop, "Nop", 1, {3}) + Record(*nop, "Nop", 2, {4}) +
                                 Record(*op, kind, 3, std::vector<uint32_t>(op->InputCount(), 4)) +
                                 Record(*add, "Add", 4, {3, 5}) + Record(*sine, "OscSin", 5, {6}) +
                                 Record(*freq, "Value", 6, {});
        op.reset(); // a patch holds one interface operator at a time
        PatchReport report;
        if (!CheckPatch(text, report)) {
            ADD_FAILURE() << kind << " does not load: " << (report.errors.empty() ? "" : report.errors[0]);
            continue;
        }
        const Rendering walk = Render(text, false, 3000);
        const Rendering flat = Render(text, true, 3000);
        EXPECT_EQ(flat.flat, !OpMan().Op(2)->Lazy()) << kind;
        ExpectSameSamples(walk, flat, kind);
    }
}

// Every patch we ship and every benchmark patch, rendered both ways.
TEST(ScheduleTest, ShippedAndBenchmarkPatchesRenderAlikeBothWays) {
    std::vector<std::filesystem::path> patches;
    for (const char* dir : {"/bench/patches", "/data/audio/es_mono", "/data/audio/es_stereo"})
        for (const auto& entry : std::filesystem::directory_iterator(std::string(QV_SOURCE_DIR) + dir))
            if (entry.path().extension() == ".txt") patches.push_back(entry.path());
    ASSERT_GE(patches.size(), 8u);
    for (const auto& path : patches) {
        const std::string text = ReadFile(path);
        const Rendering walk = Render(text, false, 3 * 44100);
        const Rendering flat = Render(text, true, 3 * 44100);
        ExpectSameSamples(walk, flat, path.filename().string());
        EXPECT_TRUE(flat.flat) << path.filename(); // none reads a varying set of inputs
    }
}

TEST(ScheduleTest, ChangingTheGraphTracesAgain) {
    ASSERT_TRUE(LoadPatch(kLazyConstant));
    RestartPatch();
    double l = 0, r = 0;
    for (int i = 0; i < 3; ++i) StepPatch(l, r);
    ASSERT_TRUE(OpMan().RanFlat());

    // Feed the If's first input from the clock instead: always above 0 after the first sample, so
    // the output becomes the clock.
    COp* choose = OpMan().Op(0);
    choose->Connect(0, OpMan().Op(3));
    StepPatch(l, r);
    EXPECT_FALSE(OpMan().RanFlat());
    StepPatch(l, r);
    EXPECT_TRUE(OpMan().RanFlat());
    EXPECT_DOUBLE_EQ(l, OpMan().Op(3)->Output(0));
    EXPECT_GT(l, 0.0);
}

} // namespace
