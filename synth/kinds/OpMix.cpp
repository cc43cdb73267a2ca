// Mix: the sum of signal-times-level pairs (mode 0) or the product of all connected inputs (mode 1);
// output 0 reports the number of pairs.
#include "synth/kinds/OpKind.h"

namespace {
class COpMix final : public COp {
  public:
    enum EOutput { OUT_PAIRS, OUT_RESULT, OUTPUTS };
    enum EMode { SUM_OF_PRODUCTS, PRODUCT };

    COpMix() : COp(2, OUTPUTS) {
        SetFlags(0x1);
        SetOptional(0);
        SetOptional(1);
        AddValue(m_mode);
        Finish();
    }
    COp* Clone() const override { return CloneOf(*this); }

    void Prepare() override { m_outputs[OUT_PAIRS] = InputCount() / 2; }
    void Process() override {
        if (!BeginProcess()) return;
        double r = 0.0;
        const uint32_t inputs = InputCount(); // kept in a register across the reads
        if (m_mode == PRODUCT) {
            r = 1.0;
            for (uint32_t i = 0; i < inputs; ++i)
                if (Connected(i)) r *= In(i);
        } else {
            for (uint32_t k = 0; k + 1 < inputs; k += 2) {
                if (!Connected(k)) continue;
                const double signal = In(k);
                r += signal * (Connected(k + 1) ? In(k + 1) : 1.0);
            }
        }
        m_outputs[OUT_RESULT] = r;
    }

  private:
    uint32_t m_mode = SUM_OF_PRODUCTS;
};
} // namespace

QV_OP_CREATOR(Mix, COpMix)
