// EnvAdsr: attack, decay, sustain and release stages, each an exponential curve. Gate on starts the
// attack from the current output up to 1, followed by the decay down to the sustain level, which then
// holds; gate off starts the release from the current output down to 0. Gate off wins over gate on in
// the same sample.
#include "synth/kinds/OpKind.h"
#include "synth/tk/TkEnv.h"

namespace {
class COpEnvAdsr final : public COp {
  public:
    enum EInput {
        IN_GATE_ON,
        IN_GATE_OFF,
        IN_SUSTAIN,
        IN_ATTACK_LENGTH,
        IN_DECAY_LENGTH,
        IN_RELEASE_LENGTH,
        IN_ATTACK_CURVATURE,
        IN_DECAY_CURVATURE,
        IN_RELEASE_CURVATURE,
        INPUTS
    };
    enum EOutput { OUT_VALUE, OUTPUTS };
    enum EStage { STAGE_IDLE = -1, STAGE_ATTACK, STAGE_DECAY, STAGE_SUSTAIN, STAGE_RELEASE, STAGE_DONE };

    COpEnvAdsr() : COp(INPUTS, OUTPUTS) { Finish(); }
    COp* Clone() const override { return CloneOf(*this); }

    void Reset() override {
        COp::Reset();
        m_attack.Restart();
        m_decay.Restart();
        m_release.Restart();
        m_stage = STAGE_IDLE;
    }
    // Brings the three curves in line with the stored parameters.
    void Prepare() override {
        m_attack.Setup(m_attackLength, m_attackFrom, 1.0, m_attackCurvature);
        m_decay.Setup(m_decayLength, 1.0, m_sustain, m_decayCurvature);
        m_release.Setup(m_releaseLength, m_releaseFrom, 0.0, m_releaseCurvature);
    }
    void Process() override {
        if (!BeginProcess()) return;
        const double gateOn = In(IN_GATE_ON), gateOff = In(IN_GATE_OFF), sustain = In(IN_SUSTAIN);
        const double attackLength = In(IN_ATTACK_LENGTH), decayLength = In(IN_DECAY_LENGTH);
        const double releaseLength = In(IN_RELEASE_LENGTH), attackCurvature = In(IN_ATTACK_CURVATURE);
        const double decayCurvature = In(IN_DECAY_CURVATURE), releaseCurvature = In(IN_RELEASE_CURVATURE);
        const double v = m_outputs[OUT_VALUE]; // the curves start from where the output is now

        if (gateOn > 0.0) {
            if (attackLength != m_attackLength || v != m_attackFrom || attackCurvature != m_attackCurvature) {
                m_attackLength = attackLength;
                m_attackFrom = v;
                m_attackCurvature = attackCurvature;
                m_attack.Setup(attackLength, v, 1.0, attackCurvature);
            }
            if (decayLength != m_decayLength || sustain != m_sustain || decayCurvature != m_decayCurvature) {
                m_decayLength = decayLength;
                m_sustain = sustain;
                m_decayCurvature = decayCurvature;
                m_decay.Setup(decayLength, 1.0, sustain, decayCurvature);
            }
            m_attack.Trigger();
            m_stage = STAGE_ATTACK;
        }
        if (gateOff > 0.0) {
            if (releaseLength != m_releaseLength || v != m_releaseFrom ||
                releaseCurvature != m_releaseCurvature) {
                m_releaseLength = releaseLength;
                m_releaseFrom = v;
                m_releaseCurvature = releaseCurvature;
                m_release.Setup(releaseLength, v, 0.0, releaseCurvature);
            }
            m_release.Trigger();
            m_stage = STAGE_RELEASE;
        }

        double out = 0.0;
        switch (m_stage) {
        case STAGE_ATTACK:
            out = m_attack.Next();
            if (!m_attack.running) {
                m_decay.Trigger();
                m_stage = STAGE_DECAY;
                out = 1.0;
            }
            break;
        case STAGE_DECAY:
            out = m_decay.Next();
            if (!m_decay.running) {
                out = m_sustain;
                m_stage = STAGE_SUSTAIN;
            }
            break;
        case STAGE_SUSTAIN:
            out = m_sustain;
            break;
        case STAGE_RELEASE:
            out = m_release.Next();
            if (!m_release.running) m_stage = STAGE_DONE;
            break;
        default:
            break;
        }
        m_outputs[OUT_VALUE] = out;
    }

  private:
    COpTkEnv1Exp<double> m_attack;
    COpTkEnv1Exp<double> m_decay;
    COpTkEnv1Exp<double> m_release;
    // The parameters of the current set-ups (not saved: the kind keeps no values).
    double m_attackLength = 0.0;
    double m_attackFrom = 0.0;
    double m_attackCurvature = 0.0;
    double m_decayLength = 0.0;
    double m_sustain = 0.0;
    double m_decayCurvature = 0.0;
    double m_releaseLength = 0.0;
    double m_releaseFrom = 0.0;
    double m_releaseCurvature = 0.0;
    int32_t m_stage = STAGE_IDLE;
};
} // namespace

QV_OP_CREATOR(EnvAdsr, COpEnvAdsr)
