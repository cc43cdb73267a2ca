#include "synth/tk/TkPhase.h"

#include <cmath>
#include <numbers>

namespace {
constexpr double kTwoPi = 2.0 * std::numbers::pi;
constexpr double kSampleRate = 44100.0;
} // namespace

void COpTkPhase::Reset() {
    accumulated = 0;
    current = 0;
    cycle = 0;
}

void COpTkPhase::SetFrequency(double f) {
    increment = f * kTwoPi / kSampleRate;
}

double COpTkPhase::SineStep() {
    current = accumulated + offset;
    const double value = std::sin(current);
    accumulated += increment;
    return value;
}

double COpTkPhase::WaveStep() {
    switch (mode) {
    case 0:
        return SineStep();
    case 1:
        return SineStep() >= 0 ? 1.0 : -1.0;
    case 2: {
        current = accumulated + offset;
        const double value = std::fmod(current, kTwoPi) / std::numbers::pi - 1.0;
        accumulated += increment;
        return value;
    }
    default:
        return 0;
    }
}

bool COpTkPhase::NewCycle() {
    // The cast truncates towards zero; phases far beyond the int range are not reached in practice
    // (2^31 cycles), and are clamped so the conversion stays defined; NaN counts as cycle 0. Inside
    // the range the cast alone gives the truncated value, which keeps the common case short.
    const double c = current / kTwoPi;
    int32_t n = 0;
    if (c > -2147483649.0 && c < 2147483648.0)
        n = static_cast<int32_t>(c);
    else if (c > 0)
        n = INT32_MAX;
    else if (c < 0)
        n = INT32_MIN;
    if (n == cycle) return false;
    cycle = n;
    return true;
}
