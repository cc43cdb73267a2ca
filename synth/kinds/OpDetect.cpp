// Detect: 1 when the difference of in0 and in1 (in0 alone when in1 is unconnected) crosses zero.
#include "synth/kinds/OpKind.h"

namespace {
class COpDetect final : public COp {
  public:
    enum EInput { IN_SIGNAL, IN_REFERENCE, INPUTS };

    COpDetect() : COp(INPUTS, 1) {
        SetOptional(IN_REFERENCE);
        AddValue(m_previous);
        AddValue(m_beforePrevious);
        Finish();
    }
    COp* Clone() const override { return CloneOf(*this); }

    void Reset() override {
        COp::Reset();
        m_previous = m_beforePrevious = 0.0;
    }
    void Process() override {
        if (!BeginProcess()) return;
        const double x = In(IN_SIGNAL);
        const double d = Connected(IN_REFERENCE) ? x - In(IN_REFERENCE) : x;
        // After Reset both histories are 0, so a signal that stays at 0 reports a crossing on
        // every sample.
        const bool cross = (d <= 0.0 && m_previous >= 0.0) || (d >= 0.0 && m_beforePrevious <= 0.0);
        m_outputs[0] = cross ? 1.0 : 0.0;
        // The history shifts after the test, so each sample compares with the two samples before
        // it.
        m_beforePrevious = m_previous;
        m_previous = d;
    }

  private:
    // Both histories are registered with AddValue, so crossing detection carries on across a saved
    // state.
    double m_previous = 0.0;
    double m_beforePrevious = 0.0;
};
} // namespace

QV_OP_CREATOR(Detect, COpDetect)
