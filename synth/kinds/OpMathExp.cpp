// MathExp: e to the power of in0.
#include "synth/kinds/OpKind.h"

namespace {
class COpMathExp final : public COp {
  public:
    COpMathExp() : COp(1, 1) {
        SetFlags(0);
        Finish();
    }
    COp* Clone() const override { return CloneOf(*this); }

    void Process() override {
        if (!BeginProcess()) return;
        m_outputs[0] = std::exp(In(0));
    }
};
} // namespace

QV_OP_CREATOR(MathExp, COpMathExp)
