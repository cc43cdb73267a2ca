// Sequencer kinds: a new value on each clock, held between clocks.
#include "SynthTestUtil.h"

#include <gtest/gtest.h>

#include <vector>

TEST(SeqFiboTest, TermsFromTheFirstTwoHeldBetweenClocksAndWrapping) {
    KindRig fibo("SeqFibo", {1});
    EXPECT_EQ(fibo.Run(6), (std::vector<double>{1, 1, 2, 3, 5, 8}));
    fibo.Set(0, 0); // no clock: the term is held
    EXPECT_EQ(fibo.More(2), (std::vector<double>{8, 8}));

    KindRig lucas("SeqFibo", {1, 2, 1});
    EXPECT_EQ(lucas.Run(5), (std::vector<double>{1, 3, 4, 7, 11}));

    KindRig wrapping("SeqFibo", {1});
    for (double y : wrapping.Run(200)) EXPECT_TRUE(y >= -2147483648.0 && y <= 2147483647.0);
}

TEST(SeqLogTest, TheLogisticMapAndItsOverflowFlag) {
    // A restart starts from the stored start value (its input is read every sample).
    KindRig fixed("SeqLog", {1, 2, 0.5});
    fixed.op->DoubleValue(2) = 0.5;
    EXPECT_EQ(fixed.Run(3), (std::vector<double>{0.5, 0.5, 0.5}));
    KindRig chaos("SeqLog", {1, 4}); // the start by default: 0.1
    const std::vector<double> v = chaos.Run(500);
    EXPECT_DOUBLE_EQ(v[0], 0.1 * 0.9 * 4);
    for (double y : v) EXPECT_TRUE(y >= 0 && y <= 1);

    KindRig wild("SeqLog", {1, 1e200});
    const std::vector<double> values = wild.Run(3);
    EXPECT_EQ(wild.op->Output(1), 1) << "the overflowing sample";
    EXPECT_EQ(values.back(), 1);
    wild.Set(0, 0);
    wild.More(1);
    EXPECT_EQ(wild.op->Output(1), 0) << "the flag lasts one sample";
}

TEST(SeqMandelTest, IteratesZSquaredPlusC) {
    KindRig cycle("SeqMandel", {1, -1, 0});
    EXPECT_EQ(cycle.Run(4), (std::vector<double>{1, 0, 1, 0})); // z: −1, 0, −1, 0
    EXPECT_EQ(cycle.op->Output(2), 0);

    KindRig start("SeqMandel", {1, 0, 1, 0, 1}); // from z = i with c = i: −1 + i, −i, −1 + i
    start.Run(1);
    EXPECT_EQ(start.op->Output(2), -1);
    EXPECT_EQ(start.op->Output(1), 1);

    KindRig away("SeqMandel", {1, 1, 0});
    away.Run(1);
    bool overflowed = false;
    for (int i = 0; i < 20 && !overflowed; ++i) {
        away.More(1);
        overflowed = away.op->Output(3) == 1;
    }
    ASSERT_TRUE(overflowed);
    EXPECT_EQ(away.op->Output(0), 1);
}
