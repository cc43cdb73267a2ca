// MathTrigo: sine, cosine or tangent of in0.
#include "synth/kinds/OpKind.h"

namespace {
class COpMathTrigo final : public COp {
  public:
    // FUNCTIONS counts the selectable functions and bounds the check in Prepare.
    enum EFunction { SIN, COS, TAN, FUNCTIONS };

    COpMathTrigo() : COp(1, 1) {
        // The function number is the operator's stored value; Prepare copies it into m_active.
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
        case SIN:
            m_outputs[0] = std::sin(x);
            break;
        case COS:
            m_outputs[0] = std::cos(x);
            break;
        // Reached for TAN only, since Prepare maps unknown numbers to SIN; the output grows
        // without bound near odd multiples of pi / 2.
        default:
            m_outputs[0] = std::tan(x);
            break;
        }
    }

  private:
    uint32_t m_function = 0;
    uint32_t m_active = 0;
};
} // namespace

QV_OP_CREATOR(MathTrigo, COpMathTrigo)
