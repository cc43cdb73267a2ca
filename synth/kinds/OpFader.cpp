// Fader: crossfade from in0 (in2 = -1) to in1 (in2 = 1).
#include "synth/kinds/OpKind.h"

#include <algorithm>

namespace {
class COpFader final : public COp {
  public:
    COpFader() : COp(3, 1) {
        SetFlags(0x10);
        Finish();
    }
    COp* Clone() const override { return CloneOf(*this); }

    void Process() override {
        if (!BeginProcess()) return;
        const double x = In(0);
        const double y = In(1);
        // A control outside −1..1 is held to the nearer end, so in2 = 3 gives in1 alone.
        const double z = std::clamp(In(2), -1.0, 1.0);
        // The weight of in1 is (z + 1)/2; with x = 0.2, y = 1 and z = 0 it is 0.5, giving 0.6.
        m_outputs[0] = x + (y - x) * (z + 1.0) / 2.0;
    }
};
} // namespace

QV_OP_CREATOR(Fader, COpFader)
