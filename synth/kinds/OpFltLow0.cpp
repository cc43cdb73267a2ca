// FltLow0: a two-pole low-pass with a single cutoff control.
#include "synth/kinds/OpKind.h"

#include <cmath>
#include <numbers>

namespace {
class COpFltLow0 final : public COp {
  public:
    enum EInput { IN_SIGNAL, IN_CUTOFF, IN_RESET, INPUTS };
    enum EOutput { OUT_SIGNAL, OUTPUTS };

    COpFltLow0() : COp(INPUTS, OUTPUTS) {
        SetOptional(IN_RESET);
        AddValue(m_y);
        AddValue(m_v);
        Finish();
    }
    COp* Clone() const override { return CloneOf(*this); }

    void Prepare() override {
        const double w = std::fabs(m_cutoff) * 2.0 * std::numbers::pi / kSampleRate;
        if (w == 0.0) return; // the coefficients of the last non-zero cutoff stay
        const double r = 1.0 - w / (w + 3.0 / (w + 1.0) - 2.0);
        m_p = r * r;
        m_k = r * r + 1.0 - 2.0 * r * std::cos(w);
    }
    void Reset() override {
        COp::Reset();
        m_y = m_v = 0.0;
    }
    void Process() override {
        if (!BeginProcess()) return;
        if (Connected(IN_RESET) && In(IN_RESET) > 0.0) Reset();
        const double x = In(IN_SIGNAL);
        if (StoreChange(m_cutoff, In(IN_CUTOFF))) Prepare();
        m_v = (x - m_y) * m_k + m_v;
        m_y = m_y + m_v;
        m_outputs[OUT_SIGNAL] = m_y;
        m_v = m_v * m_p;
        if (!std::isfinite(m_y)) m_y = m_v = 0.0; // a NaN or an infinity does not stay in the state
    }

  private:
    double m_y = 0, m_v = 0; // state
    double m_p = 0, m_k = 0; // coefficients
    double m_cutoff = 0;     // the control of the last change
};
} // namespace

QV_OP_CREATOR(FltLow0, COpFltLow0)
