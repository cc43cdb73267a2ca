// PercDrum: a percussion voice. A trigger starts two attack-decay envelopes: the pitch envelope sweeps
// the frequency of a tone (sine, square or saw by the accumulator mode) and of a resonant filter on a
// noise generator; the amplitude envelope scales the mix of tone and filtered noise.
#include "synth/kinds/OpKind.h"
#include "synth/tk/TkEnv.h"
#include "synth/tk/TkFltHighLow.h"
#include "synth/tk/TkNoise.h"
#include "synth/tk/TkPhase.h"

#include <algorithm>

namespace {
class COpPercDrum final : public COp {
  public:
    enum EInput {
        IN_TRIGGER,
        IN_LENGTH, // samples, shared by both envelopes
        IN_MIX,    // -1 tone only, +1 noise only
        IN_SEED,
        IN_SMOOTHING,
        IN_FREQ,
        IN_DEPTH, // frequency swing of the pitch envelope
        IN_RESONANCE,
        IN_PITCH_PEAK,
        IN_PITCH_ATTACK,
        IN_PITCH_DECAY,
        IN_AMP_PEAK,
        IN_AMP_ATTACK,
        IN_AMP_DECAY,
        IN_RESET,
        INPUTS
    };
    enum EOutput { OUT_VOICE, OUT_AMP, OUT_PITCH, OUTPUTS };
    // The stored envelope inputs, in input order.
    enum EStored {
        ST_PITCH_PEAK,
        ST_PITCH_ATTACK,
        ST_PITCH_DECAY,
        ST_AMP_PEAK,
        ST_AMP_ATTACK,
        ST_AMP_DECAY,
        STORED
    };

    COpPercDrum() : COp(INPUTS, OUTPUTS) {
        SetOptional(IN_SEED);
        SetOptional(IN_RESET);
        AddValue(m_noise.seed);
        AddValue(m_noise.state1);
        AddValue(m_noise.state2);
        AddValue(m_phase.cycle);
        AddValue(m_pitch.steps);
        AddValue(m_pitch.running);
        AddValue(m_amp.steps);
        AddValue(m_amp.running);
        AddValue(m_highPass);
        AddValue(m_colour);
        AddValue(m_phase.mode);
        AddValue(m_pitch.value);
        AddValue(m_pitch.x);
        AddValue(m_amp.value);
        AddValue(m_amp.x);
        AddValue(m_filter.x1);
        AddValue(m_filter.x2);
        AddValue(m_filter.y1);
        AddValue(m_filter.y2);
        AddValue(m_phase.accumulated);
        AddValue(m_length);
        for (double& s : m_stored) AddValue(s);
        Finish();
    }
    COp* Clone() const override { return CloneOf(*this); }

    void Prepare() override {
        SetupPitch();
        SetupAmp();
        m_noise.colour = static_cast<int32_t>(m_colour);
    }
    void Reset() override {
        COp::Reset();
        m_pitch.Restart();
        m_amp.Restart();
        m_noise.Restart();
        m_phase.Reset();
        m_filter.Clear();
    }
    void Process() override {
        if (!BeginProcess()) return;
        if (Connected(IN_RESET) && In(IN_RESET) > 0.0) Reset();
        // Every input is read each sample, so the sources run at a steady rate between triggers.
        const double trigger = In(IN_TRIGGER);
        const double length = In(IN_LENGTH);
        const double mix = In(IN_MIX);
        const double seed = In(IN_SEED);
        const double smoothing = In(IN_SMOOTHING);
        const double freq = In(IN_FREQ);
        const double depth = In(IN_DEPTH);
        const double resonance = In(IN_RESONANCE);
        double env[STORED];
        for (int i = 0; i < STORED; ++i) env[i] = In(IN_PITCH_PEAK + i);

        if (trigger > 0.0) {
            // Both envelopes compare against the length stored before this trigger.
            const bool lengthChanged = length != m_length;
            m_length = length;
            // Store first: the copies must be updated even when the length alone decides.
            if (Store(env, ST_PITCH_PEAK) || lengthChanged) SetupPitch();
            if (Store(env, ST_AMP_PEAK) || lengthChanged) SetupAmp();
            m_pitch.Trigger();
            m_amp.Trigger();
            m_filter.Clear();
            m_phase.Reset();
            if (Connected(IN_SEED)) m_noise.seed = OpToInt(OpRound(seed));
            m_noise.Restart();
        }
        m_noise.SetSmoothing(smoothing);

        const double w = m_amp.Next();
        const double z = m_pitch.Next();
        const double f = z * depth + freq;
        m_phase.SetFrequency(f);
        m_filter.Setup(m_highPass != 0, f, resonance);

        const double n = m_filter.Step(m_noise.Next());
        const double t = m_phase.WaveStep();
        const double m = std::clamp((mix + 1) * 0.5, -1.0, 1.0);
        m_outputs[OUT_VOICE] = (t + (n - t) * m) * w;
        m_outputs[OUT_AMP] = w;
        m_outputs[OUT_PITCH] = z;
    }

  private:
    // Stores the three inputs of one envelope from `first` on; true when any of them changed.
    bool Store(const double* in, int first) {
        bool changed = false;
        for (int i = first; i < first + 3; ++i) {
            if (in[i] != m_stored[i]) {
                m_stored[i] = in[i];
                changed = true;
            }
        }
        return changed;
    }
    void SetupPitch() {
        m_pitch.Setup(m_length, m_stored[ST_PITCH_PEAK], m_stored[ST_PITCH_ATTACK], m_stored[ST_PITCH_DECAY]);
    }
    void SetupAmp() {
        m_amp.Setup(m_length, m_stored[ST_AMP_PEAK], m_stored[ST_AMP_ATTACK], m_stored[ST_AMP_DECAY]);
    }

    COpTkEnv2Exp<double> m_pitch;
    COpTkEnv2Exp<double> m_amp;
    COpTkNoise m_noise;
    COpTkFltHighLow m_filter;
    COpTkPhase m_phase; // mode 0 sine, 1 square, 2 saw
    uint32_t m_highPass = 0;
    uint32_t m_colour = 0; // 1: pink noise
    double m_length = 0;
    double m_stored[STORED] = {};
};
} // namespace

QV_OP_CREATOR(PercDrum, COpPercDrum)
