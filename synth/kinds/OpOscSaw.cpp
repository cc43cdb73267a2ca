// OscSaw: a rising ramp from -1 to +1 per period, generated at the oversampled rate of the stored
// quality index and filtered down to 44100 Hz.
//
// The angle advances by pi per period, so cos changes sign once per period; each sign change restarts
// the ramp at -1. After a reset the ramp starts at 0 and first wraps after half a period.
#include "synth/kinds/OpKind.h"
#include "synth/kinds/OscShared.h"
#include "synth/tk/TkFltAA44100.h"

namespace {
class COpOscSaw final : public COp, public COpTkFltAA44100<double> {
  public:
    enum EInput { IN_FREQ, IN_PM, IN_RESET, INPUTS };
    enum EOutput { OUT_WAVE, OUTPUTS };

    COpOscSaw() : COp(INPUTS, OUTPUTS) {
        SetOptional(IN_PM);
        SetOptional(IN_RESET);
        AddValue(m_polarity);
        AddValue(m_counter);
        AddValue(m_quality);
        AddValue(m_ramp);
        AddValue(m_accumulated);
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
        m_ramp = 0;
        m_accumulated = 0;
        m_polarity = 1;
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
            if (f != 0) m_counter = OscTruncCount(aaFactor * kSampleRate / std::fabs(f));
        }
        if (Connected(IN_PM)) {
            double theta = m_accumulated + In(IN_PM) * kOscTwoPi;
            for (unsigned i = 0; i < aaFactor; ++i) {
                Flip(theta);
                Put(m_ramp);
                m_ramp += m_rampStep;
                theta += m_subIncrement;
            }
            m_counter += aaFactor;
        } else {
            double theta = m_accumulated;
            for (unsigned i = 0; i < aaFactor; ++i) {
                if (m_counter >= m_guard && Flip(theta)) m_counter = 0;
                Put(m_ramp);
                m_ramp += m_rampStep;
                theta += m_subIncrement;
                ++m_counter;
            }
        }
        m_accumulated += m_increment;
        m_outputs[OUT_WAVE] = Filter();
    }

  private:
    // Restarts the ramp when the sign of cos(theta) differs from the polarity flag.
    bool Flip(double theta) {
        const uint32_t positive = std::cos(theta) >= 0 ? 1 : 0;
        if (positive == m_polarity) return false;
        m_polarity = positive;
        m_ramp = -1;
        return true;
    }
    // The rates of frequency f at the current oversampling factor.
    void SetRates(double f) {
        m_increment = f * std::numbers::pi / kSampleRate;
        m_subIncrement = m_increment / aaFactor;
        m_rampStep = 2 * std::fabs(f) / (aaFactor * kSampleRate);
        m_guard = f != 0 ? OscGuard(OscTruncCount(aaFactor * kSampleRate / std::fabs(f))) : 0;
    }

    uint32_t m_polarity = 1; // 1 while cos of the angle is >= 0
    uint32_t m_counter = 0;  // sub-samples since the last wrap
    uint32_t m_quality = 0;
    double m_ramp = 0;
    double m_accumulated = 0; // radians, pi per period
    double m_freq = 0;        // the frequency of the last change
    double m_increment = 0;   // radians per sample
    double m_subIncrement = 0;
    double m_rampStep = 0;
    uint32_t m_guard = 0;
};
} // namespace

QV_OP_CREATOR(OscSaw, COpOscSaw)
