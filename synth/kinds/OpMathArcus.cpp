// MathArcus: arc sine, arc cosine or arc tangent of in0; the first two held outside -1 ... 1.
#include "synth/kinds/OpKind.h"

namespace {
class COpMathArcus final : public COp {
  public:
    enum EFunction { ASIN, ACOS, ATAN, FUNCTIONS };

    COpMathArcus() : COp(1, 1) {
        AddValue(m_function);
        Finish();
    }
    COp* Clone() const override { return CloneOf(*this); }

    // An unknown function number selects the first function.
    void Prepare() override { m_active = m_function < FUNCTIONS ? m_function : 0; }
    void Process() override {
        if (!BeginProcess()) return;
        const double x = In(0);
        switch (m_active) {
        case ASIN:
            if (x >= -1.0 && x <= 1.0) m_outputs[0] = std::asin(x);
            break;
        case ACOS:
            if (x >= -1.0 && x <= 1.0) m_outputs[0] = std::acos(x);
            break;
        default:
            m_outputs[0] = std::atan(x);
            break;
        }
    }

  private:
    uint32_t m_function = 0;
    uint32_t m_active = 0;
};
} // namespace

QV_OP_CREATOR(MathArcus, COpMathArcus)
