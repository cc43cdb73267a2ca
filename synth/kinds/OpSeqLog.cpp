// SeqLog: on each clock the next value of the logistic map v ← r v (1 − v).
#include "synth/kinds/OpKind.h"

namespace {
class COpSeqLog final : public COp {
  public:
    enum EInput { IN_CLOCK, IN_R, IN_START, IN_RESET, INPUTS };
    enum EOutput { OUT_VALUE, OUT_OVERFLOW, OUTPUTS };

    COpSeqLog() : COp(INPUTS, OUTPUTS) {
        SetOptional(IN_START);
        SetOptional(IN_RESET);
        AddValue(m_r);
        AddValue(m_value);
        AddValue(m_start);
        Finish();
    }
    COp* Clone() const override { return CloneOf(*this); }

    // Restarts from m_start, the start input as the previous sample read it (0.1 before any
    // sample), because a reset in Process comes before this sample's inputs are read.
    void Reset() override {
        COp::Reset();
        m_value = m_start;
    }
    void Process() override {
        if (!BeginProcess()) return;
        if (Connected(IN_RESET) && In(IN_RESET) > 0.0) Reset();
        const bool clock = In(IN_CLOCK) > 0.0;
        // r and the start are read on every sample, clocked or not, so a reset always uses a
        // recent start.
        m_r = In(IN_R);
        m_start = Connected(IN_START) ? In(IN_START) : 0.1;
        // The flag is 1 only on a clocked sample whose value is not finite; between clocks the
        // value output holds its last value.
        m_outputs[OUT_OVERFLOW] = 0.0;
        if (!clock) return;
        // For example, r = 3.9 and v = 0.1 give 0.1 × 0.9 × 3.9 = 0.351.
        m_value = m_value * (1.0 - m_value) * m_r;
        if (std::isfinite(m_value)) {
            m_outputs[OUT_VALUE] = m_value;
        } else {
            m_outputs[OUT_VALUE] = 1.0;
            m_outputs[OUT_OVERFLOW] = 1.0;
        }
    }

  private:
    double m_r = 0, m_value = 0.1, m_start = 0.1;
};
} // namespace

QV_OP_CREATOR(SeqLog, COpSeqLog)
