// COpTkBiquad: the biquad section of the biquad filter kind, with normalised coefficients
// (a0 divided out), and the audio-cookbook designs it is set up from.
#pragma once

#include "synth/tk/TkSection.h"

#include <cstdint>

struct COpTkBiquad : COpTkSection {
    double b0 = 0, b1 = 0, b2 = 0, a1 = 0, a2 = 0;

    // Coefficients of design `type` (0 low-pass, 1 high-pass, 2 band-pass, 3 notch, 4 peaking,
    // 5 low shelf, 6 high shelf; the shelf slope is 1) for a frequency in hertz at 44100 Hz, a bandwidth
    // in octaves and a gain in dB, each taken as an absolute value. Another type leaves the
    // coefficients as they are. The state is kept.
    void Setup(uint32_t type, double frequency, double octaves, double gainDb);
    // The section's Clear() keeps the coefficients.
    double Step(double x) { return Push(x, b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2); }
};
