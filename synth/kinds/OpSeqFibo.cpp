// SeqFibo: on each clock the next term of a Fibonacci-type sequence in 32-bit signed arithmetic.
#include "synth/kinds/OpKind.h"

namespace {
class COpSeqFibo final : public COp {
  public:
    enum EInput { IN_CLOCK, IN_FIRST, IN_SECOND, IN_RESET, INPUTS };

    COpSeqFibo() : COp(INPUTS, 1) {
        SetOptional(IN_FIRST);
        SetOptional(IN_SECOND);
        SetOptional(IN_RESET);
        AddValue(m_a);
        AddValue(m_b);
        Finish();
    }
    COp* Clone() const override { return CloneOf(*this); }

    // The two first terms from their inputs as they stand (0 and 1 when unconnected).
    void Reset() override {
        COp::Reset();
        m_a = Connected(IN_FIRST) ? OpToInt(OpRound(Peek(IN_FIRST))) : 0;
        m_b = Connected(IN_SECOND) ? OpToInt(OpRound(Peek(IN_SECOND))) : 1;
    }
    void Process() override {
        if (!BeginProcess()) return;
        if (Connected(IN_RESET) && In(IN_RESET) > 0.0) Reset();
        if (!(In(IN_CLOCK) > 0.0)) return;
        m_outputs[0] = m_b;
        const int32_t next = static_cast<int32_t>(static_cast<uint32_t>(m_a) + static_cast<uint32_t>(m_b));
        m_a = m_b;
        m_b = next; // wraps like the 32-bit sum it is
    }

  private:
    int32_t m_a = 0, m_b = 1;
};
} // namespace

QV_OP_CREATOR(SeqFibo, COpSeqFibo)
