// Env1Lin: on a trigger, a straight line from a start to an end value over a length in samples, then
// the end value held. Output 1 is 1 while the envelope runs (including the sample that ends it).
#include "synth/kinds/OpKind.h"
#include "synth/tk/TkEnv.h"

namespace {
class COpEnv1Lin final : public COp {
  public:
    enum EInput { IN_TRIGGER, IN_LENGTH, IN_START, IN_END, IN_RESET, INPUTS };
    enum EOutput { OUT_VALUE, OUT_RUNNING, OUTPUTS };

    COpEnv1Lin() : COp(INPUTS, OUTPUTS) {
        SetOptional(IN_RESET);
        AddValue(m_env.steps);
        AddValue(m_env.running);
        AddValue(m_env.value);
        AddValue(m_length);
        AddValue(m_start);
        AddValue(m_end);
        Finish();
    }
    COp* Clone() const override { return CloneOf(*this); }

    // Idle at the start value, not started.
    void Reset() override {
        COp::Reset();
        m_env.Restart();
    }
    void Prepare() override { m_env.Setup(m_length, m_start, m_end); }
    void Process() override {
        if (!BeginProcess()) return;
        if (Connected(IN_RESET) && In(IN_RESET) > 0.0) Reset();
        const double length = In(IN_LENGTH), start = In(IN_START), end = In(IN_END);
        if (length != m_length || start != m_start || end != m_end) {
            m_length = length;
            m_start = start;
            m_end = end;
            Prepare();
        }
        if (In(IN_TRIGGER) > 0.0) m_env.Trigger();
        m_outputs[OUT_RUNNING] = m_env.running ? 1.0 : 0.0; // before the step
        m_outputs[OUT_VALUE] = m_env.Next();
    }

  private:
    COpTkEnv1Lin<double> m_env;
    // The parameters of the current set-up.
    double m_length = 0.0;
    double m_start = 0.0;
    double m_end = 0.0;
};
} // namespace

QV_OP_CREATOR(Env1Lin, COpEnv1Lin)
