// FltBiquad: a biquad section of a selectable design (unsigned value 0; see COpTkBiquad).
#include "synth/kinds/OpKind.h"
#include "synth/tk/TkBiquad.h"

namespace {
class COpFltBiquad final : public COp {
  public:
    enum EInput { IN_SIGNAL, IN_FREQUENCY, IN_OCTAVES, IN_GAIN, IN_RESET, INPUTS };
    enum EOutput { OUT_SIGNAL, OUTPUTS };

    COpFltBiquad() : COp(INPUTS, OUTPUTS) {
        SetOptional(IN_RESET);
        // Unsigned value 0 holds the design type; changing it takes effect at the next Prepare.
        AddValue(m_type);
        AddSectionValues(m_filter);
        Finish();
    }
    COp* Clone() const override { return CloneOf(*this); }

    // Takes the design from m_type and the three controls as last stored.
    void Prepare() override { m_filter.Setup(m_type, m_frequency, m_octaves, m_gain); }
    void Reset() override {
        COp::Reset();
        m_filter.Clear();
    }
    void Process() override {
        if (!BeginProcess()) return;
        // A connected reset above 0 clears the filter's state before this sample is filtered.
        if (Connected(IN_RESET) && In(IN_RESET) > 0.0) Reset();
        const double x = In(IN_SIGNAL);
        const double frequency = In(IN_FREQUENCY);
        const double octaves = In(IN_OCTAVES);
        const double gain = In(IN_GAIN);
        // The bitwise | makes all three StoreChange calls run, so every control that changed is
        // stored. With ||, a change in frequency would skip storing the octaves and the gain.
        if (StoreChange(m_frequency, frequency) | StoreChange(m_octaves, octaves) | StoreChange(m_gain, gain))
            Prepare();
        m_outputs[OUT_SIGNAL] = m_filter.Step(x);
    }

  private:
    COpTkBiquad m_filter;
    uint32_t m_type = 0;
    // The controls of the last change.
    double m_frequency = 0, m_octaves = 0, m_gain = 0;
};
} // namespace

QV_OP_CREATOR(FltBiquad, COpFltBiquad)
