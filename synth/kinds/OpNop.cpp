// Nop: copies its input.
#include "synth/kinds/OpKind.h"

namespace {
class COpNop final : public COp {
  public:
    COpNop() : COp(1, 1) {
        SetFlags(0);
        Finish();
    }
    COp* Clone() const override { return CloneOf(*this); }

    void Process() override {
        // A declined sample leaves the last copied value on the output.
        if (!BeginProcess()) return;
        // The input is passed on unchanged, NaN included.
        m_outputs[0] = In(0);
    }
};
} // namespace

QV_OP_CREATOR(Nop, COpNop)
