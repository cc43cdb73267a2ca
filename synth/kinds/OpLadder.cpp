// Ladder: a row of values stepped from a centre value. The middle output (index count / 2) holds the
// centre; each output below is the one above it minus the step (mode 1: divided by it, 0 for a step of
// 0) and each output above is the one below it plus the step (mode 1: times it).
#include "synth/kinds/OpKind.h"

namespace {
class COpLadder final : public COp {
  public:
    enum EInput { IN_CENTRE, IN_STEP, INPUTS };
    enum EMode { ADDITIVE, MULTIPLICATIVE };

    COpLadder() : COp(INPUTS, 1) {
        SetFlags(0x2);
        AddValue(m_mode);
        Finish();
    }
    COp* Clone() const override { return CloneOf(*this); }

    void Reset() override {
        COp::Reset();
        m_centre = m_step = 0.0;
    }
    void Prepare() override {
        const bool mul = m_mode == MULTIPLICATIVE;
        const uint32_t mid = OutputCount() / 2;
        m_outputs[mid] = m_centre;
        for (uint32_t i = mid; i-- > 0;) {
            const double above = m_outputs[i + 1];
            m_outputs[i] = mul ? (m_step == 0.0 ? 0.0 : above / m_step) : above - m_step;
        }
        for (uint32_t i = mid + 1; i < OutputCount(); ++i)
            m_outputs[i] = mul ? m_outputs[i - 1] * m_step : m_outputs[i - 1] + m_step;
    }
    void Process() override {
        if (!BeginProcess()) return;
        const double centre = In(IN_CENTRE);
        const double step = In(IN_STEP);
        // The row is refilled only when an input changes, so steady inputs cost nothing.
        if (centre != m_centre || step != m_step) {
            m_centre = centre;
            m_step = step;
            Prepare();
        }
    }

  private:
    uint32_t m_mode = ADDITIVE;
    // The inputs the outputs were last filled from.
    double m_centre = 0.0;
    double m_step = 0.0;
};
} // namespace

QV_OP_CREATOR(Ladder, COpLadder)
