// The two-segment envelopes with shaped curves (Env2Exp, Env2Sin, Env2Bzr): on a trigger, a rise from 0
// to 1 and a fall back to 0 over a length in samples, the peak at a fraction of it; 0 when idle.
// Parameters take effect at the next trigger. The kinds differ only in their toolkit and in which of
// its fields (`CurveState`) a patch stores besides the common ones.
#pragma once

#include "synth/kinds/OpKind.h"
#include "synth/tk/TkEnv.h"

template <class Tk, auto... CurveState> class COpEnv2Curve final : public COp {
  public:
    // The two shape inputs are the curvatures (Exp), powers (Sin) or control points (Bzr) of the
    // attack and decay segments.
    enum EInput { IN_TRIGGER, IN_LENGTH, IN_PEAK, IN_ATTACK_SHAPE, IN_DECAY_SHAPE, INPUTS };
    enum EOutput { OUT_VALUE, OUTPUTS };

    COpEnv2Curve() : COp(INPUTS, OUTPUTS) {
        AddValue(m_env.steps);
        AddValue(m_env.running);
        AddValue(m_env.value);
        (AddValue(m_env.*CurveState), ...);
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
        const double attack = In(IN_ATTACK_SHAPE), decay = In(IN_DECAY_SHAPE);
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
    Tk m_env;
    // The parameters of the current set-up: length, peak position and the shapes of both segments.
    double m_length = 0.0;
    double m_peak = 0.0;
    double m_attack = 0.0;
    double m_decay = 0.0;
};
