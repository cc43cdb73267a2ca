// The FFT toolkit against a direct DFT, the block-spectrum kind TransFFT and the spectral filter FltFFT.
#include "SynthTestUtil.h"
#include "synth/tk/TkFFT.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <numbers>
#include <thread>
#include <vector>

namespace {

using Fft = COpTkFFT<double>;

// The packed spectrum of x (real parts of bins 0 ... N/2, then imaginary parts of bins 1 ... N/2 − 1)
// by the plain O(N²) sum X_k = Σ x_n e^(−2πikn/N), in long double.
std::vector<double> DirectDft(const std::vector<double>& x) {
    const size_t n = x.size(), half = n / 2;
    std::vector<double> out(n);
    const long double pi = std::numbers::pi_v<long double>;
    for (size_t k = 0; k <= half && k < n; ++k) {
        long double re = 0, im = 0;
        for (size_t j = 0; j < n; ++j) {
            const long double a = -2 * pi * static_cast<long double>((k * j) % n) / n;
            re += x[j] * std::cos(a);
            im += x[j] * std::sin(a);
        }
        out[k] = static_cast<double>(re);
        if (k >= 1 && k < half) out[half + k] = static_cast<double>(im);
    }
    return out;
}

// Deterministic values in [−1, 1) without structure.
std::vector<double> Noise(size_t n, uint32_t seed) {
    std::vector<double> v(n);
    for (double& x : v) {
        seed = seed * 1664525u + 1013904223u;
        x = (seed >> 8) / 8388608.0 - 1.0;
    }
    return v;
}

// max |a − b| / max |b| (max |a − b| when b is all zero).
double RelativeError(const std::vector<double>& a, const std::vector<double>& b) {
    double diff = 0, scale = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        diff = std::max(diff, std::fabs(a[i] - b[i]));
        scale = std::max(scale, std::fabs(b[i]));
    }
    return scale > 0 ? diff / scale : diff;
}

const std::vector<uint32_t> kLengths = {1, 2, 4, 8, 16, 64, 1024};

} // namespace

TEST(TkFftTest, ForwardMatchesTheDirectSum) {
    for (uint32_t n : kLengths) {
        Fft fft;
        fft.Prepare(n);
        ASSERT_EQ(fft.Size(), n);
        const std::vector<double> x = Noise(n, n);
        std::vector<double> out(n, -7.0);
        fft.Forward(x.data(), out.data());
        const double err = RelativeError(out, DirectDft(x));
        std::printf("N = %u: forward relative error %.3g\n", n, err);
        EXPECT_LT(err, 1e-12) << "N = " << n;
    }
}

TEST(TkFftTest, SignConventionAndAscendingImaginaryParts) {
    Fft fft;
    fft.Prepare(4);
    const std::vector<double> ramp = {1, 2, 3, 4};
    std::vector<double> out(4);
    fft.Forward(ramp.data(), out.data());
    EXPECT_EQ(out, (std::vector<double>{10, -2, -2, 2})) << "X1 = −2 + 2i, X2 = −2";

    // sin(2πn/8) + cos(2π·3n/8): X1 = −4i, X3 = 4; bin 3's imaginary part (0) is the last value.
    fft.Prepare(8);
    std::vector<double> x(8), spectrum(8);
    for (int i = 0; i < 8; ++i) x[i] = std::sin(2 * std::numbers::pi * i / 8) + std::cos(2 * std::numbers::pi * 3 * i / 8);
    fft.Forward(x.data(), spectrum.data());
    const std::vector<double> expected = {0, 0, 0, 4, 0, -4, 0, 0};
    for (int i = 0; i < 8; ++i) EXPECT_NEAR(spectrum[i], expected[i], 1e-12) << "packed value " << i;
}

TEST(TkFftTest, InverseUndoesForwardAndMatchesTheDirectSum) {
    for (uint32_t n : kLengths) {
        Fft fft;
        fft.Prepare(n);
        const std::vector<double> x = Noise(n, 77 + n);
        // From the direct spectrum back to the samples.
        std::vector<double> back(n);
        const std::vector<double> spectrum = DirectDft(x);
        fft.Inverse(spectrum.data(), back.data());
        const double err = RelativeError(back, x);
        std::printf("N = %u: inverse relative error %.3g\n", n, err);
        EXPECT_LT(err, 1e-12) << "N = " << n;
        // The round trip, in place.
        std::vector<double> v = x;
        fft.Forward(v.data(), v.data());
        fft.Inverse(v.data(), v.data());
        EXPECT_LT(RelativeError(v, x), 1e-12) << "N = " << n;
    }
}

TEST(TkFftTest, LengthIsTheNearestPowerOfTwoWithinTheCap) {
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        double requested;
        uint32_t length;
    } cases[] = {
        {0, 1},          {-3, 1},       {std::nan(""), 1}, {-inf, 1},        {0.5, 1},
        {1, 1},          {2, 2},        {3, 4},            {5, 4},           {6, 8},
        {1024, 1024},    {1400, 1024},  {1500, 2048},      {1 << 20, 1 << 20}, {1 << 21, 1 << 20},
        {4294967295.0, 1 << 20},        {1e300, 1 << 20},  {inf, 1 << 20},
    };
    for (const auto& c : cases) EXPECT_EQ(Fft::LengthFor(c.requested), c.length) << c.requested;
    EXPECT_EQ(Fft::kMaxSize, 1u << 20);

    Fft fft;
    EXPECT_EQ(fft.Size(), 0u);
    double v = 3;
    fft.Forward(&v, &v); // unprepared: nothing happens
    EXPECT_EQ(v, 3);
    fft.Prepare(std::nan(""));
    EXPECT_EQ(fft.Size(), 1u);
    fft.Prepare(6);
    EXPECT_EQ(fft.Size(), 8u);
}

// Plans are made under a lock: toolkits prepared at once on several threads all transform correctly.
TEST(TkFftTest, PrepareOnSeveralThreads) {
    std::array<int, 4> failures{};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([t, &failures] {
            for (int round = 0; round < 20; ++round) {
                Fft fft;
                const uint32_t n = 1u << (1 + (round + t) % 10);
                fft.Prepare(n);
                std::vector<double> x(n, 0.0), out(n);
                x[0] = 1; // an impulse: every bin is 1
                fft.Forward(x.data(), out.data());
                for (uint32_t i = 0; i < n; ++i)
                    if (out[i] != (i <= n / 2 ? 1.0 : 0.0)) ++failures[t];
            }
        });
    }
    for (std::thread& th : threads) th.join();
    for (int f : failures) EXPECT_EQ(f, 0);
}

namespace {

// One sample of all three TransFFT outputs.
std::array<double, 3> Step3(KindRig& r) {
    r.g.Step(r.op);
    return {r.op->Output(0), r.op->Output(1), r.op->Output(2)};
}

KindRig TransRig(uint32_t blockSize, uint32_t direction, double trigger = kNone) {
    KindRig r("TransFFT", {0, trigger});
    r.op->UnsignedValue(0) = blockSize;
    r.op->UnsignedValue(2) = direction;
    return r;
}

} // namespace

TEST(TransFftTest, ForwardSpectrumFollowsEachBlock) {
    const struct {
        uint32_t n;
        std::vector<double> block, spectrum;
    } cases[] = {
        {4, {1, 1, 1, 1}, {4, 0, 0, 0}}, // bin 0 carries the sum
        {4, {1, 2, 3, 4}, {10, -2, -2, 2}},
        {2, {1, 3}, {4, -2}},
        {1, {5}, {5}},
    };
    for (const auto& c : cases) {
        KindRig r = TransRig(c.n, 0);
        r.g.Restart();
        EXPECT_FALSE(r.op->Invalid());
        // Two passes of the block: nothing is output during the first, its spectrum during the second.
        for (int pass = 0; pass < 2; ++pass) {
            for (uint32_t i = 0; i < c.n; ++i) {
                r.Set(0, c.block[i]);
                const auto o = Step3(r);
                EXPECT_EQ(o[0], pass == 0 ? 0.0 : c.spectrum[i]) << "N " << c.n << " pass " << pass << " at " << i;
                EXPECT_EQ(o[1], i + 1 == c.n ? 1.0 : 0.0) << "the block pulse, N " << c.n << " at " << i;
                EXPECT_EQ(o[2], c.n) << "the block size";
            }
        }
        EXPECT_EQ(r.op->UnsignedValue(1), 0u) << "the position after a whole block";
    }
}

TEST(TransFftTest, InverseOnTheTrigger) {
    const std::vector<double> spectrum = {10, -2, -2, 2}; // of 1, 2, 3, 4
    KindRig r = TransRig(4, 1, 0);
    r.g.Restart();
    for (int i = 0; i < 4; ++i) {
        r.Set(0, spectrum[i]);
        r.Set(1, i == 3 ? 1 : 0);
        const auto o = Step3(r);
        EXPECT_EQ(o[0], 0);
        EXPECT_EQ(o[1], i == 3 ? 1 : 0);
    }
    r.Set(1, 0);
    r.Set(0, 0);
    const std::vector<double> x = {1, 2, 3, 4};
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(Step3(r)[0], x[i], 1e-12) << i;

    // Without the trigger, direction 1 never transforms; the block still wraps with a pulse.
    KindRig quiet = TransRig(4, 1, 0);
    quiet.g.Restart();
    for (int i = 0; i < 12; ++i) {
        quiet.Set(0, spectrum[i % 4]);
        const auto o = Step3(quiet);
        EXPECT_EQ(o[0], 0) << i;
        EXPECT_EQ(o[1], i % 4 == 3 ? 1 : 0) << i;
    }

    // A trigger in the middle of a block starts the next block there.
    KindRig mid = TransRig(4, 1, 0);
    mid.g.Restart();
    std::vector<double> pulses;
    for (int i = 0; i < 10; ++i) {
        mid.Set(1, i == 1 ? 1 : 0);
        pulses.push_back(Step3(mid)[1]);
    }
    EXPECT_EQ(pulses, (std::vector<double>{0, 0, 0, 0, 0, 1, 0, 0, 0, 1}));
}

TEST(TransFftTest, BlockSizeZeroIsInvalidOthersAreMadeWhole) {
    KindRig zero = TransRig(0, 0);
    zero.Set(0, 1);
    zero.g.Restart();
    EXPECT_TRUE(zero.op->Invalid());
    EXPECT_EQ(zero.op->Output(2), 0);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(Step3(zero), (std::array<double, 3>{0, 0, 0}));

    KindRig unconnected("TransFFT", {kNone, kNone});
    unconnected.g.Restart();
    EXPECT_TRUE(unconnected.op->Invalid());

    // A size that is not a power of two: blocks of the transform's length, reported on output 2.
    KindRig three = TransRig(3, 0);
    three.Set(0, 1);
    three.g.Restart();
    EXPECT_EQ(three.op->Output(2), 4);
    std::vector<double> values, pulses;
    for (int i = 0; i < 8; ++i) {
        const auto o = Step3(three);
        values.push_back(o[0]);
        pulses.push_back(o[1]);
    }
    EXPECT_EQ(values, (std::vector<double>{0, 0, 0, 0, 4, 0, 0, 0}));
    EXPECT_EQ(pulses, (std::vector<double>{0, 0, 0, 1, 0, 0, 0, 1}));

    // The largest size is held to the cap; a stored position past the block starts again at 0.
    KindRig huge = TransRig(4294967295u, 0);
    huge.g.Restart();
    EXPECT_EQ(huge.op->Output(2), 1 << 20);
    KindRig far = TransRig(4, 0);
    far.g.Restart();
    far.op->UnsignedValue(1) = 1000;
    far.op->Prepare();
    EXPECT_EQ(far.op->UnsignedValue(1), 0u);
    far.op->UnsignedValue(1) = 1000; // changed behind Prepare's back: Process still stays in the block
    Step3(far);
    EXPECT_EQ(far.op->UnsignedValue(1), 1u);
}

TEST(TransFftTest, RestartClearsBlocksAndPosition) {
    KindRig r = TransRig(4, 0);
    r.Set(0, 1);
    r.g.Restart();
    for (int i = 0; i < 6; ++i) Step3(r);
    EXPECT_EQ(r.op->Output(0), 0); // the second value of 4, 0, 0, 0
    EXPECT_EQ(r.op->UnsignedValue(1), 2u);
    r.g.Restart();
    EXPECT_EQ(r.op->UnsignedValue(1), 0u);
    EXPECT_EQ(r.op->Output(2), 4) << "the block size stays";
    for (int i = 0; i < 4; ++i) EXPECT_EQ(Step3(r)[0], 0) << "the old spectrum is gone, " << i;
    EXPECT_EQ(Step3(r)[0], 4);
}

namespace {

// FltFFT with a block size and one weight input per value of `weights` (kNone: unconnected, made
// optional as a patch may make it); input 1 (the reset) gets `reset`.
KindRig FftRig(uint32_t blockSize, const std::vector<double>& weights, double reset = kNone) {
    KindRig r("FltFFT", {0, reset});
    r.op->ResizeInputs(static_cast<uint32_t>(2 + weights.size()));
    r.inputs.resize(2 + weights.size(), nullptr);
    for (size_t k = 0; k < weights.size(); ++k) {
        const uint32_t in = static_cast<uint32_t>(2 + k);
        if (weights[k] == kNone) {
            r.op->Input(in).flags |= COp::kInputOptional;
            continue;
        }
        r.inputs[in] = r.g.Constant(weights[k]);
        r.op->Connect(in, r.inputs[in]);
    }
    r.op->UnsignedValue(0) = blockSize;
    return r;
}

// The filter's output for each sample of `x`, from a restart.
std::vector<double> Render(KindRig& r, const std::vector<double>& x) {
    r.g.Restart();
    std::vector<double> y;
    for (double v : x) {
        r.Set(0, v);
        y.push_back(r.More(1)[0]);
    }
    return y;
}

} // namespace

TEST(FltFftTest, UnitWeightsDelayByTheBlockLessOne) {
    const struct {
        uint32_t blockSize, lag;
    } cases[] = {{0, 0}, {1, 0}, {2, 1}, {3, 3}, {4, 3}, {5, 3}, {6, 7}, {8, 7}, {16, 15}};
    const std::vector<double> x = Noise(64, 5);
    for (const auto& c : cases) {
        // 16 weights: the spectral values of the smaller blocks have one each, the rest are ignored.
        KindRig r = FftRig(c.blockSize, std::vector<double>(16, 1.0));
        const std::vector<double> y = Render(r, x);
        EXPECT_FALSE(r.op->Invalid());
        for (size_t i = 0; i < x.size(); ++i) {
            const double want = i < c.lag ? 0.0 : x[i - c.lag];
            ASSERT_NEAR(y[i], want, 1e-12) << "block size " << c.blockSize << " at " << i;
        }
    }
}

TEST(FltFftTest, BlockSizeOneScalesByItsOnlyWeight) {
    KindRig r = FftRig(1, {0.5});
    const std::vector<double> x = Noise(8, 9);
    const std::vector<double> y = Render(r, x);
    for (size_t i = 0; i < x.size(); ++i) EXPECT_NEAR(y[i], 0.5 * x[i], 1e-15) << i;
}

TEST(FltFftTest, ZeroedHighBinsStopAHighSineAndKeepALowOne) {
    // Block of 64; bins 0 ... 8 (real and imaginary parts) kept, the rest zeroed.
    const uint32_t n = 64;
    std::vector<double> weights(n);
    for (uint32_t j = 0; j < n; ++j) weights[j] = (j <= n / 2 ? j : j - n / 2) <= 8 ? 1.0 : 0.0;
    const double bin = 44100.0 / n;
    const struct {
        double hz, minRms, maxRms;
    } cases[] = {
        {3 * bin, 0.7071067, 0.7071068}, // whole cycles per block: kept exactly
        {20 * bin, 0, 1e-10},            // and stopped (to rounding)
        {1000, 0.68, 0.72},              // between bins: some leakage at the block edges
        {15000, 0, 0.06},
    };
    KindRig r = FftRig(n, weights);
    for (const auto& c : cases) {
        std::vector<double> x(64 * n);
        for (size_t i = 0; i < x.size(); ++i) x[i] = std::sin(2 * std::numbers::pi * c.hz * i / 44100);
        const std::vector<double> y = Render(r, x);
        double sum = 0;
        for (size_t i = 2 * n; i < y.size(); ++i) sum += y[i] * y[i];
        const double rms = std::sqrt(sum / (y.size() - 2 * n));
        EXPECT_GE(rms, c.minRms) << c.hz << " Hz";
        EXPECT_LE(rms, c.maxRms) << c.hz << " Hz";
    }
}

TEST(FltFftTest, UnconnectedWeightsZeroAndMissingWeightsKeep) {
    const std::vector<double> ramp = {1, 2, 3, 4, 5, 6, 7, 8, 0, 0, 0, 0};
    // Only bin 0 weighted by 1: each block is replaced by its mean.
    KindRig dc = FftRig(4, {1, kNone, kNone, kNone});
    const std::vector<double> mean = Render(dc, ramp);
    EXPECT_FALSE(dc.op->Invalid());
    const std::vector<double> wantMean = {0, 0, 0, 2.5, 2.5, 2.5, 2.5, 6.5, 6.5, 6.5, 6.5, 0};
    for (size_t i = 0; i < ramp.size(); ++i) EXPECT_NEAR(mean[i], wantMean[i], 1e-12) << i;

    KindRig none = FftRig(4, {kNone, kNone, kNone, kNone});
    for (double y : Render(none, ramp)) EXPECT_EQ(y, 0);

    // The default single weight input: bin 0 zeroed, the three values without an input kept, so each
    // block loses its mean.
    KindRig ac = FftRig(4, {0});
    const std::vector<double> noMean = Render(ac, ramp);
    const std::vector<double> wantNoMean = {0, 0, 0, -1.5, -0.5, 0.5, 1.5, -1.5, -0.5, 0.5, 1.5, 0};
    for (size_t i = 0; i < ramp.size(); ++i) EXPECT_NEAR(noMean[i], wantNoMean[i], 1e-12) << i;

    // A record with the signal input alone: no weights, so the block passes unchanged.
    KindRig bare = FftRig(4, {});
    bare.op->ResizeInputs(1);
    const std::vector<double> passed = Render(bare, ramp);
    for (size_t i = 3; i < ramp.size(); ++i) EXPECT_NEAR(passed[i], ramp[i - 3], 1e-12) << i;
}

TEST(FltFftTest, ResetInputStartsANewBlock) {
    KindRig r = FftRig(4, {1, 1, 1, 1}, 0);
    r.g.Restart();
    std::vector<double> y;
    for (int i = 0; i < 10; ++i) {
        r.Set(0, i + 1);
        r.Set(1, i == 6 ? 1 : 0);
        y.push_back(r.More(1)[0]);
    }
    EXPECT_NEAR(y[5], 3, 1e-12) << "before the reset: three samples late";
    EXPECT_EQ(y[6], 0);
    EXPECT_EQ(y[7], 0);
    EXPECT_EQ(y[8], 0);
    EXPECT_NEAR(y[9], 7, 1e-12) << "the block begun by the reset sample";
}

TEST(FltFftTest, HostileSizesAndPositions) {
    // The largest block size is held to the cap; the first block is far away, so the output stays 0.
    KindRig huge = FftRig(4294967295u, {1});
    for (double y : Render(huge, Noise(16, 3))) EXPECT_EQ(y, 0);
    EXPECT_EQ(huge.op->UnsignedValue(1), 16u);

    KindRig far = FftRig(4, {1, 1, 1, 1});
    far.g.Restart();
    far.op->UnsignedValue(1) = 1u << 31;
    far.op->Prepare();
    EXPECT_EQ(far.op->UnsignedValue(1), 0u);
    far.op->UnsignedValue(1) = 77; // changed behind Prepare's back
    far.More(1);
    EXPECT_EQ(far.op->UnsignedValue(1), 1u);

    // A clone keeps the values and gets buffers of its own.
    KindRig r = FftRig(8, std::vector<double>(8, 1.0));
    r.g.Restart();
    std::unique_ptr<COp> copy(r.op->Clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->UnsignedValue(0), 8u);
    EXPECT_FALSE(copy->Invalid());
}
