// COpTkFltHighLow: the resonant two-pole high- or low-pass filter of the high/low filter kind and of
// the drum voice. Coefficients come from a cutoff in hertz at 44100 Hz and a resonance (0: none).
#pragma once

#include "synth/tk/TkSection.h"

struct COpTkFltHighLow : COpTkSection {
    double a1 = 0, a2 = 0, b1 = 0, b2 = 0;

    // Computes the coefficients; the state is kept.
    void Setup(bool highPass, double cutoff, double resonance);
    // The section's Clear() keeps the coefficients.
    double Step(double x) { return Push(x, a1 * x + a2 * x1 + a1 * x2 - b1 * y1 - b2 * y2); }
};
