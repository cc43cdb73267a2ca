// FltMoog: a four-pole ladder low-pass with resonance.
#include "synth/kinds/OpKind.h"

namespace {
class COpFltMoog final : public COp {
  public:
    enum EInput { IN_SIGNAL, IN_CUTOFF, IN_RESONANCE, IN_RESET, INPUTS };
    enum EOutput { OUT_SIGNAL, OUTPUTS };

    COpFltMoog() : COp(INPUTS, OUTPUTS) {
        SetOptional(IN_RESET);
        for (double& v : m_in) AddValue(v);
        for (double& v : m_out) AddValue(v);
        Finish();
    }
    COp* Clone() const override { return CloneOf(*this); }

    void Prepare() override {
        const double f = m_cutoff * 4.0 / kSampleRate;
        m_feedback = m_resonance * 4.0 * (1.0 - 0.15 * f * f);
        m_gain = f * f * f * f * 0.35013;
        m_decay = 1.0 - f;
    }
    void Reset() override {
        COp::Reset();
        for (int i = 0; i < 4; ++i) m_in[i] = m_out[i] = 0.0;
    }
    void Process() override {
        if (!BeginProcess()) return;
        if (Connected(IN_RESET) && In(IN_RESET) > 0.0) Reset();
        double x = In(IN_SIGNAL);
        const double cutoff = In(IN_CUTOFF);
        const double resonance = In(IN_RESONANCE);
        if (StoreChange(m_cutoff, cutoff) | StoreChange(m_resonance, resonance)) Prepare();
        x = (x - m_out[3] * m_feedback) * m_gain;
        for (int i = 0; i < 4; ++i) { // each stage from the new output of the one before
            const double stage = m_in[i] * 0.3 + x + m_decay * m_out[i];
            m_in[i] = x;
            m_out[i] = stage;
            x = stage;
        }
        m_outputs[OUT_SIGNAL] = m_out[3];
        if (!std::isfinite(m_out[3])) // a NaN or an infinity does not stay in the stages
            for (int i = 0; i < 4; ++i) m_in[i] = m_out[i] = 0.0;
    }

  private:
    double m_in[4] = {}, m_out[4] = {};           // each stage's last input and output
    double m_feedback = 0, m_gain = 0, m_decay = 1; // coefficients
    // The controls of the last change.
    double m_cutoff = 0, m_resonance = 0;
};
} // namespace

QV_OP_CREATOR(FltMoog, COpFltMoog)
