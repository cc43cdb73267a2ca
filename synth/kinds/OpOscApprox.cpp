// OscApprox: square (mode 0), triangle (mode 1) or saw (mode 2) as a finite sum of harmonics, with a
// pulse at the start of each cycle.
#include "synth/kinds/OpKind.h"
#include "synth/kinds/OscShared.h"
#include "synth/tk/TkPhase.h"

namespace {
class COpOscApprox final : public COp {
  public:
    enum EInput { IN_FREQ, IN_PHASE, IN_TERMS, IN_RESET, INPUTS };
    enum EOutput { OUT_WAVE, OUT_CYCLE, OUTPUTS };
    enum EMode { SQUARE, TRIANGLE, SAW };

    COpOscApprox() : COp(INPUTS, OUTPUTS) {
        SetOptional(IN_PHASE);
        SetOptional(IN_TERMS);
        SetOptional(IN_RESET);
        m_phase.terms = 13;
        AddValue(m_phase.cycle);
        AddValue(m_phase.mode);
        AddValue(m_phase.terms);
        AddValue(m_phase.accumulated);
        Finish();
    }
    COp* Clone() const override { return CloneOf(*this); }

    void Reset() override {
        COp::Reset();
        m_phase.Reset();
    }
    void Process() override {
        if (!BeginProcess()) return;
        if (Connected(IN_RESET) && In(IN_RESET) > 0.0) Reset();
        m_phase.SetFrequency(In(IN_FREQ));
        if (Connected(IN_PHASE)) m_phase.SetOffset(In(IN_PHASE) * kOscTwoPi);
        if (Connected(IN_TERMS)) {
            const double t = In(IN_TERMS);
            if (t != m_terms) {
                m_terms = t;
                // round(|t|) + 1, saturated (NaN counts as 0).
                const double r = std::round(std::fabs(t));
                m_phase.terms = r >= 4294967294.0 ? UINT32_MAX : static_cast<uint32_t>(r == r ? r : 0) + 1;
            }
        }
        m_outputs[OUT_WAVE] = Series() * 0.82102;
        m_outputs[OUT_CYCLE] = m_phase.NewCycle() ? 1.0 : 0.0;
    }

  private:
    // The series at the current phase; advances the accumulator.
    double Series() {
        const double phi = m_phase.accumulated + m_phase.offset;
        m_phase.current = phi;
        // A stored count at the top of the range would never end the loops below.
        const uint32_t n = m_phase.terms < UINT32_MAX ? m_phase.terms : UINT32_MAX - 1;
        double sum = 0;
        switch (m_phase.mode) {
        case SQUARE:
            for (uint32_t i = 1; i <= n; ++i) {
                const double h = 2.0 * i - 1.0;
                sum += std::sin(h * phi) / h;
            }
            sum *= 1.2732395447351628; // 4 / pi
            break;
        case TRIANGLE:
            for (uint32_t i = 1; i <= n; ++i) {
                const double h = 2.0 * i - 1.0;
                sum += std::cos(h * phi) / (h * h);
            }
            sum *= 0.954929658551372; // 3 / pi
            break;
        case SAW:
            for (uint32_t i = 1; i <= n; ++i) sum += std::sin(i * phi) / i;
            sum *= -0.6366197723675814; // -2 / pi
            break;
        default:
            break;
        }
        m_phase.accumulated += m_phase.increment;
        return sum;
    }

    COpTkPhase m_phase;
    double m_terms = 12; // the terms input of the last change
};
} // namespace

QV_OP_CREATOR(OscApprox, COpOscApprox)
