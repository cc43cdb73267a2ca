// Router: sends the signal (input 1) to one of D destination outputs (2 onward) chosen by input 0, with a
// fractional destination splitting it between two neighbours. Output 1 pulses when the destination
// changes; output 0 reports D.
#include "synth/kinds/OpKind.h"

namespace {
class COpRouter final : public COp {
  public:
    enum EInput { IN_DESTINATION, IN_SIGNAL, INPUTS };
    enum EOutput { OUT_COUNT, OUT_CHANGED, OUT_FIRST, OUTPUTS };

    COpRouter() : COp(INPUTS, OUTPUTS) {
        SetFlags(0x2);
        AddValue(m_destination);
        Finish();
    }
    COp* Clone() const override { return CloneOf(*this); }

    void Reset() override {
        COp::Reset();
        m_destination = 0; // no output index: the first sample reports a change
    }
    void Prepare() override {
        m_outputs[OUT_COUNT] = static_cast<double>(int64_t{OutputCount()} - OUT_FIRST);
    }
    void Process() override {
        if (!BeginProcess()) return;
        const double where = In(IN_DESTINATION);
        const double s = In(IN_SIGNAL);
        if (OutputCount() <= OUT_FIRST) return; // no destination outputs
        const uint32_t d = OutputCount() - OUT_FIRST;
        const uint32_t last = OutputCount() - 1;
        double whole = 0.0;
        double f = std::modf(where, &whole);
        double w = std::fmod(whole, static_cast<double>(d));
        if (w < 0.0) w += d;
        if (!(w >= 0.0 && w < d)) w = f = 0.0; // NaN or infinite destination: the first output, whole
        const uint32_t k = OUT_FIRST + static_cast<uint32_t>(w);
        for (uint32_t i = OUT_FIRST; i < OutputCount(); ++i) m_outputs[i] = 0.0;
        // The shares are added, so with a single destination the two halves meet in one output.
        if (f > 0.0) {
            m_outputs[k] += (1.0 - f) * s;
            m_outputs[k == last ? uint32_t{OUT_FIRST} : k + 1] += f * s;
        } else if (f < 0.0) {
            m_outputs[k] += s * (f + 1.0);
            m_outputs[k == OUT_FIRST ? last : k - 1] += -f * s;
        } else {
            m_outputs[k] = s;
        }
        m_outputs[OUT_CHANGED] = static_cast<int64_t>(k) != m_destination ? 1.0 : 0.0;
        m_destination = static_cast<int32_t>(k);
    }

  private:
    int32_t m_destination = 0; // output index of the last destination
};
} // namespace

QV_OP_CREATOR(Router, COpRouter)
