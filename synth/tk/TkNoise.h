// COpTkNoise: the noise generator of the noise oscillator and the drum voice. Two combined
// multiplicative congruential generators give uniform values in (0, 1); an optional pink shaping and
// a one-pole smoother follow. The sequence depends only on the seed, never on the time.
#pragma once

#include <algorithm>
#include <cstdint>

struct COpTkNoise {
    int32_t state1 = 0;
    int32_t state2 = 0;
    int32_t seed = 40692;
    int32_t colour = 0; // 1: pink shaping; anything else: white
    double k = 0;       // smoothing factor, 0..1 (0: no smoothing)
    double s1 = 0, s2 = 0, s3 = 0;
    double y = 0; // smoother output state

    COpTkNoise() { Restart(); }

    // Starts the sequence again from the seed.
    void Restart();
    // The next uniform value of the combined generator, in (0, 1).
    double Uniform();
    // k = x clamped to 0..1.
    void SetSmoothing(double x) { k = std::clamp(x, 0.0, 1.0); }
    // The next output value, in (-1, 1) for white noise.
    double Next();
};
