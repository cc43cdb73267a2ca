// Combiner: the sum or the product of all its inputs; output 0 reports the input count.
#include "synth/kinds/OpKind.h"

namespace {
class COpCombiner final : public COp {
  public:
    enum EOutput { OUT_COUNT, OUT_RESULT, OUTPUTS };
    enum EMode { SUM, PRODUCT };

    COpCombiner() : COp(1, OUTPUTS) {
        SetFlags(0x1);
        AddValue(m_mode);
        Finish();
    }
    COp* Clone() const override { return CloneOf(*this); }

    void Prepare() override { m_outputs[OUT_COUNT] = InputCount(); }
    void Process() override {
        if (!BeginProcess()) return;
        const bool product = m_mode == PRODUCT;
        double r = product ? 1.0 : 0.0;
        const uint32_t inputs = InputCount(); // kept in a register across the reads
        for (uint32_t i = 0; i < inputs; ++i) r = product ? r * In(i) : r + In(i);
        m_outputs[OUT_RESULT] = r;
    }

  private:
    uint32_t m_mode = SUM;
};
} // namespace

QV_OP_CREATOR(Combiner, COpCombiner)
