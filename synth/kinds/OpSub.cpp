// Sub: in0 - in1.
#include "synth/kinds/OpKind.h"

namespace {
// Applies 0x10 as the flag set; Process ignores it.
class COpSub final : public COp {
  public:
    COpSub() : COp(2, 1) {
        SetFlags(0x10);
        Finish();
    }
    COp* Clone() const override { return CloneOf(*this); }

    void Process() override {
        if (!BeginProcess()) return;
        // Order matters: inputs 5 and 2 give 3, and swapping them gives -3.
        m_outputs[0] = In(0) - In(1);
    }
};
} // namespace

QV_OP_CREATOR(Sub, COpSub)
