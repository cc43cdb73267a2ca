// Value: a constant. Its output is the number stored in the patch; Reset leaves it alone.
#include "synth/kinds/OpKind.h"

namespace {
class COpValue final : public COp {
  public:
    enum EOutput { OUT_VALUE, OUTPUTS };

    COpValue() : COp(0, OUTPUTS) {
        SetFlags(0xc);
        SetPassive();
        Finish();
    }
    COp* Clone() const override { return CloneOf(*this); }

    void Reset() override {}
    void Process() override { BeginProcess(); }
};
} // namespace

QV_OP_CREATOR(Value, COpValue)
