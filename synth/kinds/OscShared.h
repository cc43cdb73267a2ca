// Helpers shared by the oscillator kinds.
#pragma once

#include <cmath>
#include <cstdint>
#include <numbers>

inline constexpr double kOscTwoPi = 2.0 * std::numbers::pi;

// A non-negative sample count truncated towards zero; NaN and negatives give 0, huge values saturate.
inline uint32_t OscTruncCount(double x) {
    if (!(x > 0)) return 0;
    if (x >= 4294967295.0) return UINT32_MAX;
    return static_cast<uint32_t>(x);
}

// The wrap guard of the oversampled kinds: a flip of the waveform's sign test is only accepted once
// the sub-sample counter has reached it, so noise near a zero crossing cannot wrap twice in a period.
// `subSamplesPerHalf` is the nominal number of sub-samples between two flips.
inline uint32_t OscGuard(uint32_t subSamplesPerHalf) {
    return subSamplesPerHalf > 12 ? subSamplesPerHalf - 12 : 0;
}
