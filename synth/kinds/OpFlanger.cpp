// Flanger: the signal mixed with itself read through a modulated fractional delay, with feedback.
#include "synth/kinds/OpKind.h"
#include "synth/tk/TkDelay.h"

namespace {
class COpFlanger final : public COp {
  public:
    enum EInput { IN_SIGNAL, IN_MIX, IN_FEEDBACK, IN_BASE, IN_DEPTH, IN_MODULATION, IN_RESET, INPUTS };

    COpFlanger() : COp(INPUTS, 1) {
        SetOptional(IN_RESET);
        Finish();
    }
    COp* Clone() const override { return CloneOf(*this); }

    void Reset() override {
        COp::Reset();
        m_line.Clear();
    }
    void Process() override {
        if (!BeginProcess()) return;
        // The reset runs only when that optional input is connected, and it clears the line before
        // this sample reads it.
        if (Connected(IN_RESET) && In(IN_RESET) > 0.0) Reset();
        const double x = In(IN_SIGNAL);
        const double mix = In(IN_MIX);
        const double feedback = In(IN_FEEDBACK);
        const double base = In(IN_BASE);
        const double depth = In(IN_DEPTH);
        // The delay is set on every sample because the modulation input can move on each one; it
        // is base + depth × modulation.
        m_line.SetFractionalDelay(base + depth * In(IN_MODULATION));
        // The read comes before the write, so f is what the line held before this sample went in.
        const double f = m_line.ReadFractional();
        m_line.Write(OpKeep(x + f * feedback));
        // A mix of 0 outputs the dry signal, 1 the delayed signal alone, and 0.5 their average.
        m_outputs[0] = x + (f - x) * mix;
    }

  private:
    COpTkDelay m_line;
};
} // namespace

QV_OP_CREATOR(Flanger, COpFlanger)
