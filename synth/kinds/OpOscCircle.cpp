// OscCircle: a wave of half-circle arcs (upper arc, then lower arc), generated at the oversampled rate
// of the stored quality index and filtered down to 44100 Hz.
//
// The running angle counts four units per period; within each two units u runs from -1 to +1 and the
// value is sqrt(1 - u^2), negated on the second half of the period.
#include "synth/kinds/OpKind.h"
#include "synth/kinds/OscShared.h"
#include "synth/tk/TkFltAA44100.h"

#include <algorithm>

namespace {
class COpOscCircle final : public COp, public COpTkFltAA44100<double> {
  public:
    enum EInput { IN_FREQ, IN_PM, IN_RESET, INPUTS };
    enum EOutput { OUT_WAVE, OUTPUTS };

    COpOscCircle() : COp(INPUTS, OUTPUTS) {
        SetOptional(IN_PM);
        SetOptional(IN_RESET);
        AddValue(m_quality);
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
        m_accumulated = 0;
        ClearHistory();
    }
    void Process() override {
        if (!BeginProcess()) return;
        if (Connected(IN_RESET) && In(IN_RESET) > 0.0) Reset();
        const double f = In(IN_FREQ);
        if (f != m_freq) {
            m_freq = f;
            SetRates(f);
        }
        // The modulation is added in the angle's own units (four per period).
        double v = m_accumulated + (Connected(IN_PM) ? In(IN_PM) : 0.0);
        for (unsigned i = 0; i < aaFactor; ++i) {
            const double u = std::fmod(v, 2.0) - 1.0;
            // A negative angle would give 1 - u^2 < 0; the arc is clamped to 0 there.
            const double arc = std::sqrt(std::max(0.0, 1.0 - u * u));
            Put(std::fmod(v, 4.0) > 2.0 ? -arc : arc);
            v += m_subIncrement;
        }
        m_accumulated += m_increment;
        m_outputs[OUT_WAVE] = Filter();
    }

  private:
    void SetRates(double f) {
        m_increment = 4 * std::fabs(f) / kSampleRate;
        m_subIncrement = m_increment / aaFactor;
    }

    uint32_t m_quality = 0;
    double m_accumulated = 0; // four units per period
    double m_freq = 0;        // the frequency of the last change
    double m_increment = 0;
    double m_subIncrement = 0;
};
} // namespace

QV_OP_CREATOR(OscCircle, COpOscCircle)
