// Env1Sin: on a trigger, a quarter sine period raised to a power, from a start to an end value over a
// length in samples, then the end value held. Output 1 is 1 while the envelope runs.
#include "synth/kinds/OpKind.h"
#include "synth/tk/TkEnv.h"

namespace {
class COpEnv1Sin final : public COp {
  public:
    enum EInput { IN_TRIGGER, IN_LENGTH, IN_START, IN_END, IN_POWER, IN_RESET, INPUTS };
    enum EOutput { OUT_VALUE, OUT_RUNNING, OUTPUTS };

    COpEnv1Sin() : COp(INPUTS, OUTPUTS) {
        SetOptional(IN_RESET);
        AddValue(m_env.steps);
        AddValue(m_env.running);
        AddValue(m_env.value);
        AddValue(m_env.phase);
        AddValue(m_env.power);
        Finish();
    }
    COp* Clone() const override { return CloneOf(*this); }

    // Idle at the start value, not started.
    void Reset() override {
        COp::Reset();
        m_env.Restart();
    }
    void Prepare() override { m_env.Setup(m_length, m_start, m_end, m_power); }
    void Process() override {
        if (!BeginProcess()) return;
        if (Connected(IN_RESET) && In(IN_RESET) > 0.0) Reset();
        const double length = In(IN_LENGTH), start = In(IN_START), end = In(IN_END);
        const double power = In(IN_POWER);
        if (length != m_length || start != m_start || end != m_end || power != m_power) {
            m_length = length;
            m_start = start;
            m_end = end;
            m_power = power;
            Prepare();
        }
        if (In(IN_TRIGGER) > 0.0) m_env.Trigger();
        m_outputs[OUT_RUNNING] = m_env.running ? 1.0 : 0.0; // before the step
        m_outputs[OUT_VALUE] = m_env.Next();
    }

  private:
    COpTkEnv1SinPow<double> m_env;
    // The parameters of the current set-up (not saved: the first sample after a load sets up again).
    double m_length = 0.0;
    double m_start = 0.0;
    double m_end = 0.0;
    double m_power = 0.0;
};
} // namespace

QV_OP_CREATOR(Env1Sin, COpEnv1Sin)
