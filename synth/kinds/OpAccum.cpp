// Accum: a running sum (mode 0) or product (mode 1) of its input; 1 per sample (or doubling) when the
// input is unconnected.
#include "synth/kinds/OpKind.h"

namespace {
class COpAccum final : public COp {
  public:
    enum EInput { IN_INCREMENT, IN_RESET, INPUTS };
    enum EMode { SUM, PRODUCT };

    COpAccum() : COp(INPUTS, 1) {
        SetOptional(IN_INCREMENT);
        SetOptional(IN_RESET);
        AddValue(m_mode);
        AddValue(m_accumulator);
        Finish();
    }
    COp* Clone() const override { return CloneOf(*this); }

    void Reset() override {
        COp::Reset();
        m_accumulator = m_mode == PRODUCT ? 1.0 : 0.0;
    }
    void Process() override {
        if (!BeginProcess()) return;
        // Inputs first: inside a cycle, a reader of this operator sees last sample's sum.
        const bool reset = Connected(IN_RESET) && In(IN_RESET) > 0.0;
        const bool connected = Connected(IN_INCREMENT);
        const double v = connected ? In(IN_INCREMENT) : 0.0;
        if (reset) Reset();
        m_outputs[0] = m_accumulator;
        const bool product = m_mode == PRODUCT;
        if (connected) {
            m_accumulator = product ? m_accumulator * v : m_accumulator + v;
        } else {
            m_accumulator = product ? m_accumulator * 2.0 : m_accumulator + 1.0;
        }
    }

  private:
    uint32_t m_mode = SUM;
    double m_accumulator = 0.0;
};
} // namespace

QV_OP_CREATOR(Accum, COpAccum)
