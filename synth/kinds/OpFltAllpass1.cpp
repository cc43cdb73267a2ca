// FltAllpass1: the first-order allpass, its coefficient from a control input.
#include "synth/kinds/OpKind.h"

namespace {
class COpFltAllpass1 final : public COp {
  public:
    enum EInput { IN_SIGNAL, IN_COEFFICIENT, INPUTS };
    enum EOutput { OUT_SIGNAL, OUTPUTS };

    COpFltAllpass1() : COp(INPUTS, OUTPUTS) {
        AddValue(m_state);
        Finish();
    }
    COp* Clone() const override { return CloneOf(*this); }

    void Prepare() override { m_k = (1.0 - m_coefficient) / (1.0 + m_coefficient); }
    void Reset() override {
        COp::Reset();
        m_state = 0.0;
    }
    void Process() override {
        if (!BeginProcess()) return;
        const double x = In(IN_SIGNAL);
        if (StoreChange(m_coefficient, In(IN_COEFFICIENT))) Prepare();
        const double y = m_state - m_k * x;
        m_state = OpKeep(x + m_k * y);
        m_outputs[OUT_SIGNAL] = y;
    }

  private:
    double m_state = 0;
    double m_k = 1;           // (1 − c)/(1 + c) of the stored c
    double m_coefficient = 0; // the control of the last change
};
} // namespace

QV_OP_CREATOR(FltAllpass1, COpFltAllpass1)
