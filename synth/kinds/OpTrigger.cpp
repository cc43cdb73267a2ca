// Trigger: 1 when the input differs from the previous sample's input, else 0.
#include "synth/kinds/OpKind.h"

namespace {
class COpTrigger final : public COp {
  public:
    COpTrigger() : COp(1, 1) {
        AddValue(m_previous);
        Finish();
    }
    COp* Clone() const override { return CloneOf(*this); }

    void Reset() override {
        COp::Reset();
        m_previous = 0.0;
    }
    void Process() override {
        if (!BeginProcess()) return;
        const double x = In(0);
        m_outputs[0] = x != m_previous ? 1.0 : 0.0;
        m_previous = x;
    }

  private:
    double m_previous = 0.0;
};
} // namespace

QV_OP_CREATOR(Trigger, COpTrigger)
