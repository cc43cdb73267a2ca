// FltAllpass2: the second-order allpass, from a frequency and a pole radius.
#include "synth/kinds/OpKind.h"
#include "synth/tk/TkSection.h"

namespace {
class COpFltAllpass2 final : public COp {
  public:
    enum EInput { IN_SIGNAL, IN_FREQUENCY, IN_RADIUS, INPUTS };
    enum EOutput { OUT_SIGNAL, OUTPUTS };

    COpFltAllpass2() : COp(INPUTS, OUTPUTS) {
        AddSectionValues(m_s);
        Finish();
    }
    COp* Clone() const override { return CloneOf(*this); }

    void Prepare() override {
        SetRadius();
        SetFrequency();
    }
    void Reset() override {
        COp::Reset();
        m_s.Clear();
    }
    void Process() override {
        if (!BeginProcess()) return;
        const double x = In(IN_SIGNAL);
        const double frequency = In(IN_FREQUENCY);
        const double radius = In(IN_RADIUS);
        // The radius first: a new frequency takes the radius stored at that time.
        if (StoreChange(m_radius, radius)) SetRadius();
        if (StoreChange(m_frequency, frequency)) SetFrequency();
        m_outputs[OUT_SIGNAL] = m_s.Push(x, m_r2 * x + m_a * m_s.x1 + m_s.x2 - m_a * m_s.y1 - m_r2 * m_s.y2);
    }

  private:
    void SetRadius() { m_r2 = m_radius * m_radius; }
    // The angle is the frequency input over the sample rate, without 2π.
    void SetFrequency() { m_a = -2.0 * m_radius * std::cos(m_frequency / kSampleRate); }

    COpTkSection m_s; // the last two inputs and outputs
    double m_a = 0, m_r2 = 0;
    // The controls of the last change.
    double m_frequency = 0;
    double m_radius = 0;
};
} // namespace

QV_OP_CREATOR(FltAllpass2, COpFltAllpass2)
