// Rendering allocates nothing per sample: global allocation is counted in this test binary.
#include "synth/OpMan.h"
#include "../support/CountingNew.h"
#include "SynthTestUtil.h"

#include <gtest/gtest.h>

#include <new>
#include <string>

namespace {

// A few kinds on the path from the outputs, with a cycle and an interface operator.
const char* const kPatch = "0:COpMix:left:1:1:4:3:0:0:4:0:0:5:0:0:6:0:0:2:0:0:0:1:0:0:0:\n"
                           "1:COpNop:right:2:0:1:7:0:0:1:0:0:0:0:\n"
                           "2:COpTime:t:3:0:1:8:2:1:1:0:0:0:1:0:\n"
                           "3:COpMathTrigo:s:4:0:1:3:0:0:1:0:0:1:0:0:\n"
                           "4:COpAdd:fb:5:10:2:4:0:0:1:0:0:1:0:0:0:0:\n"
                           "5:COpValue:k:6:c:0:1:0.5:0:0:0:\n"
                           "6:COpAccum:acc:7:0:2:9:0:1:0:0:1:1:0:0:1:0:1:0:\n"
                           "7:COpInter:io:9:23:2:6:0:0:3:0:0:2:0:0:0:0:0:\n"
                           "8:COpSys:sys:8:0:4:0:0:1:0:0:1:0:0:1:0:0:1:7:0:0:0:0:0:0:0:0:0:0:\n";

// The same without the cycle (the adder reads the constant instead of the mixer).
std::string FlatPatch() {
    std::string text = kPatch;
    const std::string cyclic = "4:COpAdd:fb:5:10:2:4:0:0:1:0:0:";
    text.replace(text.find(cyclic), cyclic.size(), "4:COpAdd:fb:5:10:2:4:0:0:6:0:0:");
    return text;
}

TEST(AllocTest, StepPatchDoesNotAllocate) {
    const struct {
        std::string text;
        bool flat; // cycles run from the schedule too
    } cases[] = {{kPatch, true}, {FlatPatch(), true}};
    for (const auto& c : cases) {
        ASSERT_TRUE(LoadPatch(c.text));
        RestartPatch();
        double left = 0.0, right = 0.0;
        const long before = testsupport::Allocations(); // the first sample records the schedule: counted too
        for (int i = 0; i < 10000; ++i) StepPatch(left, right);
        EXPECT_EQ(testsupport::Allocations(), before) << "flat " << c.flat;
        EXPECT_EQ(OpMan().RanFlat(), c.flat);
        EXPECT_NE(left, 0.0) << "the patch really ran";
    }
    // The counter proves that the allocation hook is live.
    const long probe = testsupport::Allocations();
    void* volatile p = ::operator new(16);
    ::operator delete(p);
    EXPECT_EQ(testsupport::Allocations(), probe + 1);
}

// Every kind, each input fed by a sine: after the first cycles of the sine (in which a kind may grow a
// buffer to the longest length its inputs ask for), a sample allocates nothing.
TEST(AllocTest, NoKindAllocatesPerSample) {
    OpMan().Clear(); // a loaded patch's interface operator would keep another from being made
    for (const std::string& kind : OpMan().Registry().Names()) {
        TestGraph g;
        COp* op = g.Make(kind.c_str());
        ASSERT_NE(op, nullptr) << kind;
        COp* sine = g.Make("OscSin");
        sine->Connect(0, g.Constant(330));
        for (uint32_t i = 0; i < op->InputCount(); ++i) op->Connect(i, sine);
        g.Restart();
        for (int i = 0; i < 2000; ++i) g.Step(op);
        const long before = testsupport::Allocations();
        for (int i = 0; i < 2000; ++i) g.Step(op);
        EXPECT_EQ(testsupport::Allocations(), before) << kind;
    }
}

} // namespace
