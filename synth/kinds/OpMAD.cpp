// MAD: in0 * in1 + in2.
#include "synth/kinds/OpKind.h"

namespace {
class COpMAD final : public COp {
  public:
    COpMAD() : COp(3, 1) {
        SetFlags(0);
        Finish();
    }
    COp* Clone() const override { return CloneOf(*this); }

    void Process() override {
        // When BeginProcess declines, the output keeps the value of the last processed sample.
        if (!BeginProcess()) return;
        const double x = In(0);
        const double y = In(1);
        // Example: inputs 2, 3 and 4 give 2 * 3 + 4 = 10.
        m_outputs[0] = x * y + In(2);
    }
};
} // namespace

QV_OP_CREATOR(MAD, COpMAD)
