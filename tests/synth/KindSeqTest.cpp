// Sequencer kinds: a new value on each clock, held between clocks.
#include "SynthTestUtil.h"
#include "synth/tk/TkNoise.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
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

// ---- primes ----

TEST(SeqPrimeTest, PrimesFromTheStartIndexRoundTheTable) {
    struct Case {
        double start, size;
        std::vector<double> primes;
    } cases[] = {
        {0, 5, {2, 3, 5, 7, 11, 2, 3}},
        {2, 5, {5, 7, 11, 5, 7, 11, 5}},
        {9, 4, {7, 7, 7}},        // the start index held below the size
        {0.4, 2.6, {2, 3, 5, 2}}, // both rounded
        {-1, -3, {3, 5, 3, 5}},   // taken as magnitudes
        {0, 0, {2, 2, 2}},        // at least one entry
    };
    for (const Case& c : cases) {
        KindRig prime("SeqPrime", {1, c.start, c.size});
        EXPECT_EQ(prime.Run(c.primes.size()), c.primes) << c.start << " " << c.size;
    }

    KindRig held("SeqPrime", {1, 0, 10});
    held.Run(4);
    held.Set(0, 0);
    EXPECT_EQ(held.More(3), (std::vector<double>{7, 7, 7}));
    held.Set(0, 1);
    EXPECT_EQ(held.More(1), (std::vector<double>{11}));
}

TEST(SeqPrimeTest, SizeChangesAndStoredPositionsStayInsideTheTable) {
    KindRig prime("SeqPrime", {1, 1, 6});
    EXPECT_EQ(prime.Run(5), (std::vector<double>{3, 5, 7, 11, 13}));
    prime.Set(2, 3); // shrinks below the position: back to the start index
    EXPECT_EQ(prime.More(3), (std::vector<double>{3, 5, 3}));
    prime.op->UnsignedValue(0) = 0xFFFFFFFFu; // a stored position far outside
    EXPECT_EQ(prime.More(2), (std::vector<double>{3, 5}));
    prime.Set(2, 8); // grows: the table fills on as far as it is read
    EXPECT_EQ(prime.More(7), (std::vector<double>{7, 11, 13, 17, 19, 3, 5}));
}

TEST(SeqPrimeTest, HugeAndMissingSizesAreClamped) {
    // NaN counts as 0: a single entry.
    KindRig nan("SeqPrime", {1, NAN, NAN});
    EXPECT_EQ(nan.Run(3), (std::vector<double>{2, 2, 2}));
    // An infinite size and start: the last of the 65536 primes the table holds, and again.
    KindRig huge("SeqPrime", {1, INFINITY, 1e200});
    EXPECT_EQ(huge.Run(2), (std::vector<double>{821641, 821641}));
}

// ---- Recamán ----

TEST(SeqRecaTest, StepsBackOnlyToNewPositiveValues) {
    KindRig reca("SeqReca", {1, 1000});
    const std::vector<double> terms = reca.Run(200);
    EXPECT_EQ(std::vector<double>(terms.begin(), terms.begin() + 6),
              (std::vector<double>{1, 3, 6, 2, 7, 13}));
    // Every term against the rule, with its own record of the terms so far.
    std::set<double> seen;
    double a = 0;
    for (size_t i = 0; i < terms.size(); ++i) {
        const double n = static_cast<double>(i + 1);
        const double expected = n < a && !seen.count(a - n) ? a - n : a + n;
        ASSERT_EQ(terms[i], expected) << "term " << i;
        seen.insert(expected);
        a = expected;
    }
    EXPECT_EQ(terms[23], 42); // the first value produced twice
    EXPECT_EQ(terms[19], 42);
}

TEST(SeqRecaTest, StartInputsFullTablesAndStoredCounts) {
    KindRig from("SeqReca", {1, 100, 0, 10}); // a = 10: 9, 7, 4, then 4 − 4 is not above 0
    EXPECT_EQ(from.Run(5), (std::vector<double>{9, 7, 4, 8, 3}));

    KindRig stepped("SeqReca", {1, 100, 5, 0}); // n from 5: 0 + 6, 6 + 7, 13 − 8, 5 + 9, 14 − 10
    EXPECT_EQ(stepped.Run(5), (std::vector<double>{6, 13, 5, 14, 4}));

    KindRig full("SeqReca", {1, 3});
    EXPECT_EQ(full.Run(8), (std::vector<double>{1, 3, 6, 1, 3, 6, 1, 3}));

    // A new size restarts and replays the stored count of terms: the sequence goes on where it was.
    KindRig stored("SeqReca", {1, 100});
    EXPECT_EQ(stored.Run(2), (std::vector<double>{1, 3}));
    stored.op->UnsignedValue(0) = 4;
    stored.Set(1, 101);
    EXPECT_EQ(stored.More(2), (std::vector<double>{7, 13}));
    // A stored count beyond the table is held to it, so the table is full and starts again.
    stored.op->UnsignedValue(0) = 0xFFFFFFFFu;
    stored.Set(1, 2);
    EXPECT_EQ(stored.More(3), (std::vector<double>{1, 3, 1}));

    KindRig reset("SeqReca", {1, 100, kNone, kNone, 0});
    reset.Run(3);
    reset.Set(4, 1);
    EXPECT_EQ(reset.More(2), (std::vector<double>{1, 1}));
    reset.Set(4, 0);
    EXPECT_EQ(reset.More(2), (std::vector<double>{3, 6}));
}

TEST(SeqRecaTest, HugeAndMissingSizesAreClamped) {
    KindRig nan("SeqReca", {1, NAN}); // one entry: every clock starts again
    EXPECT_EQ(nan.Run(3), (std::vector<double>{1, 1, 1}));
    // An infinite size holds 65536 terms, then the sequence starts again.
    KindRig huge("SeqReca", {1, INFINITY, kNone, 2147483647.0});
    const std::vector<double> terms = huge.Run(65536 + 3);
    EXPECT_EQ(terms[0], 2147483646.0);
    EXPECT_EQ(std::vector<double>(terms.begin() + 65536, terms.end()),
              std::vector<double>(terms.begin(), terms.begin() + 3));
    EXPECT_NE(terms[65535], terms[0]);
    KindRig extreme("SeqReca", {1, 1e200, -2147483648.0, -2147483648.0});
    for (double y : extreme.Run(1000)) ASSERT_TRUE(std::isfinite(y));
}

// ---- seeded noise ----

TEST(SeqRandTest, TheSeedReproducesTheSequence) {
    KindRig a("SeqRand", {1, kNone, 1234});
    const std::vector<double> first = a.Run(500);
    EXPECT_EQ(a.Run(500), first) << "a restart starts the sequence again";
    for (double y : first) ASSERT_TRUE(y > -1 && y < 1);
    EXPECT_NE(first[0], first[1]);

    // The stored seed serves when the input is unconnected.
    KindRig stored("SeqRand", {1});
    stored.op->IntValue(0) = 1234;
    EXPECT_EQ(stored.Run(500), first);
    KindRig other("SeqRand", {1, kNone, 1235});
    EXPECT_NE(other.Run(500), first);

    // The uniform draw of the generator, as 2u − 1.
    COpTkNoise noise;
    noise.seed = 1234;
    noise.Restart();
    EXPECT_DOUBLE_EQ(first[0], 2 * noise.Uniform() - 1);

    // Held between clocks; the reset input restarts.
    KindRig held("SeqRand", {1, kNone, 1234, 0});
    held.Run(3);
    held.Set(0, 0);
    EXPECT_EQ(held.More(2), (std::vector<double>{first[2], first[2]}));
    held.Set(0, 1);
    held.Set(3, 1);
    EXPECT_EQ(held.More(1), (std::vector<double>{first[0]}));
}

TEST(SeqRandTest, SmoothingAndPinkShaping) {
    // Full smoothing holds the smoother's start value; NaN counts as none.
    KindRig still("SeqRand", {1, 1, 7});
    const std::vector<double> s = still.Run(10);
    for (double y : s) EXPECT_EQ(y, s[0]);
    KindRig nan("SeqRand", {1, NAN, 7});
    KindRig plain("SeqRand", {1, kNone, 7});
    EXPECT_EQ(nan.Run(50), plain.Run(50));

    KindRig pink("SeqRand", {1, kNone, 7});
    pink.op->UnsignedValue(0) = 1;
    const std::vector<double> p = pink.Run(50);
    EXPECT_NE(p, plain.Run(50));
    for (double y : p) EXPECT_TRUE(std::isfinite(y));
}

// ---- cellular automaton ----

namespace {
// Output of `n` clocks of a Cell1D rig.
std::vector<int> Cells(KindRig& rig, size_t n, bool restart) {
    const std::vector<double> v = restart ? rig.Run(n) : rig.More(n);
    return std::vector<int>(v.begin(), v.end());
}
} // namespace

TEST(SeqCell1DTest, TheSeedGivesTheFirstGeneration) {
    const int n = 40, k = 3;
    KindRig cells("SeqCell1D", {1, n, k, 1, 99});
    const std::vector<int> first = Cells(cells, n, true);
    COpTkNoise noise;
    noise.seed = 99;
    noise.Restart();
    for (int i = 0; i < n; ++i) EXPECT_EQ(first[i], static_cast<int>(noise.Uniform() * 32767) % k) << i;
    Cells(cells, 3 * n, false);
    EXPECT_EQ(Cells(cells, n, true), first) << "a restart with the same seed";

    KindRig other("SeqCell1D", {1, n, k, 1, 100});
    EXPECT_NE(Cells(other, n, true), first);
}

TEST(SeqCell1DTest, EachGenerationFollowsOneRuleAroundTheRing) {
    // The inputs, and the ring size, state count and radius they come to.
    struct Case {
        double cells, states, radius;
        int n, k, r;
    } cases[] = {
        {30, 2, 1, 30, 2, 1},   {25, 3, 2, 25, 3, 2}, {5, 2, 3, 5, 2, 3}, {3, 2, 1, 3, 2, 1},
        {NAN, 2, NAN, 3, 2, 1}, {0, 2, 0, 3, 2, 1},   {1, 2, 1, 3, 2, 1}, {-7.4, -3, -1.6, 7, 3, 2},
    };
    for (const Case& c : cases) {
        KindRig cells("SeqCell1D", {1, c.cells, c.states, c.radius, 5});
        std::vector<int> gen = Cells(cells, c.n, true);
        std::map<int, int> rule; // neighbourhood number → new state, as seen so far
        for (int g = 0; g < 20; ++g) {
            const std::vector<int> next = Cells(cells, c.n, false);
            for (int i = 0; i < c.n; ++i) {
                int index = 0, weight = 1;
                for (int j = i - c.r; j <= i + c.r; ++j, weight *= c.k)
                    index += gen[((j % c.n) + c.n) % c.n] * weight;
                auto [it, fresh] = rule.emplace(index, next[i]);
                ASSERT_EQ(it->second, next[i]) << c.n << "/" << c.k << "/" << c.r << " generation " << g;
                ASSERT_TRUE(next[i] >= 0 && next[i] < c.k);
            }
            gen = next;
        }
    }
}

TEST(SeqCell1DTest, RuleTablesComeFromTheProcessGenerator) {
    // Two automata alike but for their rule tables, which are drawn one after the other.
    KindRig a("SeqCell1D", {1, 64, 4, 2, 3});
    KindRig b("SeqCell1D", {1, 64, 4, 2, 3});
    EXPECT_EQ(Cells(a, 64, true), Cells(b, 64, true));
    EXPECT_NE(Cells(a, 64, false), Cells(b, 64, false));
    // A state count of 1 (or 0) has a single state.
    KindRig one("SeqCell1D", {1, 10, 0, 1, 3});
    EXPECT_EQ(Cells(one, 30, true), std::vector<int>(30, 0));
}

TEST(SeqCell1DTest, ParametersAreClampedAndTheStateHeld) {
    // K held to 101, R lowered so the rule table stays within 2^20 entries, the ring to 65536 cells.
    KindRig big("SeqCell1D", {1, 200, 1e9, 1e9});
    const std::vector<int> v = Cells(big, 400, true);
    EXPECT_LT(*std::max_element(v.begin(), v.end()), 101);
    EXPECT_GT(*std::max_element(v.begin(), v.end()), 50);
    for (double r : {2.0, 1e200, double(INFINITY)}) {
        KindRig wide("SeqCell1D", {1, 50, 2, r});
        for (int y : Cells(wide, 200, true)) ASSERT_TRUE(y == 0 || y == 1);
    }
    // The ring: at most 65536 cells, all of the first generation drawn from the seed.
    KindRig ring("SeqCell1D", {1, INFINITY, 7, 1, 5});
    const std::vector<int> all = Cells(ring, 65536, true);
    COpTkNoise noise;
    noise.seed = 5;
    noise.Restart();
    for (int c : all) ASSERT_EQ(c, static_cast<int>(noise.Uniform() * 32767) % 7);

    // Without a clock the cell is held.
    KindRig held("SeqCell1D", {1, 10, 5, 1, 5});
    const std::vector<int> h = Cells(held, 4, true);
    held.Set(0, 0);
    EXPECT_EQ(Cells(held, 3, false), (std::vector<int>(3, h[3])));
}

// ---- colliding particles ----

namespace {
// Samples at which output `out` is 1 over `n` clocks.
std::vector<int> Flags(KindRig& rig, int n, uint32_t out) {
    std::vector<int> at;
    rig.g.Restart();
    for (int i = 0; i < n; ++i) {
        rig.More(1);
        if (rig.op->Output(out) == 1) at.push_back(i);
    }
    return at;
}
} // namespace

TEST(SeqColl1DTest, OneParticleFlagsAtBothWalls) {
    KindRig one("SeqColl1D", {1, 1, 16952});
    // Its velocity and size from the seeded generator: it crosses 2 − 2s in |v| per clock.
    COpTkNoise noise;
    noise.seed = 16952;
    noise.Restart();
    const double a = 0.15 * noise.Uniform();
    const double v = noise.Uniform() * a - a / 2;
    const double s = noise.Uniform();
    const double crossing = (2 - 2 * s) / std::fabs(v);
    ASSERT_GT(crossing, 5) << "a seed whose particle travels a while between the walls";
    ASSERT_LT(crossing, 3000);

    const std::vector<int> at = Flags(one, static_cast<int>(crossing * 8), 0);
    ASSERT_GE(at.size(), 6u);
    for (size_t i = 1; i < at.size(); ++i) EXPECT_NEAR(at[i] - at[i - 1], crossing, 1.0) << "bounce " << i;

    // No clock: no flag.
    one.Set(0, 0);
    for (int i = 0; i < 2 * crossing; ++i) {
        one.More(1);
        ASSERT_EQ(one.op->Output(0), 0);
    }
}

TEST(SeqColl1DTest, ParticlesCollideAndReportTheirIndex) {
    KindRig row("SeqColl1D", {1, 1, 3});
    row.op->ResizeOutputs(9); // four particles, the odd output unused
    row.g.Restart();
    std::vector<int> hits(4, 0);
    for (int i = 0; i < 20000; ++i) {
        row.More(1);
        for (uint32_t p = 0; p < 4; ++p) {
            const double flag = row.op->Output(2 * p), index = row.op->Output(2 * p + 1);
            ASSERT_TRUE((flag == 1 && index == p) || (flag == 0 && index == 0)) << p;
            hits[p] += flag == 1;
        }
        ASSERT_EQ(row.op->Output(8), 0);
    }
    for (int p = 0; p < 4; ++p) EXPECT_GT(hits[p], 0) << "particle " << p;

    // The same seed, the same collisions.
    const std::vector<int> at = Flags(row, 3000, 2);
    EXPECT_EQ(Flags(row, 3000, 2), at);
}

TEST(SeqColl1DTest, TheParticleCountIsCapped) {
    KindRig crowd("SeqColl1D", {1, 0.9});
    crowd.op->ResizeOutputs(2000);
    crowd.g.Restart();
    bool any = false;
    for (int i = 0; i < 200; ++i) {
        crowd.More(1);
        for (uint32_t o = 1024; o < 2000; ++o) ASSERT_EQ(crowd.op->Output(o), 0) << o;
        for (uint32_t o = 0; o < 1024; o += 2) any = any || crowd.op->Output(o) == 1;
    }
    EXPECT_TRUE(any) << "512 particles touch often";
    crowd.op->ResizeOutputs(1); // no whole pair: no particle
    crowd.g.Restart();
    EXPECT_EQ(crowd.More(5), std::vector<double>(5, 0.0));
    KindRig wild("SeqColl1D", {1, NAN});
    wild.op->ResizeOutputs(6);
    wild.g.Restart();
    for (int i = 0; i < 500; ++i) {
        wild.More(1);
        for (uint32_t p = 0; p < 3; ++p) {
            const double flag = wild.op->Output(2 * p);
            ASSERT_TRUE(flag == 0 || (flag == 1 && wild.op->Output(2 * p + 1) == p));
        }
    }
}

// ---- step sequencer ----

namespace {
// A Loop of W-wide steps: `steps` gives each step's W values then its duration (kNone: unconnected).
struct LoopRig {
    TestGraph g;
    COp* op = nullptr;
    std::vector<COp*> in;

    LoopRig(uint32_t width, const std::vector<double>& head, const std::vector<double>& steps,
            uint32_t outputs = 0) {
        op = g.Make("Loop");
        op->UnsignedValue(0) = width;
        std::vector<double> all = head;
        all.resize(3, kNone);
        all.insert(all.end(), steps.begin(), steps.end());
        op->ResizeInputs(static_cast<uint32_t>(all.size()));
        const uint64_t stepCount = steps.size() / (uint64_t{width} + 1);
        op->ResizeOutputs(outputs ? outputs
                                  : static_cast<uint32_t>(std::min<uint64_t>(7 + width + stepCount, 64)));
        in.assign(all.size(), nullptr);
        for (uint32_t i = 0; i < all.size(); ++i) {
            if (all[i] == kNone) {
                op->Input(i).flags = COp::kInputOptional;
                continue;
            }
            in[i] = g.Constant(all[i]);
            op->Connect(i, in[i]);
        }
        g.Restart();
    }
    // Output `out` over `n` samples.
    std::vector<double> More(size_t n, uint32_t out) {
        std::vector<double> r(n);
        for (double& x : r) {
            g.Step(op);
            x = op->Output(out);
        }
        return r;
    }
};
} // namespace

TEST(LoopTest, StepsLastTheirDurationsAndWrap) {
    LoopRig loop(1, {1}, {10, 1, 11, 2, 12, 1});
    ASSERT_FALSE(loop.op->Invalid());
    EXPECT_EQ(loop.op->Output(0), 3);
    // The first sample adds up the durations and resets.
    EXPECT_EQ(loop.More(1, 7), (std::vector<double>{10}));
    EXPECT_EQ(loop.op->Output(2), 4);
    EXPECT_EQ(loop.op->Output(1), 0);
    struct Expect {
        double value, step, tick, changed, wrapped, duration;
        std::vector<double> entered;
    } samples[] = {
        {11, 0, 0, 1, 0, 2, {0, 1, 0}}, {11, 1, 0, 0, 0, 2, {0, 0, 0}}, {12, 1, 1, 1, 0, 1, {0, 0, 1}},
        {10, 2, 0, 1, 1, 1, {1, 0, 0}}, {11, 0, 0, 1, 0, 2, {0, 1, 0}}, {11, 1, 0, 0, 0, 2, {0, 0, 0}},
        {12, 1, 1, 1, 0, 1, {0, 0, 1}}, {10, 2, 0, 1, 1, 1, {1, 0, 0}},
    };
    for (size_t i = 0; i < std::size(samples); ++i) {
        const Expect& e = samples[i];
        loop.More(1, 0);
        const COp& o = *loop.op;
        EXPECT_EQ(o.Output(7), e.value) << i;
        EXPECT_EQ(o.Output(1), e.step) << i;
        EXPECT_EQ(o.Output(4), e.tick) << i;
        EXPECT_EQ(o.Output(5), e.changed) << i;
        EXPECT_EQ(o.Output(6), e.wrapped) << i;
        EXPECT_EQ(o.Output(3), e.duration) << i;
        EXPECT_EQ((std::vector<double>{o.Output(8), o.Output(9), o.Output(10)}), e.entered) << i;
        EXPECT_EQ(o.Output(2), 4);
    }
}

TEST(LoopTest, AmountDirectionZeroStepsAndJumps) {
    struct Case {
        double amount;
        std::vector<double> steps;
        std::vector<double> values; // after the first sample
    } cases[] = {
        {-1, {10, 1, 11, 1, 12, 1}, {12, 11, 10, 12}},       // backwards, around the start
        {2, {10, 1, 11, 1, 12, 1, 13, 1}, {12, 10, 12, 10}}, // two steps a clock
        {1, {10, 1, 11, 0, 12, 1}, {12, 10, 12, 10}},        // duration 0 is skipped
        {1, {10, kNone, 11, kNone}, {11, 10, 11, 10}},       // unconnected durations count 1
        {0, {10, 1, 11, 1}, {10, 10, 10, 10}},               // no move
        {NAN, {10, 1, 11, 1}, {10, 10, 10, 10}},
    };
    for (const Case& c : cases) {
        LoopRig loop(1, {1, c.amount}, c.steps);
        loop.More(1, 7);
        EXPECT_EQ(loop.More(c.values.size(), 7), c.values) << c.amount;
    }

    // A jump returns to the first step of non-zero duration without a clock move.
    LoopRig jump(1, {1, 1, 0}, {10, 0, 11, 3, 12, 1});
    EXPECT_EQ(jump.More(4, 7), (std::vector<double>{10, 11, 11, 11}));
    EXPECT_EQ(jump.More(1, 7), (std::vector<double>{12}));
    jump.in[2]->SetOutput(0, 1);
    EXPECT_EQ(jump.More(2, 7), (std::vector<double>{11, 11}));
    EXPECT_EQ(jump.op->Output(5), 1);
    EXPECT_EQ(jump.op->Output(3), 3);
    EXPECT_EQ(jump.op->Output(4), 0);
    jump.in[2]->SetOutput(0, 0);
    EXPECT_EQ(jump.More(4, 7), (std::vector<double>{11, 11, 12, 11}));

    // All durations 0: it stays reset.
    LoopRig idle(1, {1}, {10, 0, 11, 0});
    EXPECT_EQ(idle.More(4, 7), (std::vector<double>{10, 10, 10, 10}));
    EXPECT_EQ(idle.op->Output(2), 0);
}

TEST(LoopTest, WideStepsAndHostilePorts) {
    LoopRig wide(2, {1}, {1, 2, 1, 3, kNone, 1});
    wide.More(1, 0);
    EXPECT_EQ(wide.More(1, 7), (std::vector<double>{3}));
    EXPECT_EQ(wide.op->Output(8), 0) << "an unconnected value";
    EXPECT_EQ(wide.op->Output(10), 1) << "step 1 entered";
    EXPECT_EQ(wide.More(1, 8), (std::vector<double>{2}));

    // Width 0: steps of a duration alone; the first pulse output is 7.
    LoopRig bare(0, {1}, {1, 1});
    bare.More(1, 0);
    EXPECT_EQ(bare.More(4, 7), (std::vector<double>{0, 1, 0, 1}));
    EXPECT_EQ(bare.op->Output(0), 2);

    // Widths that leave no whole step, too few outputs or inputs, stored states far outside.
    for (uint32_t width : {0xFFFFFFFFu, 0xFFFFFFFEu, 7u}) {
        LoopRig none(width, {1}, {1, 1, 1, 1});
        EXPECT_EQ(none.op->Output(0), 0);
        none.More(10, 0);
        EXPECT_EQ(none.op->Output(2), 0);
    }
    for (uint32_t outputs : {1u, 2u, 3u, 8u}) {
        LoopRig few(1, {1}, {10, 1, 11, 1}, outputs);
        EXPECT_EQ(few.More(3, 0), std::vector<double>(3, 2.0)) << outputs;
    }
    LoopRig two(1, {1}, {10, 1, 11, 1}, 2); // the total is kept without its output
    two.More(2, 1);
    EXPECT_EQ(two.More(2, 1), (std::vector<double>{1, 0}));

    LoopRig shrunk(1, {1}, {10, 1, 11, 1});
    shrunk.op->ResizeInputs(1);
    shrunk.g.Restart();
    shrunk.More(5, 0);
    EXPECT_EQ(shrunk.op->Output(0), 0);

    LoopRig stored(1, {1}, {10, 1, 11, 5});
    stored.More(1, 0);
    stored.op->IntValue(0) = 1000;
    stored.op->IntValue(1) = 2147483647;
    EXPECT_EQ(stored.More(1, 7), (std::vector<double>{11}));
    stored.op->IntValue(0) = 1;
    stored.op->IntValue(1) = -5;
    EXPECT_EQ(stored.More(1, 4), (std::vector<double>{0}));
    EXPECT_EQ(stored.op->IntValue(1), 1);
}
