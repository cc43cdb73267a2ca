// Reducer: the signal quantized down to a multiple of the step.
#include "synth/kinds/OpKind.h"

namespace {
class COpReducer final : public COp {
  public:
    COpReducer() : COp(2, 1) {
        SetFlags(0x10);
        Finish();
    }
    COp* Clone() const override { return CloneOf(*this); }

    void Process() override {
        if (!BeginProcess()) return;
        const double x = In(0);
        const double step = In(1);
        m_outputs[0] = step == 0.0 ? x : x - std::fmod(x, step);
    }
};
} // namespace

QV_OP_CREATOR(Reducer, COpReducer)
