// Env2Lin: on a trigger, a straight rise from 0 to 1 and a straight fall back to 0 over a length in
// samples, the peak at a fraction of it; 0 when idle. Parameters take effect at the next trigger.
#include "synth/kinds/OpKind.h"
#include "synth/tk/TkEnv.h"

namespace {
class COpEnv2Lin final : public COp {
  public:
    enum EInput { IN_TRIGGER, IN_LENGTH, IN_PEAK, INPUTS };
    enum EOutput { OUT_VALUE, OUTPUTS };

    COpEnv2Lin() : COp(INPUTS, OUTPUTS) {
        AddValue(m_env.steps);
        AddValue(m_env.running);
        AddValue(m_env.value);
        AddValue(m_length);
        AddValue(m_peak);
        Finish();
    }
    COp* Clone() const override { return CloneOf(*this); }

    void Reset() override {
        COp::Reset();
        m_env.Restart();
    }
    // Restores the set-up of a loaded or copied envelope from its stored parameters.
    void Prepare() override { m_env.Setup(m_length, m_peak); }
    void Process() override {
        if (!BeginProcess()) return;
        const double length = In(IN_LENGTH), peak = In(IN_PEAK);
        if (In(IN_TRIGGER) > 0.0) {
            if (length != m_length || peak != m_peak) {
                m_length = length;
                m_peak = peak;
                Prepare();
            }
            m_env.Trigger();
        }
        m_outputs[OUT_VALUE] = m_env.Next();
    }

  private:
    COpTkEnv2Lin<double> m_env;
    // The parameters of the current set-up.
    double m_length = 0.0;
    double m_peak = 0.0;
};
} // namespace

QV_OP_CREATOR(Env2Lin, COpEnv2Lin)
