// COpTkFltHighLow: the resonant two-pole high- or low-pass filter of the high/low filter kind and of
// the drum voice. Coefficients come from a cutoff in hertz at 44100 Hz and a resonance (0: none).
#pragma once

#include <cmath>

struct COpTkFltHighLow {
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    double a1 = 0, a2 = 0, b1 = 0, b2 = 0;

    // Computes the coefficients; the state is kept.
    void Setup(bool highPass, double cutoff, double resonance);
    // Clears the state; the coefficients are kept.
    void Clear() { x1 = x2 = y1 = y2 = 0; }
    double Step(double x) {
        const double y = a1 * x + a2 * x1 + a1 * x2 - b1 * y1 - b2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        // A NaN or an infinity would stay in the state for good: the section starts again from rest.
        if (!std::isfinite(y)) x1 = x2 = y1 = y2 = 0.0;
        return y;
    }
};
