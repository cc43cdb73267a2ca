// If: in1 when in0 > 0, else in2 (0 when in2 is unconnected).
#include "synth/kinds/OpKind.h"

namespace {
class COpIf final : public COp {
  public:
    COpIf() : COp(3, 1) {
        SetFlags(0);
        SetOptional(2);
        Finish();
    }
    COp* Clone() const override { return CloneOf(*this); }
    // in2 runs only when in0 is not above 0.
    bool Lazy() const override { return Varies(2); }

    void Process() override {
        if (!BeginProcess()) return;
        const double x = In(0);
        const double y = In(1);
        m_outputs[0] = x > 0.0 ? y : (Connected(2) ? In(2) : 0.0);
    }
};
} // namespace

QV_OP_CREATOR(If, COpIf)
