// OscPls: a pulse wave of -1 and +1, generated at the oversampled rate of the stored quality index and
// filtered down to 44100 Hz.
//
// Unmodulated, the level follows the sign of sin of the angle (a square wave), with the wrap guard
// against double flips. With phase modulation or a width connected, each sub-sample is -1 where
// sin of the angle is below the width (taken modulo 1) and +1 elsewhere.
#include "synth/kinds/OpKind.h"
#include "synth/kinds/OscShared.h"
#include "synth/tk/TkFltAA44100.h"

namespace {
class COpOscPls final : public COp, public COpTkFltAA44100<double> {
  public:
    enum EInput { IN_FREQ, IN_PM, IN_WIDTH, IN_RESET, INPUTS };
    enum EOutput { OUT_WAVE, OUTPUTS };

    COpOscPls() : COp(INPUTS, OUTPUTS) {
        SetOptional(IN_PM);
        SetOptional(IN_WIDTH);
        SetOptional(IN_RESET);
        AddValue(m_counter);
        AddValue(m_quality);
        AddValue(m_accumulated);
        AddValue(m_level);
        Finish();
    }
    COp* Clone() const override { return CloneOf(*this); }

    void Prepare() override {
        SelectQuality(m_quality);
        SetRates(m_freq);
    }
    void Reset() override {
        COp::Reset();
        m_freq = 0;
        SetRates(0);
        m_accumulated = 0;
        m_level = 1;
        m_counter = 0;
        ClearHistory();
    }
    void Process() override {
        if (!BeginProcess()) return;
        if (Connected(IN_RESET) && In(IN_RESET) > 0.0) Reset();
        const double f = In(IN_FREQ);
        if (f != m_freq) {
            m_freq = f;
            SetRates(f);
            if (f != 0) m_counter = HalfPeriod(f);
        }
        if (Connected(IN_PM) || Connected(IN_WIDTH)) {
            double theta = m_accumulated + (Connected(IN_PM) ? In(IN_PM) * kOscTwoPi : 0.0);
            const double w = Connected(IN_WIDTH) ? std::fmod(In(IN_WIDTH), 1.0) : 0.0;
            for (unsigned i = 0; i < aaFactor; ++i) {
                Put(std::sin(theta) < w ? -1.0 : 1.0);
                theta += m_subIncrement;
            }
            m_counter += aaFactor;
        } else {
            double theta = m_accumulated;
            for (unsigned i = 0; i < aaFactor; ++i) {
                if (m_counter >= m_guard && (std::sin(theta) < 0) != (m_level < 0)) {
                    m_level = -m_level;
                    m_counter = 0;
                }
                ++m_counter;
                Put(m_level);
                theta += m_subIncrement;
            }
        }
        m_accumulated += m_increment;
        m_outputs[OUT_WAVE] = Filter();
    }

  private:
    // Sub-samples per half period.
    uint32_t HalfPeriod(double f) const { return OscTruncCount(aaFactor * kSampleRate / (2 * std::fabs(f))); }
    void SetRates(double f) {
        m_increment = f * kOscTwoPi / kSampleRate;
        m_subIncrement = m_increment / aaFactor;
        m_guard = f != 0 ? OscGuard(HalfPeriod(f)) : 0;
    }

    uint32_t m_counter = 0; // sub-samples since the last flip
    uint32_t m_quality = 0;
    double m_accumulated = 0; // radians, 2 pi per period
    double m_level = 1;
    double m_freq = 0; // the frequency of the last change
    double m_increment = 0;
    double m_subIncrement = 0;
    uint32_t m_guard = 0;
};
} // namespace

QV_OP_CREATOR(OscPls, COpOscPls)
