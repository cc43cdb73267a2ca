// MathNum: absolute value, round (halves away from zero), ceiling or floor of in0.
#include "synth/kinds/OpKind.h"

namespace {
class COpMathNum final : public COp {
  public:
    enum EFunction { ABS, ROUND, CEIL, FLOOR, FUNCTIONS };

    COpMathNum() : COp(1, 1) {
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
        case ABS:
            m_outputs[0] = std::fabs(x);
            break;
        case ROUND:
            m_outputs[0] = OpRound(x);
            break;
        case CEIL:
            m_outputs[0] = std::ceil(x);
            break;
        default:
            m_outputs[0] = std::floor(x);
            break;
        }
    }

  private:
    uint32_t m_function = 0;
    uint32_t m_active = 0;
};
} // namespace

QV_OP_CREATOR(MathNum, COpMathNum)
