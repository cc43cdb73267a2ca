// Filter kinds: what each passes and stops, and its first samples worked out from its coefficients.
#include "SynthTestUtil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace {

// One filter with constant inputs that a test may change between samples.
struct Rig {
    TestGraph g;
    COp* op = nullptr;
    std::vector<COp*> in;

    Rig(const char* kind, const std::vector<double>& values) {
        op = g.Make(kind);
        EXPECT_NE(op, nullptr) << kind;
        for (uint32_t i = 0; i < values.size(); ++i) {
            in.push_back(g.Constant(values[i]));
            op->Connect(i, in.back());
        }
        g.Restart();
    }
    void Set(uint32_t input, double v) { in[input]->SetOutput(0, v); }
    double Step(uint32_t out = 0) {
        g.Step(op);
        return op->Output(out);
    }
    // The root mean square of output `out` over `n` samples of a sine of `hz` and amplitude 1, after
    // `settle` samples.
    double SineRms(double hz, uint32_t out = 0, int n = 8820, int settle = 4410) {
        double sum = 0;
        for (int i = 0; i < settle + n; ++i) {
            Set(0, std::sin(2 * std::numbers::pi * hz * i / 44100));
            const double y = Step(out);
            if (i >= settle) sum += y * y;
        }
        return std::sqrt(sum / n);
    }
};

const double kSineRms = std::sqrt(0.5);

} // namespace

TEST(FltLow0Test, PassesTheLowStopsTheHighAndStartsAtK) {
    const double w = 1000 * 2 * std::numbers::pi / 44100;
    const double r = 1 - w / (w + 3 / (w + 1) - 2);
    Rig first("FltLow0", {1, 1000});
    EXPECT_DOUBLE_EQ(first.Step(), r * r + 1 - 2 * r * std::cos(w)); // v = x k, y = v
    for (int i = 0; i < 4000; ++i) first.Step();
    EXPECT_NEAR(first.Step(), 1, 1e-9) << "a constant passes whole";

    Rig low("FltLow0", {0, 300});
    EXPECT_NEAR(low.SineRms(50), kSineRms, 0.02);
    EXPECT_LT(low.SineRms(8000), 0.01);

    Rig still("FltLow0", {1, 0}); // no cutoff yet: no coefficients, the output stays 0
    EXPECT_EQ(still.Step(), 0);
}

TEST(FltLow0Test, ResetClearsTheState) {
    Rig r("FltLow0", {1, 1000, 0});
    for (int i = 0; i < 200; ++i) r.Step();
    const double settled = r.Step();
    r.Set(2, 1);
    const double afterReset = r.Step();
    EXPECT_LT(afterReset, settled);
    Rig fresh("FltLow0", {1, 1000});
    EXPECT_DOUBLE_EQ(afterReset, fresh.Step());
}

TEST(FltAllpassTest, FirstOrderKeepsTheLevelAndTurnsThePhase) {
    const double c = 0.3, k = (1 - c) / (1 + c);
    Rig r("FltAllpass1", {1, c});
    EXPECT_DOUBLE_EQ(r.Step(), -k);     // y = s − k x with s = 0
    EXPECT_DOUBLE_EQ(r.Step(), 1 - k * k - k); // s = x + k y = 1 − k²
    for (double hz : {100.0, 2000.0, 15000.0}) {
        Rig sine("FltAllpass1", {0, c});
        EXPECT_NEAR(sine.SineRms(hz), kSineRms, 0.01) << hz;
    }
}

TEST(FltAllpassTest, SecondOrderImpulseResponseHasUnitEnergy) {
    const double radius = 0.9;
    Rig r("FltAllpass2", {1, 5000, radius});
    double energy = 0;
    const double first = r.Step();
    EXPECT_DOUBLE_EQ(first, radius * radius); // y = r² x
    energy += first * first;
    r.Set(0, 0);
    for (int i = 0; i < 4000; ++i) {
        const double y = r.Step();
        energy += y * y;
    }
    EXPECT_NEAR(energy, 1, 1e-9);
}

TEST(FltRes0Test, ThreeOutputsSplitTheSignal) {
    Rig r("FltRes0", {1, 1000, 0.2});
    r.Step();
    EXPECT_EQ(r.op->Output(2), 1); // high = x − b0 with b0 = 0
    EXPECT_EQ(r.op->Output(1), 0); // band = b0 − b1 of the old state
    for (int i = 0; i < 20000; ++i) r.Step();
    EXPECT_NEAR(r.op->Output(0), 1, 1e-6) << "a constant ends in the low-pass";
    EXPECT_NEAR(r.op->Output(1), 0, 1e-6);
    EXPECT_NEAR(r.op->Output(2), 0, 1e-6);

    Rig low("FltRes0", {0, 500, 0});
    EXPECT_LT(low.SineRms(10000, 0), 0.02);
    Rig high("FltRes0", {0, 500, 0});
    EXPECT_NEAR(high.SineRms(10000, 2), kSineRms, 0.05);
    Rig band("FltRes0", {0, 2000, 0.5}); // resonance lifts the band around the cutoff
    EXPECT_GT(band.SineRms(2000, 1), band.SineRms(200, 1) * 3);
}
