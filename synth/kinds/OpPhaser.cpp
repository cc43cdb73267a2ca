// Phaser: the signal mixed with itself through a chain of modulated first-order allpass stages, with
// feedback around the chain.
#include "synth/kinds/OpKind.h"

#include <algorithm>
#include <vector>

namespace {
class COpPhaser final : public COp {
  public:
    enum EInput { IN_SIGNAL, IN_MIX, IN_FEEDBACK, IN_STAGES, IN_DEPTH, IN_AMOUNT, IN_MODULATION, IN_RESET, INPUTS };

    // The most stages a patch may ask for; more are clamped here.
    static constexpr uint32_t kMaxStages = 256;

    COpPhaser() : COp(INPUTS, 1) {
        SetOptional(IN_RESET);
        Finish();
    }
    COp* Clone() const override { return CloneOf(*this); }

    void Reset() override {
        COp::Reset();
        m_stages.assign(m_count, 0.0);
        m_feedbackState = 0.0;
    }
    void Process() override {
        if (!BeginProcess()) return;
        if (Connected(IN_RESET) && In(IN_RESET) > 0.0) {
            m_feedbackState = 0.0;
            std::fill(m_stages.begin(), m_stages.end(), 0.0);
        }
        const double x = In(IN_SIGNAL);
        const double mix = In(IN_MIX);
        const double feedback = In(IN_FEEDBACK);
        const double stages = In(IN_STAGES);
        const double depth = In(IN_DEPTH);
        const double amount = In(IN_AMOUNT);
        const double modulation = In(IN_MODULATION);
        if (StoreChange(m_stageInput, stages)) {
            const double n = std::round(std::fabs(stages));
            m_count = n < kMaxStages ? static_cast<uint32_t>(n) : kMaxStages; // NaN: the most
            if (m_count > m_stages.size()) m_stages.resize(m_count, 0.0);
        }
        const double d = std::fabs(depth) * 0.001;
        const double c = std::max(0.0, d + (modulation * 0.5 - 0.5) * (amount * d));
        const double k = (1.0 - c) / (1.0 + c);
        double v = std::fabs(feedback) < 1.0 ? x + feedback * m_feedbackState : x + feedback;
        for (uint32_t i = 0; i < m_count; ++i) {
            const double y = m_stages[i] - k * v;
            m_stages[i] = v + k * y;
            v = y;
        }
        m_feedbackState = v;
        if (!std::isfinite(v)) { // a NaN or an infinity does not stay in the stages
            m_feedbackState = 0.0;
            std::fill(m_stages.begin(), m_stages.end(), 0.0);
        }
        m_outputs[0] = x + (v - x) * mix;
    }

  private:
    std::vector<double> m_stages; // each stage's state
    uint32_t m_count = 0;         // stages in use
    double m_feedbackState = 0;   // the chain's last output
    double m_stageInput = 0;      // the stage count of the last change
};
} // namespace

QV_OP_CREATOR(Phaser, COpPhaser)
