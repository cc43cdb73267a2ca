// The phase-accumulator oscillators (OscSin, OscVar): a waveform from the accumulator, with a pulse
// at the start of each cycle. They differ only in the waveform: the sine, or the one the stored mode
// selects (0 sine, 1 square, 2 saw), which a patch then stores too.
#pragma once

#include "synth/kinds/OpKind.h"
#include "synth/kinds/OscShared.h"
#include "synth/tk/TkPhase.h"

template <bool kModeSelects> class COpOscPhaseWave final : public COp {
  public:
    enum EInput { IN_FREQ, IN_PHASE, IN_RESET, INPUTS };
    enum EOutput { OUT_WAVE, OUT_CYCLE, OUTPUTS };

    COpOscPhaseWave() : COp(INPUTS, OUTPUTS) {
        SetOptional(IN_PHASE);
        SetOptional(IN_RESET);
        AddValue(m_phase.cycle);
        if constexpr (kModeSelects) AddValue(m_phase.mode);
        AddValue(m_phase.accumulated);
        Finish();
    }
    COp* Clone() const override { return CloneOf(*this); }

    void Reset() override {
        COp::Reset();
        m_phase.Reset();
    }
    void Process() override {
        if (!BeginProcess()) return;
        if (Connected(IN_RESET) && In(IN_RESET) > 0.0) Reset();
        const double f = In(IN_FREQ);
        if (f != m_freq) {
            m_freq = f;
            m_phase.SetFrequency(f);
        }
        if (Connected(IN_PHASE)) m_phase.SetOffset(In(IN_PHASE) * kOscTwoPi);
        if constexpr (kModeSelects)
            m_outputs[OUT_WAVE] = m_phase.WaveStep();
        else
            m_outputs[OUT_WAVE] = m_phase.SineStep();
        m_outputs[OUT_CYCLE] = m_phase.NewCycle() ? 1.0 : 0.0;
    }

  private:
    COpTkPhase m_phase;
    double m_freq = 0; // the frequency of the last change
};
