// FltAllpass: the Schroeder allpass on a whole delay line.
#include "synth/kinds/OpKind.h"
#include "synth/tk/TkDelay.h"

namespace {
class COpFltAllpass final : public COp {
  public:
    enum EInput { IN_SIGNAL, IN_GAIN, IN_DELAY, INPUTS };
    enum EOutput { OUT_SIGNAL, OUTPUTS };

    COpFltAllpass() : COp(INPUTS, OUTPUTS) { Finish(); }
    COp* Clone() const override { return CloneOf(*this); }

    void Prepare() override {
        m_line.SetWholeDelay(m_delay);
        m_line.Fit();
    }
    void Reset() override {
        COp::Reset();
        m_line.Clear();
    }
    void Process() override {
        if (!BeginProcess()) return;
        const double x = In(IN_SIGNAL);
        const double g = In(IN_GAIN);
        const double delay = In(IN_DELAY);
        // The line's length is set again only when the delay input differs from the stored one.
        if (StoreChange(m_delay, delay)) m_line.SetWholeDelay(delay);
        // The read comes before the write, so e is the sum w from one delay earlier.
        const double e = m_line.ReadWhole();
        const double w = x + g * e;
        m_line.Write(OpKeep(w));
        // With g = 0.5 and x = 1 into an empty line, e = 0, w = 1 and the output is −0.5; the
        // stored 1 comes back out of the line one delay later.
        m_outputs[OUT_SIGNAL] = e - g * w;
    }

  private:
    COpTkDelay m_line;
    double m_delay = 0; // the length of the last change
};
} // namespace

QV_OP_CREATOR(FltAllpass, COpFltAllpass)
