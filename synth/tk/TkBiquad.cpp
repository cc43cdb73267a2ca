#include "synth/tk/TkBiquad.h"

#include <cmath>
#include <numbers>

void COpTkBiquad::Setup(uint32_t type, double frequency, double octaves, double gainDb) {
    const double f = std::fabs(frequency), bw = std::fabs(octaves), g = std::fabs(gainDb);
    const double A = std::pow(10.0, g / 40.0);
    const double w = 2.0 * std::numbers::pi * f / 44100.0;
    const double sn = std::sin(w), cs = std::cos(w);
    // ln 2 / 2 × bandwidth × ω / sin ω; at ω = 0 (or π) α is taken as its limit 0, where the quotient
    // would be 0/0 and leave NaN in the coefficients (and in the state) for good.
    const double alpha = sn == 0 ? 0.0 : sn * std::sinh(0.34657359027997264 * bw * w / sn);
    const double s = std::sqrt(2.0 * A) * sn;
    double nb0, nb1, nb2, na0, na1, na2;
    switch (type) {
    case 0: // low-pass
        nb0 = (1 - cs) / 2, nb1 = 1 - cs, nb2 = (1 - cs) / 2;
        na0 = 1 + alpha, na1 = -2 * cs, na2 = 1 - alpha;
        break;
    case 1: // high-pass
        nb0 = (1 + cs) / 2, nb1 = -(1 + cs), nb2 = (1 + cs) / 2;
        na0 = 1 + alpha, na1 = -2 * cs, na2 = 1 - alpha;
        break;
    case 2: // band-pass
        nb0 = alpha, nb1 = 0, nb2 = -alpha;
        na0 = 1 + alpha, na1 = -2 * cs, na2 = 1 - alpha;
        break;
    case 3: // notch
        nb0 = 1, nb1 = -2 * cs, nb2 = 1;
        na0 = 1 + alpha, na1 = -2 * cs, na2 = 1 - alpha;
        break;
    case 4: // peaking
        nb0 = 1 + alpha * A, nb1 = -2 * cs, nb2 = 1 - alpha * A;
        na0 = 1 + alpha / A, na1 = -2 * cs, na2 = 1 - alpha / A;
        break;
    case 5: // low shelf
        nb0 = A * ((A + 1) - (A - 1) * cs + s), nb1 = 2 * A * ((A - 1) - (A + 1) * cs);
        nb2 = A * ((A + 1) - (A - 1) * cs - s);
        na0 = (A + 1) + (A - 1) * cs + s, na1 = -2 * ((A - 1) + (A + 1) * cs), na2 = (A + 1) + (A - 1) * cs - s;
        break;
    case 6: // high shelf
        nb0 = A * ((A + 1) + (A - 1) * cs + s), nb1 = -2 * A * ((A - 1) + (A + 1) * cs);
        nb2 = A * ((A + 1) + (A - 1) * cs - s);
        na0 = (A + 1) - (A - 1) * cs + s, na1 = 2 * ((A - 1) - (A + 1) * cs), na2 = (A + 1) - (A - 1) * cs - s;
        break;
    default:
        return;
    }
    b0 = nb0 / na0;
    b1 = nb1 / na0;
    b2 = nb2 / na0;
    a1 = na1 / na0;
    a2 = na2 / na0;
}
