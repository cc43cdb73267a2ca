// Env2Exp: on a trigger, a rise from 0 to 1 and a fall back to 0 over a length in samples, the peak at a
// fraction of it, exponential curves; 0 when idle. Parameters take effect at the next trigger.
#include "synth/kinds/OpKind.h"
#include "synth/tk/TkEnv.h"

namespace {
class COpEnv2Exp final : public COp {
  public:
    enum EInput { IN_TRIGGER, IN_LENGTH, IN_PEAK, IN_ATTACK_CURVATURE, IN_DECAY_CURVATURE, INPUTS };
    enum EOutput { OUT_VALUE, OUTPUTS };

    COpEnv2Exp() : COp(INPUTS, OUTPUTS) {
        AddValue(m_env.steps);
        AddValue(m_env.running);
        AddValue(m_env.value);
        AddValue(m_env.x);
        AddValue(m_length);
        AddValue(m_peak);
        AddValue(m_attack);
        AddValue(m_decay);
        Finish();
    }
    COp* Clone() const override { return CloneOf(*this); }

    void Reset() override {
        COp::Reset();
        m_env.Restart();
    }
    // Restores the set-up of a loaded or copied envelope from its stored parameters.
    void Prepare() override { m_env.Setup(m_length, m_peak, m_attack, m_decay); }
    void Process() override {
        if (!BeginProcess()) return;
        const double length = In(IN_LENGTH), peak = In(IN_PEAK);
        const double attack = In(IN_ATTACK_CURVATURE), decay = In(IN_DECAY_CURVATURE);
        if (In(IN_TRIGGER) > 0.0) {
            if (length != m_length || peak != m_peak || attack != m_attack || decay != m_decay) {
                m_length = length;
                m_peak = peak;
                m_attack = attack;
                m_decay = decay;
                Prepare();
            }
            m_env.Trigger();
        }
        m_outputs[OUT_VALUE] = m_env.Next();
    }

  private:
    COpTkEnv2Exp<double> m_env;
    // The parameters of the current set-up: length, peak position and the curvatures of both segments.
    double m_length = 0.0;
    double m_peak = 0.0;
    double m_attack = 0.0;
    double m_decay = 0.0;
};
} // namespace

QV_OP_CREATOR(Env2Exp, COpEnv2Exp)
