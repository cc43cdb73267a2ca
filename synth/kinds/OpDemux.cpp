// Demux: spreads successive samples of input 0 over outputs 3 onward, one output per sample in turn.
// Output 0 reports the number of those outputs, output 1 the index written in this sample and output 2
// pulses when the round returns to the first one.
#include "synth/kinds/OpKind.h"

namespace {
class COpDemux final : public COp {
  public:
    enum EInput { IN_SIGNAL, IN_RESET, INPUTS };
    enum EOutput { OUT_COUNT, OUT_INDEX, OUT_WRAP, OUT_FIRST, OUTPUTS };

    COpDemux() : COp(INPUTS, OUTPUTS) {
        SetFlags(0x2);
        SetOptional(IN_RESET);
        AddValue(m_position);
        Finish();
    }
    COp* Clone() const override { return CloneOf(*this); }

    void Reset() override {
        COp::Reset();
        m_position = OUT_FIRST;
    }
    void Prepare() override {
        m_outputs[OUT_COUNT] = static_cast<double>(int64_t{OutputCount()} - OUT_FIRST);
    }
    void Process() override {
        if (!BeginProcess()) return;
        if (Connected(IN_RESET) && In(IN_RESET) > 0.0) m_position = OUT_FIRST;
        const double x = In(IN_SIGNAL);
        if (OutputCount() <= OUT_FIRST) return; // no destination outputs
        // A stored position outside the outputs (an older output count) starts a new round.
        if (m_position < OUT_FIRST || m_position >= OutputCount()) m_position = OUT_FIRST;
        m_outputs[OUT_INDEX] = m_position - OUT_FIRST;
        m_outputs[m_position] = x;
        ++m_position;
        const bool wrap = m_position >= OutputCount();
        if (wrap) m_position = OUT_FIRST;
        m_outputs[OUT_WRAP] = wrap ? 1.0 : 0.0;
    }

  private:
    uint32_t m_position = OUT_FIRST;
};
} // namespace

QV_OP_CREATOR(Demux, COpDemux)
