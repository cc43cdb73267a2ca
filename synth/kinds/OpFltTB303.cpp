// FltTB303: a resonant low-pass of the classic bass-synthesizer kind, its pole recomputed every 64
// samples.
#include "synth/kinds/OpKind.h"

#include <numbers>

namespace {
class COpFltTB303 final : public COp {
  public:
    enum EInput { IN_SIGNAL, IN_CUTOFF, IN_RESONANCE, IN_RESET, INPUTS };
    enum EOutput { OUT_SIGNAL, OUTPUTS };

    COpFltTB303() : COp(INPUTS, OUTPUTS) {
        SetOptional(IN_RESET);
        AddValue(m_a);
        AddValue(m_b);
        AddValue(m_g);
        AddValue(m_y1);
        AddValue(m_y2);
        Finish();
    }
    COp* Clone() const override { return CloneOf(*this); }

    void Prepare() override {
        constexpr double kPiOverRate = std::numbers::pi / kSampleRate;
        const double q = m_resonance;
        m_decay = std::exp(q * 3.455 - 1.2);
        const double u = m_cutoff * kPiOverRate * 2.1553;
        m_e1 = std::exp(u + 6.109 - (1 - q) * 1.2) * kPiOverRate;
        m_e0 = std::exp(u + 5.613 - (1 - q) * 0.7696) * kPiOverRate;
        m_e1 -= m_e0;
    }
    void Reset() override {
        COp::Reset();
        m_y1 = m_y2 = m_a = m_b = 0.0;
        m_g = m_e1; // the cutoff offset until the first block sets the gain
        m_counter = 64;
    }
    void Process() override {
        if (!BeginProcess()) return;
        if (Connected(IN_RESET) && In(IN_RESET) > 0.0) Reset();
        const double x = In(IN_SIGNAL);
        const double cutoff = In(IN_CUTOFF);
        const double resonance = In(IN_RESONANCE);
        if (StoreChange(m_cutoff, cutoff) | StoreChange(m_resonance, resonance)) Prepare();
        if (m_counter >= 64) {
            // g serves first as the cutoff offset, then as the input gain: from the second block on
            // the offset is the previous gain.
            const double w = m_e0 + m_g;
            const double k = std::exp(-w / m_decay);
            m_a = 2.0 * std::cos(2.0 * w) * k;
            m_b = -k * k;
            m_g = 1.0 - m_a - m_b;
            m_counter = 0;
        }
        const double y = m_a * m_y1 + m_b * m_y2 + m_g * x;
        m_y2 = m_y1;
        m_y1 = y;
        if (!std::isfinite(y)) m_y1 = m_y2 = 0.0; // a NaN or an infinity does not stay in the state
        ++m_counter;
        m_outputs[OUT_SIGNAL] = y;
    }

  private:
    double m_a = 0, m_b = 0, m_g = 0, m_y1 = 0, m_y2 = 0; // the filter's state
    double m_decay = 1, m_e0 = 0, m_e1 = 0;               // from the controls
    uint32_t m_counter = 64;                               // samples since the pole was computed
    // The controls of the last change.
    double m_cutoff = 0, m_resonance = 0;
};
} // namespace

QV_OP_CREATOR(FltTB303, COpFltTB303)
