// FltRes0: a resonant state-variable filter with low-pass, band-pass and high-pass outputs at once.
#include "synth/kinds/OpKind.h"

#include <numbers>

namespace {
class COpFltRes0 final : public COp {
  public:
    enum EInput { IN_SIGNAL, IN_CUTOFF, IN_RESONANCE, IN_RESET, INPUTS };
    enum EOutput { OUT_LOW, OUT_BAND, OUT_HIGH, OUTPUTS };

    COpFltRes0() : COp(INPUTS, OUTPUTS) {
        SetOptional(IN_RESET);
        AddValue(m_b0);
        AddValue(m_b1);
        Finish();
    }
    COp* Clone() const override { return CloneOf(*this); }

    void Prepare() override {
        m_f = 2.0 * std::sin(std::numbers::pi * m_cutoff / kSampleRate);
        m_fb = m_resonance + m_resonance / (1.0 - m_f);
    }
    void Reset() override {
        COp::Reset();
        m_b0 = m_b1 = 0.0;
    }
    void Process() override {
        if (!BeginProcess()) return;
        if (Connected(IN_RESET) && In(IN_RESET) > 0.0) Reset();
        const double x = In(IN_SIGNAL);
        const double cutoff = In(IN_CUTOFF);
        const double resonance = In(IN_RESONANCE);
        if (StoreChange(m_cutoff, cutoff) | StoreChange(m_resonance, resonance)) Prepare();
        const double b0 = m_b0, b1 = m_b1;
        m_b0 = b0 + (m_fb * (b0 - b1) + (x - b0)) * m_f;
        m_b1 = b1 + m_f * (m_b0 - b1);
        const double low = m_b1;
        if (!std::isfinite(low)) m_b0 = m_b1 = 0.0; // a NaN or an infinity does not stay in the state
        m_outputs[OUT_LOW] = low;
        m_outputs[OUT_BAND] = b0 - b1;
        m_outputs[OUT_HIGH] = x - b0;
    }

  private:
    double m_b0 = 0, m_b1 = 0; // state
    double m_f = 0, m_fb = 0;  // coefficients
    // The controls of the last change.
    double m_cutoff = 0;
    double m_resonance = 0;
};
} // namespace

QV_OP_CREATOR(FltRes0, COpFltRes0)
