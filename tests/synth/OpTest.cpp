// The operator base and the evaluation rule: memoisation within a sample, cycles as a one-sample
// delay, validity, port resizing, ids and cloning.
#include "SynthTestUtil.h"

#include <gtest/gtest.h>

namespace {

// Counts how often it really runs; output 0 = runs so far + input 0 (when connected).
class CCountingOp final : public COp {
  public:
    // Input 0 is optional, so the operator stays valid when it is unconnected. Both vary flags let
    // the resize test change either port count. Finish runs after this configuration.
    CCountingOp() : COp(1, 1) {
        SetOptional(0);
        SetFlags(kFlagInputsVary | kFlagOutputsVary);
        Finish();
    }
    COp* Clone() const override { return CloneOf(*this); }
    void Reset() override {
        // The base Reset runs first, then the count is cleared, so a restart counts again from 1.
        COp::Reset();
        runs = 0;
    }
    void Process() override {
        // Returns before counting when BeginProcess refuses the run, so runs counts only real
        // evaluations.
        if (!BeginProcess()) return;
        ++runs;
        m_outputs[0] = runs + (Connected(0) ? In(0) : 0.0);
    }
    int runs = 0;
};

// The counter is read three times per sample but runs once. In sample n its output is n, a is n+n
// and b is 2n+n = 3n.
TEST(OpTest, SourceFeedingThreeReadersRunsOncePerSample) {
    TestGraph g;
    auto* counter = static_cast<CCountingOp*>(g.Add(new CCountingOp));
    COp* a = g.Make("Add");
    COp* b = g.Make("Add");
    a->Connect(0, counter);
    a->Connect(1, counter);
    b->Connect(0, a);
    b->Connect(1, counter);
    g.Restart();
    for (int n = 1; n <= 5; ++n) {
        g.Step(b);
        EXPECT_EQ(counter->runs, n);
        EXPECT_DOUBLE_EQ(b->Output(0), 3.0 * n);
    }
}

// Trace: in sample 1, a is entered and asks for b. b reads a's previous output 0 and gives 1, so a
// is 1+1 = 2. In sample 2, b is 3 and a is 2+3 = 5.
TEST(OpTest, CycleReadsThePreviousSampleWhereItIsEntered) {
    TestGraph g;
    // a = runs(a) + b, b = a + 1: entering at a, b sees a's previous output.
    auto* a = static_cast<CCountingOp*>(g.Add(new CCountingOp));
    COp* one = g.Constant(1.0);
    COp* b = g.Make("Add");
    a->Connect(0, b);
    b->Connect(0, a);
    b->Connect(1, one);
    g.Restart();
    double prevA = 0.0;
    double prevB = 0.0;
    for (int n = 1; n <= 6; ++n) {
        g.Step(a);
        const double expectB = prevA + 1.0; // b computed from a's previous value
        EXPECT_DOUBLE_EQ(b->Output(0), expectB);
        EXPECT_DOUBLE_EQ(a->Output(0), n + expectB);
        EXPECT_EQ(a->runs, n);
        prevA = a->Output(0);
        prevB = b->Output(0);
    }
    // Shows that b really produced values rather than staying at 0.
    EXPECT_GT(prevB, 0.0);
}

// An Add with input 1 missing is invalid after the restart. Reset clears the 7 that was set, and
// the invalid operator keeps giving 0. Connecting input 1 alone is not enough: Validate must run
// before Invalid turns false.
TEST(OpTest, RequiredUnconnectedInputMakesTheOperatorSilent) {
    TestGraph g;
    COp* add = g.Make("Add");
    add->Connect(0, g.Constant(2.0));
    g.Restart();
    EXPECT_TRUE(add->Invalid());
    add->SetOutput(0, 7.0);
    add->Reset();
    for (int n = 0; n < 3; ++n) {
        g.Step(add);
        EXPECT_EQ(add->Output(0), 0.0);
    }
    add->Connect(1, g.Constant(3.0));
    add->Validate();
    EXPECT_FALSE(add->Invalid());
    g.Step(add);
    EXPECT_EQ(add->Output(0), 5.0);
}

// The false condition selects the unconnected optional input, which reads 0.
TEST(OpTest, OptionalUnconnectedInputKeepsTheOperatorValid) {
    TestGraph g;
    COp* op = g.Make("If"); // input 2 optional
    op->Connect(0, g.Constant(0.0));
    op->Connect(1, g.Constant(4.0));
    g.Restart();
    EXPECT_FALSE(op->Invalid());
    g.Step(op);
    EXPECT_EQ(op->Output(0), 0.0);
}

// Flag value 1 allows input resizing and 2 allows output resizing. A request for 0 ports still
// leaves one of each. Port 0 keeps its connection and value, and added ports start unconnected,
// with no flags, at 0.
TEST(OpTest, ResizeOnlyWhenTheFlagWordAllows) {
    struct Case {
        uint32_t flags, inputs, outputs, expectInputs, expectOutputs;
    };
    const Case cases[] = {
        {0, 4, 3, 1, 1}, {1, 4, 3, 4, 1}, {2, 4, 3, 1, 3}, {3, 4, 3, 4, 3}, {3, 0, 0, 1, 1},
    };
    for (const Case& c : cases) {
        CCountingOp op;
        // A self-connection serves only as a marker, to see whether port 0 survives the resize.
        op.Connect(0, &op);
        op.SetOutput(0, 9.0);
        op.SetFlags(c.flags);
        op.ResizeInputs(c.inputs);
        op.ResizeOutputs(c.outputs);
        EXPECT_EQ(op.InputCount(), c.expectInputs) << c.flags;
        EXPECT_EQ(op.OutputCount(), c.expectOutputs) << c.flags;
        EXPECT_EQ(op.Input(0).source, &op) << "kept connection";
        EXPECT_EQ(op.Output(0), 9.0) << "kept output value";
        for (uint32_t i = 1; i < op.InputCount(); ++i) {
            EXPECT_EQ(op.Input(i).source, nullptr);
            EXPECT_EQ(op.Input(i).flags, 0u);
        }
        for (uint32_t i = 1; i < op.OutputCount(); ++i) EXPECT_EQ(op.Output(i), 0.0);
    }
}

TEST(OpTest, IdsAreUniqueAndSetIdRaisesTheCounter) {
    TestGraph g;
    COp* a = g.Make("Nop");
    COp* b = g.Make("Nop");
    EXPECT_EQ(b->Id(), a->Id() + 1);
    // This id lies above every id handed out so far, so setting it must raise the counter to
    // high+1.
    const uint32_t high = SynthState::NextId() + 100;
    a->SetId(high);
    EXPECT_EQ(SynthState::NextId(), high + 1);
    EXPECT_EQ(g.Make("Nop")->Id(), high + 1);
    b->SetId(1); // a low id leaves the counter alone
    EXPECT_EQ(SynthState::NextId(), high + 2);
}

// The clone gets a new id but keeps the flags, the same source on input 0, the unsigned and double
// values and the output value.
TEST(OpTest, CloneCopiesPortsValuesAndFlags) {
    TestGraph g;
    COp* src = g.Constant(1.5);
    COp* acc = g.Make("Accum");
    acc->Connect(0, src);
    acc->UnsignedValue(0) = 1;
    acc->DoubleValue(0) = 42.0;
    acc->SetFlags(0x30);
    acc->SetOutput(0, 3.0);
    COp* copy = g.Add(acc->Clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy->Id(), acc->Id());
    EXPECT_EQ(copy->Flags(), 0x30u);
    EXPECT_EQ(copy->Input(0).source, src);
    EXPECT_EQ(copy->UnsignedValue(0), 1u);
    EXPECT_EQ(copy->DoubleValue(0), 42.0);
    EXPECT_EQ(copy->Output(0), 3.0);
}

// While one Inter exists, Create and Clone both give nullptr. Destroying the first one allows
// another to be made.
TEST(OpTest, OnlyOneInterfaceOperatorAtATime) {
    std::unique_ptr<COp> first(OpMan().Create("Inter"));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(OpMan().Create("Inter"), nullptr);
    EXPECT_EQ(first->Clone(), nullptr);
    first.reset();
    std::unique_ptr<COp> second(OpMan().Create("Inter"));
    EXPECT_NE(second, nullptr);
}

// After the restart, Outgoing and Incoming are sized to Inter's input and output counts. Each Step
// copies the inputs out, with 0 for the unconnected one, and the incoming values into the outputs.
TEST(OpTest, InterfaceOperatorExchangesValuesWithTheHost) {
    TestGraph g;
    COp* inter = g.Make("Inter");
    ASSERT_NE(inter, nullptr);
    inter->ResizeInputs(2);
    inter->ResizeOutputs(3);
    // Marking input 1 optional keeps Inter valid even though that input stays unconnected.
    inter->Input(1).flags = COp::kInputOptional;
    inter->Connect(0, g.Constant(6.0));
    g.Restart();
    ASSERT_EQ(OpInterExchange::Outgoing().size(), 2u);
    ASSERT_EQ(OpInterExchange::Incoming().size(), 3u);
    OpInterExchange::Incoming()[2] = -1.25;
    g.Step(inter);
    EXPECT_EQ(OpInterExchange::Outgoing()[0], 6.0);
    EXPECT_EQ(OpInterExchange::Outgoing()[1], 0.0);
    EXPECT_EQ(inter->Output(2), -1.25);
}

} // namespace
