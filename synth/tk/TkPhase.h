// COpTkPhase: the phase accumulator of the oscillators and of the drum voice. The phase runs in
// radians at 44100 samples per second; a cycle is 2 pi.
#pragma once

#include <cstdint>

struct COpTkPhase {
    double offset = 0;      // added to the accumulated phase when a value is taken (radians)
    double accumulated = 0; // radians, grows by the increment per step
    double increment = 0;   // radians per sample
    double current = 0;     // the phase of the last step: accumulated + offset
    int32_t cycle = 0;      // the cycle number seen by the last new-cycle test
    uint32_t mode = 0;      // waveform selector of WaveStep
    uint32_t terms = 0;     // number of series terms (only the series oscillator uses it)

    // Clears the running state; offset, increment and mode stay.
    void Reset();
    // increment = f * 2 pi / 44100.
    void SetFrequency(double f);
    void SetOffset(double radians) { offset = radians; }
    // sin(accumulated + offset), then advances.
    double SineStep();
    // By mode: 0 sine; 1 square (+1 where the sine is >= 0, else -1); 2 saw from -1 rising to +1 over
    // a cycle; other modes 0 without advancing.
    double WaveStep();
    // True when the cycle number of the current phase (truncated towards zero) differs from the
    // stored one; the new number is stored.
    bool NewCycle();
};
