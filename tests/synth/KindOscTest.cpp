// Oscillator kinds, the drum voice and the resonant high/low filter: waveform values, periods,
// band limiting of the oversampled kinds, envelopes of the drum voice, and no allocation per sample.
#include "SynthTestUtil.h"
#include "../support/CountingNew.h"
#include "synth/tk/TkFltHighLow.h"
#include "synth/tk/TkNoise.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <memory>
#include <cstdlib>
#include <numbers>
#include <string>
#include <vector>

// This binary counts global allocations to check that Process allocates nothing.

namespace {

constexpr double kPi = std::numbers::pi;
// Positions (linearly interpolated, in samples) where the signal crosses zero downwards (or upwards),
// from sample `from` on.
std::vector<double> Crossings(const std::vector<double>& s, size_t from, bool downwards) {
    std::vector<double> r;
    for (size_t i = std::max<size_t>(from, 1); i < s.size(); ++i) {
        const double a = downwards ? s[i - 1] : -s[i - 1];
        const double b = downwards ? s[i] : -s[i];
        if (a > 0 && b <= 0) r.push_back(static_cast<double>(i - 1) + a / (a - b));
    }
    return r;
}

// The mean distance between successive crossings.
double MeanPeriod(const std::vector<double>& crossings) {
    if (crossings.size() < 2) return 0;
    return (crossings.back() - crossings.front()) / static_cast<double>(crossings.size() - 1);
}

// Magnitude of DFT bin k of s[from .. from + n).
double Bin(const std::vector<double>& s, size_t from, size_t n, size_t k) {
    std::complex<double> sum = 0;
    for (size_t i = 0; i < n; ++i)
        sum += s[from + i] * std::polar(1.0, -2 * kPi * static_cast<double>(k * i) / static_cast<double>(n));
    return std::abs(sum) * 2 / static_cast<double>(n);
}

// ---------------------------------------------------------------------------------------------------
// Phase-accumulator kinds

TEST(OscSinTest, At441HzPeriodIs100SamplesWithUnitAmplitude) {
    KindRig r("OscSin", {441});
    const std::vector<double> wave = r.Run(1000, 0);
    r.g.Restart();
    const std::vector<double> pulse = r.More(1000, 1);
    EXPECT_EQ(wave[0], 0.0); // sin(0) in the first sample after a reset
    for (size_t i = 0; i < wave.size(); ++i)
        EXPECT_NEAR(wave[i], std::sin(2 * kPi * 441 * static_cast<double>(i) / 44100), 1e-9) << i;
    EXPECT_NEAR(*std::max_element(wave.begin(), wave.end()), 1.0, 1e-9);
    EXPECT_NEAR(*std::min_element(wave.begin(), wave.end()), -1.0, 1e-9);
    // Pulses in the first sample whose phase has reached the next multiple of 2 pi; the accumulated
    // phase falls just short of 2 pi after 100 increments, so the first comes one sample later.
    std::vector<size_t> at; // 1-based sample numbers
    for (size_t i = 0; i < pulse.size(); ++i) {
        if (pulse[i] != 0) {
            EXPECT_EQ(pulse[i], 1.0);
            at.push_back(i + 1);
        }
    }
    ASSERT_GE(at.size(), 3u);
    EXPECT_EQ(at[0], 102u);
    EXPECT_EQ(at[1], 202u);
    EXPECT_EQ(at[2], 302u);
    EXPECT_EQ(at.size(), 9u);
}

TEST(OscSinTest, PhaseOffsetFrequencyZeroNegativeFrequencyAndReset) {
    {
        KindRig r("OscSin", {441, 0.25});
        EXPECT_NEAR(r.Run(1)[0], 1.0, 1e-12); // a quarter cycle ahead
    }
    {
        KindRig r("OscSin", {0, 0.125});
        for (double x : r.Run(300)) EXPECT_NEAR(x, std::sin(kPi / 4), 1e-12); // the phase holds
        r.g.Restart();
        for (double p : r.More(300, 1)) EXPECT_EQ(p, 0.0);
    }
    {
        // The phase falls; with the cycle number truncated towards zero the first pulse comes only once
        // the phase has passed -2 pi (not at once, as a floored number would give).
        KindRig r("OscSin", {-441});
        const std::vector<double> wave = r.Run(50, 0);
        EXPECT_NEAR(wave[25], -1.0, 1e-9);
        r.g.Restart();
        const std::vector<double> pulse = r.More(350, 1);
        const auto first = std::find(pulse.begin(), pulse.end(), 1.0) - pulse.begin();
        EXPECT_GE(first, 100);
        EXPECT_LE(first, 101);
        EXPECT_EQ(std::count(pulse.begin(), pulse.end(), 1.0), 3);
    }
    {
        KindRig r("OscSin", {441, kNone, 0});
        r.Run(37);
        r.Set(2, 1);
        EXPECT_EQ(r.More(1)[0], 0.0); // reset at the start of the sample
        r.Set(2, 0);
        EXPECT_NEAR(r.More(1)[0], std::sin(2 * kPi * 441 / 44100), 1e-12);
    }
}

TEST(OscVarTest, ModesGiveSineSquareSawOrNothing) {
    const double f = 441;
    struct Case {
        uint32_t mode;
        double (*expect)(double phase);
    };
    const Case cases[] = {
        {0, [](double p) { return std::sin(p); }},
        {1, [](double p) { return std::sin(p) >= 0 ? 1.0 : -1.0; }},
        {2, [](double p) { return std::fmod(p, 2 * kPi) / kPi - 1; }},
        {3, [](double) { return 0.0; }},
    };
    for (const Case& c : cases) {
        KindRig r("OscVar", {f});
        r.op->UnsignedValue(0) = c.mode;
        const std::vector<double> wave = r.Run(250);
        for (size_t i = 0; i < wave.size(); ++i) {
            const double phase = 2 * kPi * f * static_cast<double>(i) / 44100;
            // The square and the saw jump at whole half or full cycles, where rounding decides the side.
            if (c.mode == 1 && std::fabs(std::remainder(phase, kPi)) < 1e-9) continue;
            if (c.mode == 2 && std::fabs(std::remainder(phase, 2 * kPi)) < 1e-9 && i > 0) continue;
            EXPECT_NEAR(wave[i], c.expect(phase), 1e-9) << "mode " << c.mode << " sample " << i;
        }
    }
    // Mode 2 starts at -1 and rises by 2 f / 44100 per sample.
    KindRig r("OscVar", {441});
    r.op->UnsignedValue(0) = 2;
    const std::vector<double> saw = r.Run(3);
    EXPECT_EQ(saw[0], -1.0);
    EXPECT_NEAR(saw[1] - saw[0], 2 * 441 / 44100.0, 1e-12);
    EXPECT_NEAR(saw[2] - saw[1], 2 * 441 / 44100.0, 1e-12);
    // Mode 3 leaves the phase where it is: no cycle pulse ever.
    KindRig idle("OscVar", {441});
    idle.op->UnsignedValue(0) = 3;
    for (double p : idle.Run(400, 1)) EXPECT_EQ(p, 0.0);
}

// The harmonic series of the approximating oscillator, written out for N terms.
double ApproxSeries(uint32_t mode, uint32_t n, double phi) {
    double s = 0;
    for (uint32_t i = 1; i <= n; ++i) {
        const double h = 2.0 * i - 1;
        if (mode == 0) s += std::sin(h * phi) / h * 4 / kPi;
        if (mode == 1) s += std::cos(h * phi) / (h * h) * 3 / kPi;
        if (mode == 2) s -= std::sin(i * phi) / i * 2 / kPi;
    }
    return s * 0.82102;
}

TEST(OscApproxTest, SeriesByModeAndTermCount) {
    struct Case {
        uint32_t mode;
        double terms; // kNone: unconnected
        uint32_t n;   // the expected number of terms
    };
    const Case cases[] = {
        {0, kNone, 13}, {1, kNone, 13}, {2, kNone, 13}, {0, 3, 4},     {1, 3.4, 4},
        {2, -3.5, 5},   {0, 12, 13},    {2, 0, 1},      {5, kNone, 0},
    };
    const double f = 300;
    for (const Case& c : cases) {
        KindRig r("OscApprox", {f, kNone, c.terms});
        r.op->UnsignedValue(0) = c.mode;
        const std::vector<double> wave = r.Run(200);
        for (size_t i = 0; i < wave.size(); ++i) {
            const double phi = 2 * kPi * f * static_cast<double>(i) / 44100;
            EXPECT_NEAR(wave[i], ApproxSeries(c.mode, c.n, phi), 1e-9)
                << "mode " << c.mode << " terms " << c.terms << " sample " << i;
        }
    }
    // 13 terms differ from 12: the default really is 13.
    EXPECT_GT(std::fabs(ApproxSeries(0, 13, 0.3) - ApproxSeries(0, 12, 0.3)), 1e-3);
    // A cycle pulse per period, and the phase offset in cycles.
    KindRig r("OscApprox", {441, 0.5});
    const std::vector<double> pulse = r.Run(1000, 1);
    EXPECT_EQ(std::count(pulse.begin(), pulse.end(), 1.0), 10);
    r.g.Restart();
    EXPECT_NEAR(r.More(1)[0], ApproxSeries(0, 13, kPi), 1e-9);
}

// ---------------------------------------------------------------------------------------------------
// Oversampled kinds

struct OversampledKind {
    const char* name;
    uint32_t qualityValue; // index of the quality among the unsigned values
    bool downwardEdge;     // the sharp edge whose crossing marks the period
};
const OversampledKind kOversampled[] = {
    {"OscSaw", 2, true},
    {"OscTri", 2, false},
    {"OscPls", 1, false},
    {"OscCircle", 0, false},
};

TEST(OversampledOscTest, EveryQualityKeepsThePeriodAndBoundsTheOvershoot) {
    // 441 Hz (100 samples) and a period that is not a whole number of samples.
    for (const double f : {441.0, 1234.5}) {
        for (const OversampledKind& k : kOversampled) {
            for (uint32_t q = 0; q < 5; ++q) {
                KindRig r(k.name, {f});
                r.op->UnsignedValue(k.qualityValue) = q;
                const std::vector<double> wave = r.Run(6000);
                const auto c = Crossings(wave, 1000, k.downwardEdge);
                const std::string what =
                    std::string(k.name) + " q" + std::to_string(q) + " f" + std::to_string(f);
                ASSERT_GT(c.size(), 10u) << what;
                // Wraps on the sample grid may fall a sample early or late: one sample over ~50 periods.
                EXPECT_NEAR(MeanPeriod(c), 44100 / f, 0.03) << what;
                double peak = 0;
                for (size_t i = 500; i < wave.size(); ++i) peak = std::max(peak, std::fabs(wave[i]));
                EXPECT_GT(peak, 0.8) << what;
                EXPECT_LT(peak, q == 0 ? 1.0 + 1e-9 : 1.2) << what;
            }
        }
    }
}

TEST(OversampledOscTest, QualityIsTakenModuloFive) {
    for (const OversampledKind& k : kOversampled) {
        std::vector<double> base[5];
        for (uint32_t q = 0; q < 5; ++q) {
            KindRig r(k.name, {3000});
            r.op->UnsignedValue(k.qualityValue) = q;
            base[q] = r.Run(400);
        }
        EXPECT_NE(base[0], base[4]) << k.name; // the qualities differ at all
        for (uint32_t q = 5; q < 10; ++q) {
            KindRig r(k.name, {3000});
            r.op->UnsignedValue(k.qualityValue) = q;
            EXPECT_EQ(r.Run(400), base[q % 5]) << k.name << " q" << q;
        }
    }
}

// Power of the non-harmonic bins relative to the fundamental, over 100 periods of a 3 kHz wave
// (1470 samples, 30 Hz bins, harmonics every 100 bins): the aliases of the harmonics above 22050 Hz
// fall between them because 44100 / 3000 is not a whole number.
double AliasRatio(const char* kind, uint32_t qualityValue, uint32_t q) {
    KindRig r(kind, {3000});
    r.op->UnsignedValue(qualityValue) = q;
    const std::vector<double> wave = r.Run(2000 + 1470);
    const size_t n = 1470;
    const double fundamental = Bin(wave, 2000, n, 100);
    double alias = 0;
    for (size_t k = 1; k < n / 2; ++k) {
        if (k % 100 == 0) continue;
        const double m = Bin(wave, 2000, n, k);
        alias += m * m;
    }
    return std::sqrt(alias) / fundamental;
}

TEST(OversampledOscTest, OversamplingAttenuatesAliases) {
    for (const char* kind : {"OscSaw", "OscPls"}) {
        const uint32_t qv = std::string(kind) == "OscSaw" ? 2 : 1;
        const double naive = AliasRatio(kind, qv, 0);
        EXPECT_GT(naive, 0.05) << kind << ": the naive wave aliases audibly";
        double previous = naive;
        for (uint32_t q = 1; q < 5; ++q) {
            const double ratio = AliasRatio(kind, qv, q);
            EXPECT_LT(ratio, naive / 5) << kind << " q" << q; // at least 14 dB less alias
            EXPECT_LT(ratio, previous * 1.05) << kind << " q" << q;
            previous = ratio;
        }
        EXPECT_LT(previous, naive / 15) << kind << " q4"; // at least 23 dB less
    }
}

TEST(OscSawTest, QualityZeroIsTheNaiveRamp) {
    KindRig r("OscSaw", {441});
    const std::vector<double> wave = r.Run(400);
    // From 0 up by 2 f / 44100 per sample; the first wrap after half a period, then one per period.
    for (size_t i = 0; i < 50; ++i) EXPECT_NEAR(wave[i], 0.02 * static_cast<double>(i), 1e-9) << i;
    std::vector<size_t> wraps;
    for (size_t i = 1; i < wave.size(); ++i) {
        if (wave[i] < wave[i - 1]) {
            wraps.push_back(i);
            EXPECT_EQ(wave[i], -1.0) << i;
        } else {
            EXPECT_NEAR(wave[i] - wave[i - 1], 0.02, 1e-9) << i;
        }
    }
    // A wrap due exactly on a sample may come one sample early or late, never drifting.
    ASSERT_EQ(wraps.size(), 4u);
    for (size_t i = 1; i < wraps.size(); ++i) {
        EXPECT_GE(wraps[i] - wraps[i - 1], 99u);
        EXPECT_LE(wraps[i] - wraps[i - 1], 101u);
    }
    EXPECT_GE(wraps[0], 50u);
    EXPECT_LE(wraps[0], 51u);
    EXPECT_GE(wraps[3] - wraps[0], 299u);
    EXPECT_LE(wraps[3] - wraps[0], 301u);
}

TEST(OscTriTest, QualityZeroFallsToMinusOneThenRisesToOne) {
    KindRig r("OscTri", {441});
    const std::vector<double> wave = r.Run(300);
    const double step = 4 * 441 / 44100.0;
    for (size_t i = 0; i <= 25; ++i) EXPECT_NEAR(wave[i], -step * static_cast<double>(i), 1e-9) << i;
    EXPECT_NEAR(*std::min_element(wave.begin(), wave.end()), -1, 1e-9);
    EXPECT_NEAR(*std::max_element(wave.begin(), wave.end()), 1, 1e-9);
    // Away from the turns (where the value is set to the peak) it moves by one step per sample.
    for (size_t i = 1; i < wave.size(); ++i) {
        if (std::fabs(wave[i]) > 1 - 2 * step || std::fabs(wave[i - 1]) > 1 - 2 * step) continue;
        EXPECT_NEAR(std::fabs(wave[i] - wave[i - 1]), step, 1e-9) << i;
    }
}

TEST(OscPlsTest, WidthSetsTheShareOfTheLowLevel) {
    struct Case {
        double width; // kNone: unconnected
        double pm;
        int low; // samples at -1 in one 100-sample period
    };
    // sin < w for all but the part of the period where it is above w.
    const Case cases[] = {
        {kNone, kNone, 50}, {0.5, kNone, 67},  {1.5, kNone, 67},
        {0.0, kNone, 50},   {-0.5, kNone, 33}, {kNone, 0.25, 50},
    };
    for (const Case& c : cases) {
        KindRig r("OscPls", {441, c.pm, c.width});
        const std::vector<double> wave = r.Run(300);
        int low = 0;
        for (size_t i = 100; i < 200; ++i) {
            EXPECT_EQ(std::fabs(wave[i]), 1.0);
            low += wave[i] < 0;
        }
        EXPECT_NEAR(low, c.low, 1) << "width " << c.width << " pm " << c.pm;
    }
    // Width 0.5: -1 while sin < 0.5, so the first sample (sin 0) is low and +1 starts past 30 degrees.
    KindRig r("OscPls", {441, kNone, 0.5});
    const std::vector<double> wave = r.Run(100);
    for (size_t i = 0; i < 100; ++i) {
        const double s = std::sin(2 * kPi * static_cast<double>(i) / 100);
        if (std::fabs(s - 0.5) > 1e-9) {
            EXPECT_EQ(wave[i], s < 0.5 ? -1.0 : 1.0) << i;
        }
    }
}

TEST(OscCircleTest, HalfCircleArcs) {
    KindRig r("OscCircle", {441});
    const std::vector<double> wave = r.Run(200);
    EXPECT_EQ(wave[0], 0.0);
    EXPECT_NEAR(wave[25], 1.0, 1e-12); // a quarter period later
    EXPECT_NEAR(wave[75], -1.0, 1e-12);
    for (size_t i = 0; i < wave.size(); ++i) {
        const double v = 0.04 * static_cast<double>(i);
        const double u = std::fmod(v, 2) - 1;
        const double arc = std::sqrt(std::max(0.0, 1 - u * u));
        EXPECT_NEAR(wave[i], std::fmod(v, 4) > 2 ? -arc : arc, 1e-6) << i;
    }
    // A negative running angle gives 1 - u^2 < 0; the arc is clamped there instead of becoming NaN.
    KindRig neg("OscCircle", {0, -0.5});
    for (double x : neg.Run(10)) EXPECT_EQ(x, 0.0);
}

TEST(OversampledOscTest, FrequencyZeroHoldsAndNeverWraps) {
    const double held[] = {0.0, 0.0, 1.0, 0.0}; // saw, triangle, pulse, circle
    for (size_t i = 0; i < std::size(kOversampled); ++i) {
        for (uint32_t q : {0u, 3u}) {
            KindRig r(kOversampled[i].name, {0});
            r.op->UnsignedValue(kOversampled[i].qualityValue) = q;
            const std::vector<double> wave = r.Run(600);
            for (size_t s = 300; s < wave.size(); ++s)
                EXPECT_NEAR(wave[s], held[i], 1e-9) << kOversampled[i].name << " q" << q << " sample " << s;
        }
    }
}

TEST(OversampledOscTest, ResetInputRestartsTheWave) {
    const uint32_t reset[] = {2, 2, 3, 2};
    for (size_t i = 0; i < std::size(kOversampled); ++i) {
        std::vector<double> in(kOversampled[i].name == std::string("OscPls") ? 4 : 3, kNone);
        in[0] = 700;
        in[reset[i]] = 0;
        KindRig r(kOversampled[i].name, in);
        r.op->UnsignedValue(kOversampled[i].qualityValue) = 2;
        const std::vector<double> first = r.Run(300);
        r.More(123);
        r.Set(reset[i], 1);
        r.More(1);
        r.Set(reset[i], 0);
        std::vector<double> again = r.More(299);
        again.insert(again.begin(), first[0]);
        // The filter reads its circular history from another position: equal up to summation order.
        for (size_t s = 0; s < first.size(); ++s)
            EXPECT_NEAR(again[s], first[s], 1e-12) << kOversampled[i].name << " sample " << s;
    }
}

TEST(OscSawTest, PhaseModulationShiftsTheWave) {
    // A constant modulation of a quarter cycle moves the angle by pi/2: half a period of the saw.
    KindRig plain("OscSaw", {441});
    KindRig shifted("OscSaw", {441, 0.25});
    const std::vector<double> a = plain.Run(400);
    const std::vector<double> b = shifted.Run(400);
    for (size_t i = 200; i < 300; ++i) EXPECT_NEAR(b[i], a[i + 50], 0.02 + 1e-9) << i;
}

// ---------------------------------------------------------------------------------------------------
// Drum voice

enum {
    D_TRIGGER,
    D_LENGTH,
    D_MIX,
    D_SEED,
    D_SMOOTHING,
    D_FREQ,
    D_DEPTH,
    D_RESONANCE,
    D_PITCH_PEAK,
    D_PITCH_ATTACK,
    D_PITCH_DECAY,
    D_AMP_PEAK,
    D_AMP_ATTACK,
    D_AMP_DECAY,
    D_RESET,
};
enum { D_OUT_VOICE, D_OUT_AMP, D_OUT_PITCH };

// The inputs of a drum with a 2000-sample envelope, a 150 Hz base, noise smoothing 0.2 and resonance
// 0.5, triggered in its first sample.
std::vector<double> DrumInputs(double mix, double depth = 300, double seed = kNone) {
    return {1, 2000, mix, seed, 0.2, 150, depth, 0.5, 0.05, 2, 3, 0.02, 1, 4, 0};
}

struct DrumRig {
    KindRig rig;
    COp* op;

    explicit DrumRig(double mix, double depth = 300, double seed = kNone)
        : rig("PercDrum", DrumInputs(mix, depth, seed)), op(rig.op) {}
    void Set(uint32_t input, double v) { rig.Set(input, v); }
    // Voice, amplitude and pitch of `n` samples; the trigger falls after the first sample.
    std::vector<std::vector<double>> Play(size_t n, bool restart = true) {
        if (restart) rig.g.Restart();
        std::vector<std::vector<double>> out(3, std::vector<double>(n));
        for (size_t i = 0; i < n; ++i) {
            rig.g.Step(op);
            for (uint32_t o = 0; o < 3; ++o) out[o][i] = op->Output(o);
            Set(D_TRIGGER, 0);
        }
        return out;
    }
};

TEST(PercDrumTest, DecaysToSilenceAfterTheEnvelope) {
    for (double mix : {-1.0, 0.0, 1.0}) {
        DrumRig d(mix);
        const auto out = d.Play(3000);
        double loud = 0;
        for (size_t i = 0; i < 2000; ++i) loud = std::max(loud, std::fabs(out[D_OUT_VOICE][i]));
        EXPECT_GT(loud, 0.05) << mix;
        for (size_t i = 2001; i < 3000; ++i) {
            EXPECT_EQ(out[D_OUT_VOICE][i], 0.0) << mix << " sample " << i;
            EXPECT_EQ(out[D_OUT_AMP][i], 0.0);
            EXPECT_EQ(out[D_OUT_PITCH][i], 0.0);
        }
        // The amplitude peaks at 1 at its peak position (2 % of 2000) and falls after it.
        const auto& w = out[D_OUT_AMP];
        EXPECT_EQ(std::max_element(w.begin(), w.end()) - w.begin(), 39);
        EXPECT_NEAR(w[39], 1.0, 1e-12);
        for (size_t i = 40; i < 2000; ++i) EXPECT_LE(w[i], w[i - 1] + 1e-12) << i;
        for (size_t i = 0; i < 3000; ++i) EXPECT_TRUE(std::isfinite(out[D_OUT_VOICE][i]));
    }
}

TEST(PercDrumTest, MixMinusOneIsTheToneAlone) {
    // Without pitch depth the tone is a sine of the base frequency from the trigger on.
    DrumRig d(-1, 0);
    const auto out = d.Play(2000);
    for (size_t i = 0; i < 2000; ++i) {
        const double tone = std::sin(2 * kPi * 150 * static_cast<double>(i) / 44100);
        EXPECT_NEAR(out[D_OUT_VOICE][i], tone * out[D_OUT_AMP][i], 1e-9) << i;
    }
    // Square and saw tones by the accumulator mode (the last unsigned value).
    for (uint32_t mode : {1u, 2u}) {
        DrumRig m(-1, 0);
        m.op->UnsignedValue(6) = mode;
        const auto o = m.Play(300);
        for (size_t i = 1; i < 300; ++i) {
            const double p = 2 * kPi * 150 * static_cast<double>(i) / 44100;
            if (std::fabs(std::remainder(p, kPi)) < 1e-9) continue; // a jump, where rounding decides
            const double tone = mode == 1 ? (std::sin(p) >= 0 ? 1 : -1) : std::fmod(p, 2 * kPi) / kPi - 1;
            EXPECT_NEAR(o[D_OUT_VOICE][i], tone * o[D_OUT_AMP][i], 1e-9) << mode << " " << i;
        }
    }
}

TEST(PercDrumTest, MixPlusOneIsTheFilteredNoiseAlone) {
    // The noise path rebuilt from its toolkits: white noise of the default seed, smoothed, through the
    // low-pass at the swept frequency, times the amplitude envelope.
    DrumRig d(1);
    const auto out = d.Play(2000);
    COpTkNoise noise;
    noise.SetSmoothing(0.2);
    COpTkFltHighLow filter;
    double energy = 0;
    for (size_t i = 0; i < 2000; ++i) {
        filter.Setup(false, 150 + 300 * out[D_OUT_PITCH][i], 0.5);
        const double n = filter.Step(noise.Next());
        EXPECT_NEAR(out[D_OUT_VOICE][i], n * out[D_OUT_AMP][i], 1e-9) << i;
        energy += n * n;
    }
    EXPECT_GT(energy, 1.0);
    DrumRig tone(-1);
    const auto t = tone.Play(2000);
    // Mix 0 is the mean of the two.
    DrumRig half(0);
    const auto h = half.Play(2000);
    for (size_t i = 0; i < 2000; ++i)
        EXPECT_NEAR(h[D_OUT_VOICE][i], (out[D_OUT_VOICE][i] + t[D_OUT_VOICE][i]) / 2, 1e-9) << i;
}

TEST(PercDrumTest, EveryTriggerRestartsTheSameVoiceAndTheSeedChoosesTheNoise) {
    DrumRig d(0.5, 300, 7);
    const auto first = d.Play(2500);
    d.Set(D_TRIGGER, 1);
    const auto second = d.Play(2500, false);
    EXPECT_EQ(first, second);

    DrumRig other(0.5, 300, 8);
    EXPECT_NE(other.Play(2500)[D_OUT_VOICE], first[D_OUT_VOICE]);
    DrumRig same(0.5, 300, 7);
    EXPECT_EQ(same.Play(2500)[D_OUT_VOICE], first[D_OUT_VOICE]);
    EXPECT_EQ(same.op->IntValue(0), 7); // the seed is stored
}

TEST(PercDrumTest, ResetStopsTheVoice) {
    DrumRig d(0);
    d.Play(100);
    d.Set(D_RESET, 1);
    const auto out = d.Play(50, false);
    for (uint32_t o = 0; o < 3; ++o)
        for (double x : out[o]) EXPECT_EQ(x, 0.0);
}

TEST(PercDrumTest, PitchEnvelopeSweepsTheTone) {
    // The pitch output follows its own envelope; the tone's frequency is base + depth * pitch.
    DrumRig d(-1, 300);
    const auto out = d.Play(2000);
    const auto& z = out[D_OUT_PITCH];
    EXPECT_EQ(std::max_element(z.begin(), z.end()) - z.begin(), 99); // 5 % of 2000
    double phase = 0;
    for (size_t i = 0; i < 2000; ++i) {
        EXPECT_NEAR(out[D_OUT_VOICE][i], std::sin(phase) * out[D_OUT_AMP][i], 1e-9) << i;
        phase += 2 * kPi * (150 + 300 * z[i]) / 44100;
    }
}

// ---------------------------------------------------------------------------------------------------
// Resonant high/low filter

TEST(FltHighLowTest, LowPassPassesDcHighPassBlocksIt) {
    for (uint32_t high : {0u, 1u}) {
        KindRig r("FltHighLow", {1, 1000, 0.3});
        r.op->UnsignedValue(0) = high;
        const std::vector<double> y = r.Run(4000);
        EXPECT_NEAR(y.back(), high ? 0.0 : 1.0, 1e-6) << high;
    }
}

TEST(FltHighLowTest, FollowsTheToolkitAndItsControls) {
    KindRig r("FltHighLow", {0, 500, 0.2, 0});
    r.op->UnsignedValue(0) = 1;
    r.g.Restart();
    COpTkFltHighLow ref;
    ref.Setup(true, 500, 0.2);
    for (int i = 0; i < 600; ++i) {
        const double x = std::sin(0.05 * i) + (i % 7 == 0 ? 0.5 : 0.0);
        if (i == 300) {
            r.Set(1, 2000); // a new cutoff takes effect in the same sample, the state is kept
            r.Set(2, -0.6);
            ref.Setup(true, 2000, -0.6);
        }
        r.Set(0, x);
        EXPECT_NEAR(r.More(1)[0], ref.Step(x), 1e-12) << i;
    }
    // The reset input clears the state: the step response starts again.
    r.Set(0, 1);
    r.Set(3, 1);
    ref.Clear();
    EXPECT_NEAR(r.More(1)[0], ref.Step(1), 1e-12);
    EXPECT_EQ(r.op->DoubleValue(0), 1.0); // x1 holds the last input
}

TEST(FltHighLowTest, LowPassAttenuatesAboveTheCutoff) {
    KindRig r("FltHighLow", {0, 200, 0});
    r.g.Restart();
    double peak = 0;
    for (int i = 0; i < 4000; ++i) {
        r.Set(0, std::sin(2 * kPi * 8000 * i / 44100));
        const double y = r.More(1)[0];
        if (i > 2000) peak = std::max(peak, std::fabs(y));
    }
    EXPECT_LT(peak, 0.01);
}

// ---------------------------------------------------------------------------------------------------

TEST(OscAllocTest, ProcessAllocatesNothing) {
    std::vector<std::unique_ptr<KindRig>> rigs;
    for (const char* k : {"OscSin", "OscVar", "OscApprox"})
        rigs.push_back(std::make_unique<KindRig>(k, std::vector<double>{440, 0.1}));
    for (const OversampledKind& k : kOversampled) {
        for (const double pm : {0.1, kNone}) {
            rigs.push_back(std::make_unique<KindRig>(k.name, std::vector<double>{440, pm}));
            rigs.back()->op->UnsignedValue(k.qualityValue) = 4;
        }
    }
    rigs.push_back(std::make_unique<KindRig>("OscPls", std::vector<double>{440, kNone, 0.3}));
    rigs.push_back(std::make_unique<KindRig>("PercDrum", DrumInputs(0, 300, 3)));
    KindRig& drum = *rigs.back();
    rigs.push_back(std::make_unique<KindRig>("FltHighLow", std::vector<double>{0.5, 300, 0.1, 0}));
    for (auto& r : rigs) r->g.Restart();
    const long before = testsupport::Allocations();
    for (int i = 0; i < 3000; ++i) {
        drum.Set(D_TRIGGER, i % 1000 == 0 ? 1 : 0); // three strokes
        for (auto& r : rigs) r->g.Step(r->op);
    }
    const long after = testsupport::Allocations();
    EXPECT_EQ(after, before);
    EXPECT_NE(drum.op->Output(D_OUT_VOICE), 0.0) << "the drum really ran";
}

} // namespace
