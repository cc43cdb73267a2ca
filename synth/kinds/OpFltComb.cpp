// FltComb: a comb filter with a feed-forward and a feedback delay, both fractional.
#include "synth/kinds/OpKind.h"
#include "synth/tk/TkDelay.h"

namespace {
class COpFltComb final : public COp {
  public:
    enum EInput { IN_SIGNAL, IN_FF_GAIN, IN_FB_GAIN, IN_FF_DELAY, IN_FB_DELAY, IN_RESET, INPUTS };
    enum EOutput { OUT_SIGNAL, OUTPUTS };

    COpFltComb() : COp(INPUTS, OUTPUTS) {
        SetOptional(IN_RESET);
        Finish();
    }
    COp* Clone() const override { return CloneOf(*this); }

    void Prepare() override {
        m_forward.SetFractionalDelay(m_forwardDelay);
        m_back.SetFractionalDelay(m_backDelay);
    }
    void Reset() override {
        COp::Reset();
        m_forward.Clear();
        m_back.Clear();
    }
    void Process() override {
        if (!BeginProcess()) return;
        if (Connected(IN_RESET) && In(IN_RESET) > 0.0) Reset();
        const double x = In(IN_SIGNAL);
        const double gff = In(IN_FF_GAIN);
        const double gfb = In(IN_FB_GAIN);
        const double forwardDelay = In(IN_FF_DELAY);
        // Only the feedback delay is taken as its magnitude, so −10 acts as 10; the feed-forward
        // delay is used as given.
        const double backDelay = std::fabs(In(IN_FB_DELAY));
        // Each line's length is set again only when its own delay input has changed.
        if (StoreChange(m_forwardDelay, forwardDelay)) m_forward.SetFractionalDelay(forwardDelay);
        if (StoreChange(m_backDelay, backDelay)) m_back.SetFractionalDelay(backDelay);
        // The feedback term is subtracted, so a positive feedback gain feeds the past output back
        // inverted.
        const double y = x + gff * m_forward.ReadFractional() - gfb * m_back.ReadFractional();
        // Both reads come before both writes, so each line returns only what earlier samples
        // wrote.
        m_forward.Write(x);
        // The forward line stores the raw input and the back line stores the output, which carries
        // the recursion.
        m_back.Write(OpKeep(y));
        m_outputs[OUT_SIGNAL] = y;
    }

  private:
    COpTkDelay m_forward, m_back; // of inputs and of outputs
    // The lengths of the last change.
    double m_forwardDelay = 0, m_backDelay = 0;
};
} // namespace

QV_OP_CREATOR(FltComb, COpFltComb)
