// MathFmod: floating remainder of in0 / in1; held while in1 is 0.
#include "synth/kinds/OpKind.h"

namespace {
class COpMathFmod final : public COp {
  public:
    COpMathFmod() : COp(2, 1) {
        SetFlags(0);
        Finish();
    }
    COp* Clone() const override { return CloneOf(*this); }

    void Process() override {
        if (!BeginProcess()) return;
        const double x = In(0);
        const double y = In(1);
        if (y != 0.0) m_outputs[0] = std::fmod(x, y);
    }
};
} // namespace

QV_OP_CREATOR(MathFmod, COpMathFmod)
