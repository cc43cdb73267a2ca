// Diff: the difference of the input to the previous sample's input.
#include "synth/kinds/OpKind.h"

namespace {
class COpDiff final : public COp {
  public:
    COpDiff() : COp(1, 1) {
        SetFlags(0x10);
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
        m_outputs[0] = x - m_previous;
        m_previous = x;
    }

  private:
    double m_previous = 0.0;
};
} // namespace

QV_OP_CREATOR(Diff, COpDiff)
