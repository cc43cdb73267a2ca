// Distort: a soft saturation whose knee the hardness input sets.
#include "synth/kinds/OpKind.h"

namespace {
class COpDistort final : public COp {
  public:
    COpDistort() : COp(2, 1) { Finish(); }
    COp* Clone() const override { return CloneOf(*this); }

    void Process() override {
        if (!BeginProcess()) return;
        const double x = In(0);
        const double k = In(1);
        const double a = std::fabs(x);
        m_outputs[0] = x * (k + a) / (x * x + (k - 1.0) * a + 1.0);
    }
};
} // namespace

QV_OP_CREATOR(Distort, COpDistort)
