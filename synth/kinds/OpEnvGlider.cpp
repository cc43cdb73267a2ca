// EnvGlider: when the target or the glide length changes, glides from the previous target to the new
// one over the glide length, in a line (mode 0), half a sine period (mode 1) or a quarter sine period
// raised to the curvature (mode 2); output 1 pulses 1 in the sample the glide restarts. Any other
// mode selects no curve and outputs 0.
#include "synth/kinds/OpKind.h"
#include "synth/tk/TkEnv.h"

namespace {
class COpEnvGlider final : public COp {
  public:
    enum EInput { IN_TARGET, IN_LENGTH, IN_CURVATURE, INPUTS };
    enum EOutput { OUT_VALUE, OUT_RESTART, OUTPUTS };
    enum EMode { MODE_LIN, MODE_SIN, MODE_SINPOW };
    static constexpr double kDefaultCurvature = 2.0;

    COpEnvGlider() : COp(INPUTS, OUTPUTS) {
        SetOptional(IN_CURVATURE);
        AddValue(m_mode);
        AddValue(m_lin.steps);
        AddValue(m_lin.running);
        AddValue(m_sin.steps);
        AddValue(m_sin.running);
        AddValue(m_sinPow.steps);
        AddValue(m_sinPow.running);
        AddValue(m_lin.value);
        AddValue(m_sin.value);
        AddValue(m_sin.phase);
        AddValue(m_sinPow.value);
        AddValue(m_sinPow.phase);
        AddValue(m_sinPow.power);
        AddValue(m_length);
        AddValue(m_from);
        AddValue(m_target);
        AddValue(m_curvature);
        Finish();
    }
    COp* Clone() const override { return CloneOf(*this); }

    void Reset() override {
        COp::Reset();
        m_length = m_from = m_target = m_curvature = 0.0;
        m_lin.Restart();
        m_sin.Restart();
        m_sinPow.Restart();
    }
    // Picks the curve of the mode and sets the curves up from the stored glide.
    void Prepare() override {
        m_chosen = m_mode == MODE_LIN      ? static_cast<COpTkEnv<double>*>(&m_lin)
                   : m_mode == MODE_SIN    ? static_cast<COpTkEnv<double>*>(&m_sin)
                   : m_mode == MODE_SINPOW ? static_cast<COpTkEnv<double>*>(&m_sinPow)
                                           : nullptr;
        m_lin.Setup(m_length, m_from, m_target);
        m_sin.Setup(m_length, m_from, m_target);
        m_sinPow.Setup(m_length, m_from, m_target, m_curvature);
    }
    void Process() override {
        if (!BeginProcess()) return;
        const double target = In(IN_TARGET), length = In(IN_LENGTH);
        const double curvature = Connected(IN_CURVATURE) ? In(IN_CURVATURE) : kDefaultCurvature;
        m_outputs[OUT_RESTART] = 0.0;
        if (length != m_length || target != m_target) {
            m_from = m_target;
            m_target = target;
            m_length = length;
            m_curvature = curvature;
            switch (m_mode) {
            case MODE_LIN:
                m_lin.Setup(length, m_from, target);
                break;
            case MODE_SIN:
                m_sin.Setup(length, m_from, target);
                break;
            case MODE_SINPOW:
                m_sinPow.Setup(length, m_from, target, curvature);
                break;
            default:
                break;
            }
            if (m_chosen) m_chosen->Trigger();
            m_outputs[OUT_RESTART] = 1.0;
        }
        m_outputs[OUT_VALUE] = m_chosen ? m_chosen->Next() : 0.0;
    }

  private:
    uint32_t m_mode = MODE_LIN;
    COpTkEnv1Lin<double> m_lin;
    COpTkEnv1Sin<double> m_sin;
    COpTkEnv1SinPow<double> m_sinPow;
    COpTkEnv<double>* m_chosen = nullptr; // the curve of the mode, picked by Prepare
    // The current glide: its length, start (the previous target), target and curvature.
    double m_length = 0.0;
    double m_from = 0.0;
    double m_target = 0.0;
    double m_curvature = 0.0;
};
} // namespace

QV_OP_CREATOR(EnvGlider, COpEnvGlider)
