/*
 * Computes the coefficients of the resonant two-pole section at 44100 Hz from a tangent of the
 * cutoff, for either the high-pass or the low-pass response.
 */
#include "synth/tk/TkFltHighLow.h"

#include <cmath>
#include <numbers>

void COpTkFltHighLow::Setup(bool highPass, double cutoff, double resonance) {
    const double c = std::fabs(cutoff);
    // r is the damping: a resonance of 0 gives r = 1, and a magnitude near 1 drives r toward 0,
    // which raises the peak; the sign of the resonance is ignored.
    const double r = 1 - std::fabs(resonance);
    if (highPass) {
        const double h = std::tan(std::numbers::pi * c / 44100.0);
        a1 = 1 / (1 + r * h + h * h);
        a2 = -2 * a1;
        b1 = 2 * (h * h - 1) * a1;
        b2 = (1 - r * h + h * h) * a1;
    } else {
        // A cutoff of 0 would divide by tan(0); a tiny cutoff closes the filter instead.
        const double cc = c == 0 ? 1e-12 : c;
        // The low-pass uses the reciprocal tangent, so h grows as the cutoff falls; its a2 is
        // +2·a1 where the high-pass has −2·a1.
        const double h = 1 / std::tan(std::numbers::pi * cc / 44100.0);
        a1 = 1 / (1 + r * h + h * h);
        a2 = 2 * a1;
        b1 = 2 * (1 - h * h) * a1;
        b2 = (1 - r * h + h * h) * a1;
    }
}
