// Delay: the signal delayed through a whole or a fractional line (unsigned value 0: 0 whole,
// 1 fractional).
#include "synth/kinds/OpKind.h"
#include "synth/tk/TkDelay.h"

namespace {
class COpDelay final : public COp {
  public:
    enum EInput { IN_SIGNAL, IN_DELAY, INPUTS };

    COpDelay() : COp(INPUTS, 1) {
        AddValue(m_interpolation);
        Finish();
    }
    COp* Clone() const override { return CloneOf(*this); }

    void Prepare() override {
        m_whole.SetWholeDelay(m_delay);
        m_fractional.SetFractionalDelay(m_delay);
    }
    void Reset() override {
        COp::Reset();
        m_whole.Clear();
        m_fractional.Clear();
    }
    void Process() override {
        if (!BeginProcess()) return;
        const double x = In(IN_SIGNAL);
        const double delay = In(IN_DELAY);
        if (delay != 0.0 && StoreChange(m_delay, delay)) Prepare(); // a delay of 0 keeps the last one
        COpTkDelay& line = m_interpolation == 1 ? m_fractional : m_whole;
        m_outputs[0] = m_interpolation == 1 ? line.ReadFractional() : line.ReadWhole();
        line.Write(x);
    }

  private:
    COpTkDelay m_whole, m_fractional;
    uint32_t m_interpolation = 0;
    double m_delay = 0; // the length of the last change
};
} // namespace

QV_OP_CREATOR(Delay, COpDelay)
