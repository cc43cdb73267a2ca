// Scale: frequency ratios for steps of a musical scale. Input 0 is the ratio of one interval unit
// (a semitone when unconnected); inputs 1...K are step numbers; the remaining L inputs are the interval
// sizes of one octave's steps, O their sum. For step input j, output 2j - 1 is the ratio for that
// step and output 2j its octave; output 0 reports L.
#include "synth/kinds/OpKind.h"

#include <algorithm>

namespace {
class COpScale final : public COp {
  public:
    enum EInput { IN_RATIO, IN_FIRST_STEP };

    COpScale() : COp(3, 3) {
        SetFlags(0x3);
        SetOptional(IN_RATIO);
        AddValue(m_stepCount);
        Finish();
    }
    COp* Clone() const override { return CloneOf(*this); }

    void Prepare() override { m_outputs[0] = IntervalCount(); }
    void Process() override {
        if (!BeginProcess()) return;
        const double ratio = Connected(IN_RATIO) ? In(IN_RATIO) : 1.0594630943592953;
        const uint32_t k = StepCount();
        const uint32_t first = IN_FIRST_STEP + k; // first interval input
        const int64_t l = IntervalCount();
        double octave = 0.0;
        for (uint32_t i = first; i < InputCount(); ++i) octave += In(i);
        for (uint32_t j = 1; j <= k; ++j) {
            const double r = OpRound(In(j));
            int64_t v = r >= -2147483648.0 && r <= 2147483647.0 ? static_cast<int64_t>(r) : 0;
            const bool negative = v < 0;
            int64_t e = 0;
            double p = 0.0;
            if (l > 0) {
                if ((v < 0 ? -v : v) >= l) {
                    e = v / l;
                    v %= l;
                    p = static_cast<double>(e) * octave;
                }
                if (!negative) {
                    for (int64_t i = 0; i < v; ++i) p += In(first + static_cast<uint32_t>(i));
                } else {
                    for (int64_t i = 1; i <= -v; ++i) p -= In(InputCount() - static_cast<uint32_t>(i));
                    --e;
                }
            }
            if (2 * j < OutputCount()) {
                m_outputs[2 * j - 1] = std::pow(ratio, p);
                m_outputs[2 * j] = static_cast<double>(e);
            }
        }
    }

  private:
    // The step inputs, limited to the inputs after the ratio; the rest are interval inputs.
    uint32_t StepCount() const { return std::min(m_stepCount, InputCount() - IN_FIRST_STEP); }
    uint32_t IntervalCount() const { return InputCount() - IN_FIRST_STEP - StepCount(); }

    uint32_t m_stepCount = 1;
};
} // namespace

QV_OP_CREATOR(Scale, COpScale)
