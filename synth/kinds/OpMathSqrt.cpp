// MathSqrt: square root of in0; held for negative in0.
#include "synth/kinds/OpKind.h"

namespace {
class COpMathSqrt final : public COp {
  public:
    COpMathSqrt() : COp(1, 1) {
        SetFlags(0);
        Finish();
    }
    COp* Clone() const override { return CloneOf(*this); }

    void Process() override {
        if (!BeginProcess()) return;
        const double x = In(0);
        if (x >= 0.0) m_outputs[0] = std::sqrt(x);
    }
};
} // namespace

QV_OP_CREATOR(MathSqrt, COpMathSqrt)
