// MathModf: output 0 the integral part of in0, output 1 its fractional part.
#include "synth/kinds/OpKind.h"

namespace {
class COpMathModf final : public COp {
  public:
    COpMathModf() : COp(1, 2) {
        SetFlags(0);
        Finish();
    }
    COp* Clone() const override { return CloneOf(*this); }

    void Process() override {
        if (!BeginProcess()) return;
        double whole = 0.0;
        m_outputs[1] = std::modf(In(0), &whole);
        m_outputs[0] = whole;
    }
};
} // namespace

QV_OP_CREATOR(MathModf, COpMathModf)
