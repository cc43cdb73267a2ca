// BitSplit: tests chosen bits of an integer. Output i - 1 is 1 when bit c of |round(in0)| is set, where
// input i (i >= 1) picks c: |round(input i)| & 31 up to 32, bit 31 above.
#include "synth/kinds/OpKind.h"

namespace {
class COpBitSplit final : public COp {
  public:
    enum EInput { IN_VALUE, IN_FIRST_BIT };

    COpBitSplit() : COp(2, 1) {
        SetFlags(0x3);
        Finish();
    }
    COp* Clone() const override { return CloneOf(*this); }

    void Process() override {
        if (!BeginProcess()) return;
        const double x = std::fabs(OpRound(In(IN_VALUE)));
        for (uint32_t i = IN_FIRST_BIT; i < InputCount(); ++i) {
            const double sel = std::fabs(OpRound(In(i)));
            if (i - 1 >= OutputCount()) continue; // no output to report to: the source still runs
            const int bit = sel <= 32.0 ? (static_cast<int>(sel) & 31) : 31;
            m_outputs[i - 1] = BitSet(x, bit) ? 1.0 : 0.0;
        }
    }

  private:
    // Bit `bit` of the non-negative integral double `x`, exact for any magnitude (NaN and infinity: 0).
    static bool BitSet(double x, int bit) { return std::fmod(std::floor(std::ldexp(x, -bit)), 2.0) == 1.0; }
};
} // namespace

QV_OP_CREATOR(BitSplit, COpBitSplit)
