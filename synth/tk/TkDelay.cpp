/*
 * Sizes the delay line and turns a delay in samples into its read distance and fraction, growing
 * the buffer with headroom when the delay outgrows it.
 */
#include "synth/tk/TkDelay.h"

#include <algorithm>
#include <cmath>

namespace {

// round(|x|) or the integer part of |x|, held to the longest line (NaN as 0).
uint32_t Samples(double x, bool round) {
    const double a = std::fabs(x);
    // NaN fails the test and is not above 0, so it gives 0; infinity gives kMaxSize.
    if (!(a < COpTkDelay::kMaxSize)) return a > 0 ? COpTkDelay::kMaxSize : 0;
    return static_cast<uint32_t>(round ? std::round(a) : std::trunc(a));
}

} // namespace

void COpTkDelay::Resize(uint32_t n) {
    n = std::min(n, kMaxSize);
    // Asking for the current size keeps the buffer, its contents and the position.
    if (n == size) return;
    size = n;
    position = 0;
    clean = true;
    if (n == 0) {
        buffer.reset();
        return;
    }
    buffer.reset(new double[n]());
}

void COpTkDelay::SetWholeDelay(double x) {
    const uint32_t n = Samples(x, true);
    if (size < n) Resize(n + 256);
    distance = n == 0 ? 0 : std::min(n, size) - 1;
}

void COpTkDelay::SetFractionalDelay(double x) {
    const uint32_t n = Samples(x, false);
    fraction = std::isfinite(x) && n < kMaxSize ? std::fabs(x) - n : 0.0;
    if (n >= size) Resize(n + 257);
    // x = 10.25 gives n = 10, fraction 0.25 and distance 9.
    distance = n == 0 ? 0 : std::min(n, size - 1) - 1;
}

void COpTkDelay::Clear() {
    if (buffer && !clean) std::fill(buffer.get(), buffer.get() + size, 0.0);
    position = 0;
    clean = true;
}
