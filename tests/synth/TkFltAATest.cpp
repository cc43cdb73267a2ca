// The anti-aliasing toolkit and its coefficient tables: quality selection, convolution order, DC and
// stop-band behaviour, the tables' properties, and the committed tables against the generator.
#include "synth/tk/TkFltAA44100.h"
#include "tools/aatables/AaDesign.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <numbers>
#include <sstream>

namespace {

using AA = COpTkFltAA44100<double>;

// Response in dB of a symmetric table at f Hz, the table running at 44100 * factor Hz.
double ResponseDb(const OpTkAATable& t, double f) {
    const double fs = 44100.0 * t.factor, centre = (t.taps - 1) / 2.0;
    double sum = 0;
    for (unsigned n = 0; n < t.taps; ++n)
        sum += t.coef[n] * std::cos(2 * std::numbers::pi * f / fs * (n - centre));
    return 20 * std::log10(std::fabs(sum));
}

// Runs a sine of f Hz at the oversampled rate through the toolkit; returns the output RMS over the
// samples after the taps have filled.
double SineRms(AA& aa, double f) {
    const double fs = 44100.0 * aa.aaFactor;
    const int warm = 8, count = 4410;
    double sum = 0;
    unsigned k = 0;
    for (int i = 0; i < warm + count; ++i) {
        for (unsigned j = 0; j < aa.aaFactor; ++j, ++k) aa.Put(std::sin(2 * std::numbers::pi * f * k / fs));
        const double y = aa.Filter();
        if (i >= warm) sum += y * y;
    }
    return std::sqrt(sum / count);
}

struct QualityCase {
    unsigned q;
    unsigned factor, taps;
};
const QualityCase kQualities[] = {{0, 1, 1},    {1, 4, 32},   {2, 8, 64},  {3, 16, 128},
                                  {4, 32, 256}, {5, 1, 1},    {6, 4, 32},  {7, 8, 64},
                                  {8, 16, 128}, {9, 32, 256}, {12, 8, 64}, {19, 32, 256}};

TEST(TkFltAA, QualitySelectsFactorAndTapsModuloFive) {
    auto aa = std::make_unique<AA>();
    for (const QualityCase& c : kQualities) {
        aa->Put(0.5); // leaves something in the history that the selection must clear
        aa->SelectQuality(c.q);
        EXPECT_EQ(aa->aaFactor, c.factor) << "q " << c.q;
        EXPECT_EQ(aa->aaTaps, c.taps) << "q " << c.q;
        EXPECT_EQ(aa->aaPos, 0u);
        for (double h : aa->aaHistory) ASSERT_EQ(h, 0.0);
        // The table is stored twice in a row.
        const OpTkAATable& t = OpTkFltAATable(c.q);
        for (unsigned i = 0; i < c.taps; ++i) {
            ASSERT_EQ(aa->aaCoef[i], t.coef[i]);
            ASSERT_EQ(aa->aaCoef[c.taps + i], t.coef[i]);
        }
    }
    EXPECT_EQ(OpTkFltAATable(0).coef[0], 1.0);
}

TEST(TkFltAA, DcPassesAtUnitGainOnceTheTapsAreFull) {
    auto aa = std::make_unique<AA>();
    for (const QualityCase& c : kQualities) {
        aa->SelectQuality(c.q);
        const unsigned fill = c.taps / c.factor; // output samples until the history holds only input
        for (unsigned i = 0; i < fill + 20; ++i) {
            for (unsigned j = 0; j < c.factor; ++j) aa->Put(0.75);
            const double y = aa->Filter();
            if (i + 1 >= fill) {
                ASSERT_NEAR(y, 0.75, 1e-12) << "q " << c.q << " sample " << i;
            } else {
                // Filling: the sub-samples so far meet the first coefficients.
                const OpTkAATable& t = OpTkFltAATable(c.q);
                double partial = 0;
                for (unsigned k = 0; k < (i + 1) * c.factor; ++k) partial += t.coef[k];
                ASSERT_NEAR(y, 0.75 * partial, 1e-12) << "q " << c.q << " sample " << i;
            }
        }
    }
}

TEST(TkFltAA, NewestSubSampleMeetsTheFirstCoefficient) {
    auto aa = std::make_unique<AA>();
    for (const QualityCase& c : kQualities) {
        aa->SelectQuality(c.q);
        const OpTkAATable& t = OpTkFltAATable(c.q);
        // One impulse as the last (newest) sub-sample of the first output sample: output i then shows
        // coefficient i * factor; several rounds exercise the wrap of the write position.
        for (unsigned i = 0; i < 3 * c.taps / c.factor; ++i) {
            for (unsigned j = 0; j < c.factor; ++j) aa->Put(i == 0 && j + 1 == c.factor ? 1.0 : 0.0);
            const double y = aa->Filter();
            const double expected = i * c.factor < c.taps ? t.coef[i * c.factor] : 0.0;
            ASSERT_EQ(y, expected) << "q " << c.q << " sample " << i;
        }
    }
}

TEST(TkFltAA, TonesAboveTheOutputBandAreAttenuated) {
    auto aa = std::make_unique<AA>();
    for (unsigned q = 1; q <= 4; ++q) {
        aa->SelectQuality(q);
        const double pass = SineRms(*aa, 1000) * std::sqrt(2.0);
        EXPECT_NEAR(pass, 1.0, 0.02) << "q " << q;
        aa->SelectQuality(q);
        const double stop = SineRms(*aa, 40000) * std::sqrt(2.0);
        EXPECT_LT(20 * std::log10(stop), -52) << "q " << q;
        aa->SelectQuality(q);
        const double far = SineRms(*aa, 70000) * std::sqrt(2.0);
        EXPECT_LT(20 * std::log10(far), -90) << "q " << q;
    }
    // Quality 0 does not filter: the 40 kHz tone aliases at full strength.
    aa->SelectQuality(0);
    EXPECT_NEAR(SineRms(*aa, 40000) * std::sqrt(2.0), 1.0, 0.01);
}

struct TableCase {
    unsigned q;
    double centre;
};

TEST(TkFltAA, TablesHaveTheirDesignProperties) {
    const TableCase cases[] = {
        {1, 0.1565588051344}, {2, 0.08469554327974}, {3, 0.04332725989921}, {4, 0.02176767798342}};
    for (const TableCase& c : cases) {
        const OpTkAATable& t = OpTkFltAATable(c.q);
        ASSERT_EQ(t.taps, 8 * t.factor);
        double sum = 0;
        for (unsigned i = 0; i < t.taps; ++i) {
            sum += t.coef[i];
            ASSERT_EQ(t.coef[i], t.coef[t.taps - 1 - i]) << "q " << c.q << " tap " << i;
        }
        EXPECT_NEAR(sum, 1.0, 1e-14) << "q " << c.q;
        EXPECT_NEAR(t.coef[t.taps / 2 - 1], c.centre, 1e-13) << "q " << c.q;
        EXPECT_NEAR(t.coef[t.taps / 2], c.centre, 1e-13) << "q " << c.q;
        // The centre taps are the largest; the outermost are tiny.
        for (unsigned i = 0; i < t.taps; ++i) ASSERT_LE(t.coef[i], c.centre + 1e-13);
        EXPECT_LT(std::fabs(t.coef[0]), 1e-9) << "q " << c.q;
        // A smooth, slowly falling response at the oversampled rate.
        EXPECT_NEAR(ResponseDb(t, 10000), -3, 0.5) << "q " << c.q;
        EXPECT_NEAR(ResponseDb(t, 14500), -6.5, 1) << "q " << c.q;
        EXPECT_GT(ResponseDb(t, 22050), -17.5) << "q " << c.q;
        EXPECT_LT(ResponseDb(t, 22050), -14) << "q " << c.q;
        EXPECT_LT(ResponseDb(t, 40000), -52) << "q " << c.q;
        double prev = 0;
        for (double f = 500; f < 40000; f += 500) {
            const double r = ResponseDb(t, f);
            ASSERT_LT(r, prev) << "q " << c.q << " f " << f;
            prev = r;
        }
    }
    // Table 1 begins with tiny negatives.
    const OpTkAATable& t1 = OpTkFltAATable(1);
    for (int i = 0; i < 3; ++i) {
        EXPECT_LT(t1.coef[i], 0.0);
        EXPECT_GT(t1.coef[i], -1e-6);
    }
}

TEST(TkFltAA, CommittedTablesAreWhatTheGeneratorMakes) {
    std::ifstream in(QV_SOURCE_DIR "/synth/tk/TkFltAA44100Tables.inc", std::ios::binary);
    ASSERT_TRUE(in) << "cannot read the committed tables";
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), aatables::RenderInc())
        << "the tables differ from the generator's: run tools/aatables (see tools/README.md)";
    // The compiled-in tables are the designed ones.
    for (unsigned k = 0; k < 4; ++k) {
        const std::vector<double> h = aatables::DesignTable(aatables::kTableSpecs[k]);
        const OpTkAATable& t = OpTkFltAATable(k + 1);
        ASSERT_EQ(h.size(), t.taps);
        for (unsigned i = 0; i < t.taps; ++i) ASSERT_EQ(h[i], t.coef[i]) << "table " << k + 1 << " tap " << i;
    }
}

} // namespace
