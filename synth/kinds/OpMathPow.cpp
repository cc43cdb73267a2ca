// MathPow: in0 to the power of in1.
#include "synth/kinds/OpKind.h"

namespace {
class COpMathPow final : public COp {
  public:
    COpMathPow() : COp(2, 1) {
        SetFlags(0);
        Finish();
    }
    COp* Clone() const override { return CloneOf(*this); }

    void Process() override {
        // A declined sample leaves the previous power on the output.
        if (!BeginProcess()) return;
        const double x = In(0);
        // Written for every input pair: 2 and 3 give 8, and a negative in0 with a fractional in1
        // gives NaN.
        m_outputs[0] = std::pow(x, In(1));
    }
};
} // namespace

QV_OP_CREATOR(MathPow, COpMathPow)
