/*
 * Generates the noise samples. A combined two-stream congruential generator gives uniform values,
 * Next optionally shapes them through three one-pole filters, and a final smoother is applied.
 */
#include "synth/tk/TkNoise.h"

#include <algorithm>

void COpTkNoise::Restart() {
    // Both streams and every filter state go back to fixed values, so a given seed always replays
    // the same output.
    state1 = seed;
    state2 = 2147483399;
    s1 = 0.18360870185628544;
    s2 = 0.7099011097743606;
    s3 = 0.5050901862937007;
    y = 0.48846372010208033;
}

double COpTkNoise::Uniform() {
    // Schrage's method keeps every product inside 32 bits: 40014 * 53667 < 2^31 and
    // 12211 * (2^31 / 53668) < 2^31, so no intermediate overflows.
    int32_t q = state1 / 53668;
    state1 = 40014 * (state1 - q * 53668) - q * 12211;
    if (state1 < 0) state1 += 2147483563;
    q = state2 / 52774;
    state2 = 40692 * (state2 - q * 52774) - q * 3791;
    if (state2 < 0) state2 += 2147483399;
    int32_t z = state1 - state2;
    // The difference of the streams is folded into 1 … 2147483562, and the factor scales that into
    // (0, 1).
    if (z <= 0) z += 2147483562;
    return z * 4.65661305956e-10;
}

double COpTkNoise::Next() {
    double a = Uniform();
    // Pink shaping draws three uniforms per sample instead of one, so the two colours advance the
    // generator differently.
    if (colour == 1) {
        s1 = a + (s1 - a) * 0.319;
        const double u2 = Uniform();
        s2 = u2 + (s2 - u2) * 0.7756;
        const double u3 = Uniform();
        s3 = u3 + (s3 - u3) * 0.9613;
        // A weighted sum of the three filter states, scaled by 3.3 and shifted, replaces the
        // uniform value.
        a = (s1 * 0.02109238 + s2 * 0.07113478 + s3 * 0.68873558) * 3.3 - 0.78096274;
    }
    // With k = 0, a passes straight through; k near 1 holds y nearly still. Then 2y − 1 maps 0..1
    // onto −1..1.
    y = k * y + (1 - k) * a;
    return 2 * y - 1;
}
