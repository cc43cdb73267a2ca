// MathLog: natural logarithm of in0; held for in0 <= 0.
#include "synth/kinds/OpKind.h"

namespace {
class COpMathLog final : public COp {
  public:
    COpMathLog() : COp(1, 1) {
        SetFlags(0);
        Finish();
    }
    COp* Clone() const override { return CloneOf(*this); }

    void Process() override {
        if (!BeginProcess()) return;
        const double x = In(0);
        if (x > 0.0) m_outputs[0] = std::log(x);
    }
};
} // namespace

QV_OP_CREATOR(MathLog, COpMathLog)
