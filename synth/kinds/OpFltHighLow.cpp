// FltHighLow: the resonant two-pole low-pass, or high-pass when the stored flag is set.
#include "synth/kinds/OpKind.h"
#include "synth/tk/TkFltHighLow.h"

namespace {
class COpFltHighLow final : public COp {
  public:
    enum EInput { IN_SIGNAL, IN_CUTOFF, IN_RESONANCE, IN_RESET, INPUTS };
    enum EOutput { OUT_SIGNAL, OUTPUTS };

    COpFltHighLow() : COp(INPUTS, OUTPUTS) {
        SetOptional(IN_RESET);
        // Any non-zero stored value selects high-pass, because Prepare tests m_highPass != 0.
        AddValue(m_highPass);
        AddSectionValues(m_filter);
        Finish();
    }
    COp* Clone() const override { return CloneOf(*this); }

    void Prepare() override { m_filter.Setup(m_highPass != 0, m_cutoff, m_resonance); }
    void Reset() override {
        COp::Reset();
        m_filter.Clear();
    }
    void Process() override {
        if (!BeginProcess()) return;
        // The reset runs before the step, so this sample is filtered from the cleared state.
        if (Connected(IN_RESET) && In(IN_RESET) > 0.0) Reset();
        const double x = In(IN_SIGNAL);
        const double cutoff = In(IN_CUTOFF);
        const double resonance = In(IN_RESONANCE);
        // Uses | so that both controls are stored. The filter is set up again only when the cutoff
        // or the resonance changes, not on every sample.
        if (StoreChange(m_cutoff, cutoff) | StoreChange(m_resonance, resonance)) Prepare();
        // The output is written from the filter's step on this sample's input.
        m_outputs[OUT_SIGNAL] = m_filter.Step(x);
    }

  private:
    COpTkFltHighLow m_filter;
    uint32_t m_highPass = 0;
    // The controls of the last change.
    double m_cutoff = 0;
    double m_resonance = 0;
};
} // namespace

QV_OP_CREATOR(FltHighLow, COpFltHighLow)
