// Shaper: a static curve chosen by the unsigned value 0.
#include "synth/kinds/OpKind.h"

namespace {
class COpShaper final : public COp {
  public:
    COpShaper() : COp(1, 1) {
        AddValue(m_curve);
        Finish();
    }
    COp* Clone() const override { return CloneOf(*this); }

    // Curves 3 and 4 use the scaled input c; the others use x.
    void Process() override {
        if (!BeginProcess()) return;
        const double x = In(0);
        const double c = 0.686306 * x;
        double y = x;
        switch (m_curve) {
        case 0:
            // Curve 0 maps ±1 to ±1 with zero slope there: 1.5 − 0.5 = 1.
            y = 1.5 * x - 0.5 * x * x * x;
            break;
        case 1:
            y = x * x * x;
            break;
        case 2:
            y = std::sin(x);
            break;
        case 3:
            y = c - 0.15 * c * c + 0.15 * c * c * c;
            break;
        case 4: {
            const double h = std::exp(-0.75 * std::sqrt(std::fabs(x)));
            // At x = 0, h = 1 and the numerator is exp(0) − exp(0) = 0, so y = 0.
            y = (std::exp(c) - std::exp(-c * (1.0 + h))) / (std::exp(c) + std::exp(-c));
            break;
        }
        default: // x unchanged
            break;
        }
        m_outputs[0] = y;
    }

  private:
    uint32_t m_curve = 0;
};
} // namespace

QV_OP_CREATOR(Shaper, COpShaper)
