// Clip: the signal held between two bounds (mode 0) or folded back into them (mode 1).
#include "synth/kinds/OpKind.h"

#include <algorithm>

namespace {
class COpClip final : public COp {
  public:
    COpClip() : COp(3, 1) {
        AddValue(m_mode);
        Finish();
    }
    COp* Clone() const override { return CloneOf(*this); }

    void Process() override {
        if (!BeginProcess()) return;
        const double x = In(0);
        const double a = In(1), b = In(2);
        // The bounds may come in either order.
        const double lo = std::min(a, b), hi = std::max(a, b);
        // A NaN or infinite signal gives 0 in both modes.
        if (!std::isfinite(x)) {
            m_outputs[0] = 0.0;
        } else if (m_mode == 1) {
            // g is half the range and m its middle.
            const double g = (hi - lo) / 2.0, m = lo + g;
            double h = x - m;
            // Past the bounds the offset becomes a triangle wave of period 4g, reflecting at each
            // bound. With bounds 0 and 2 and x 3.5, h is 2.5 and becomes |1.5 − 2| − 1 = −0.5,
            // giving 0.5. Equal bounds give the bound itself.
            if (std::fabs(h) > g) h = g == 0.0 ? 0.0 : std::fabs(std::fabs(std::fmod(h - g, 4.0 * g)) - 2.0 * g) - g;
            m_outputs[0] = m + h;
        } else {
            m_outputs[0] = x < lo ? lo : x > hi ? hi : x;
        }
    }

  private:
    uint32_t m_mode = 0; // 0 clamp, 1 fold
};
} // namespace

QV_OP_CREATOR(Clip, COpClip)
