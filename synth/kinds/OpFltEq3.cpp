// FltEq3: a three-band equalizer from two chains of four one-pole low-passes.
#include "synth/kinds/OpKind.h"

#include <numbers>

namespace {
class COpFltEq3 final : public COp {
  public:
    enum EInput { IN_SIGNAL, IN_LOW_SPLIT, IN_HIGH_SPLIT, IN_LOW_GAIN, IN_MID_GAIN, IN_HIGH_GAIN, IN_RESET, INPUTS };
    enum EOutput { OUT_SIGNAL, OUTPUTS };

    COpFltEq3() : COp(INPUTS, OUTPUTS) {
        SetOptional(IN_RESET);
        // Only the three-sample input history is registered with AddValue; the two chains are not.
        for (double& h : m_history) AddValue(h);
        Finish();
    }
    COp* Clone() const override { return CloneOf(*this); }

    void Prepare() override {
        // The split's sign is ignored. A split of one sixth of kSampleRate gives 2·sin(π/6) = 1.0
        // as the stage coefficient.
        m_lf = 2.0 * std::sin(std::numbers::pi * std::fabs(m_lowSplit) / kSampleRate);
        m_hf = 2.0 * std::sin(std::numbers::pi * std::fabs(m_highSplit) / kSampleRate);
    }
    void Reset() override {
        COp::Reset();
        for (int i = 0; i < 4; ++i) m_low[i] = m_high[i] = 0.0;
        for (double& h : m_history) h = 0.0;
    }
    void Process() override {
        if (!BeginProcess()) return;
        if (Connected(IN_RESET) && In(IN_RESET) > 0.0) Reset();
        const double x = In(IN_SIGNAL);
        const double lowSplit = In(IN_LOW_SPLIT);
        const double highSplit = In(IN_HIGH_SPLIT);
        // Uses | rather than || so that both splits are stored before Prepare recomputes both
        // coefficients.
        if (StoreChange(m_lowSplit, lowSplit) | StoreChange(m_highSplit, highSplit)) Prepare();
        constexpr double kDenormalGuard = 2.3283064370807974e-10; // added at each chain's first stage
        // Both chains are fed the same input sample, and the guard enters only at each chain's
        // first stage.
        Chain(m_low, m_lf, x, kDenormalGuard);
        Chain(m_high, m_hf, x, kDenormalGuard);
        const double low = m_low[3];
        // m_history[2] is the input from three samples back, read before the shift below, so both
        // high and mid are taken against that delayed input.
        const double high = m_history[2] - m_high[3];
        // Mid is whatever is left, so low + mid + high always equals m_history[2]. With all three
        // gains at 1 the output is the input delayed by three samples.
        const double mid = m_history[2] - (high + low);
        m_outputs[OUT_SIGNAL] = In(IN_LOW_GAIN) * low + In(IN_MID_GAIN) * mid + In(IN_HIGH_GAIN) * high;
        // Only the chains are cleared here. The history is kept, and this sample's output has
        // already been written.
        if (!std::isfinite(low + m_high[3])) // a NaN or an infinity does not stay in the chains
            for (int i = 0; i < 4; ++i) m_low[i] = m_high[i] = 0.0;
        // The shift comes after the bands are computed, so m_history[2] above still holds the
        // oldest of the three inputs.
        m_history[2] = m_history[1];
        m_history[1] = m_history[0];
        m_history[0] = x;
    }

  private:
    static void Chain(double (&stage)[4], double f, double x, double guard) {
        stage[0] += f * (x - stage[0]) + guard;
        for (int i = 1; i < 4; ++i) stage[i] += f * (stage[i - 1] - stage[i]);
    }

    double m_low[4] = {}, m_high[4] = {};
    double m_history[3] = {}; // the last three inputs, newest first
    double m_lf = 0, m_hf = 0;
    // The controls of the last change.
    double m_lowSplit = 0, m_highSplit = 0;
};
} // namespace

QV_OP_CREATOR(FltEq3, COpFltEq3)
