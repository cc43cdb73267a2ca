// OscTri: a triangle between -1 and +1, generated at the oversampled rate of the stored quality index
// and filtered down to 44100 Hz.
//
// The value falls while cos of the angle is >= 0 and rises while it is negative; each sign change sets
// it to the peak it has nominally reached, so rounding never accumulates over periods. After a reset it
// starts at 0 falling, reaches -1 a quarter period later and +1 half a period after that.
#include "synth/kinds/OpKind.h"
#include "synth/kinds/OscShared.h"
#include "synth/tk/TkFltAA44100.h"

namespace {
class COpOscTri final : public COp, public COpTkFltAA44100<double> {
  public:
    enum EInput { IN_FREQ, IN_PM, IN_RESET, INPUTS };
    enum EOutput { OUT_WAVE, OUTPUTS };

    COpOscTri() : COp(INPUTS, OUTPUTS) {
        SetOptional(IN_PM);
        SetOptional(IN_RESET);
        AddValue(m_polarity);
        AddValue(m_counter);
        AddValue(m_quality);
        AddValue(m_value);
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
        m_value = 0;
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
            if (f != 0) m_counter = HalfPeriod(f);
        }
        if (Connected(IN_PM)) {
            double theta = m_accumulated + In(IN_PM) * kOscTwoPi;
            // The slope follows the modulated angle relative to the unmodulated one; without an
            // unmodulated phase to compare with (just after a reset, or at 0 Hz) the plain slope is used.
            const double ratio = m_accumulated != 0 ? m_freq / m_accumulated : 0;
            for (unsigned i = 0; i < aaFactor; ++i) {
                Flip(theta);
                Put(m_value);
                const double magnitude =
                    m_accumulated != 0 ? 4 * std::fabs(theta * ratio) / (aaFactor * kSampleRate) : m_slope;
                m_value += m_polarity ? -magnitude : magnitude;
                theta += m_subIncrement;
            }
            m_counter += aaFactor;
        } else {
            double theta = m_accumulated;
            for (unsigned i = 0; i < aaFactor; ++i) {
                if (m_counter >= m_guard && Flip(theta)) m_counter = 0;
                Put(m_value);
                m_value += m_polarity ? -m_slope : m_slope;
                theta += m_subIncrement;
                ++m_counter;
            }
        }
        m_accumulated += m_increment;
        m_outputs[OUT_WAVE] = Filter();
    }

  private:
    // At a sign change of cos(theta) against the polarity flag: the flag follows it, the slope turns
    // and the value is set to the peak it has reached.
    bool Flip(double theta) {
        const uint32_t positive = std::cos(theta) >= 0 ? 1 : 0;
        if (positive == m_polarity) return false;
        m_polarity = positive;
        m_value = positive ? 1.0 : -1.0;
        return true;
    }
    // Sub-samples per half period.
    uint32_t HalfPeriod(double f) const { return OscTruncCount(aaFactor * kSampleRate / (2 * std::fabs(f))); }
    void SetRates(double f) {
        m_increment = f * kOscTwoPi / kSampleRate;
        m_subIncrement = m_increment / aaFactor;
        m_slope = 4 * std::fabs(f) / (aaFactor * kSampleRate);
        m_guard = f != 0 ? OscGuard(HalfPeriod(f)) : 0;
    }

    uint32_t m_polarity = 1; // 1 while cos of the angle is >= 0 (the value falls)
    uint32_t m_counter = 0;  // sub-samples since the last turn
    uint32_t m_quality = 0;
    double m_value = 0;
    double m_accumulated = 0; // radians, 2 pi per period
    double m_freq = 0;        // the frequency of the last change
    double m_increment = 0;   // radians per sample
    double m_subIncrement = 0;
    double m_slope = 0; // magnitude of the change per sub-sample
    uint32_t m_guard = 0;
};
} // namespace

QV_OP_CREATOR(OscTri, COpOscTri)
