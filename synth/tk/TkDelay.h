// COpTkDelay: the delay line of the delay-based filters and effects: a circular buffer written one
// sample at a time and read a whole or fractional number of samples back. Kinds read before they
// write in each sample, so a whole delay of n (n ≥ 1) returns the input of n samples earlier.
#pragma once

#include <cstdint>
#include <memory>

struct COpTkDelay {
    // The longest line: a patch asking for more is clamped here (about 23.8 s at 44100 Hz, 8 MB).
    static constexpr uint32_t kMaxSize = 1u << 20;

    std::unique_ptr<double[]> buffer;
    uint32_t size = 0;
    int32_t position = 0;
    uint32_t distance = 0; // d: the read distance
    double fraction = 0;
    bool clean = true; // nothing written since the buffer was made or cleared: Clear has nothing to do

    // n samples, zeroed (old contents are lost); 0 frees the buffer; n is clamped to kMaxSize.
    void Resize(uint32_t n);
    // n = round(|x|) (clamped); grows the line to n + 256 when shorter; d = n − 1 (0 for n = 0).
    void SetWholeDelay(double x);
    // n = integer part of |x|, f its fraction; grows the line to n + 257 when n ≥ size; d = n − 1.
    void SetFractionalDelay(double x);
    void Write(double x) {
        if (size == 0) return;
        if (++position >= static_cast<int32_t>(size)) position = 0;
        buffer[position] = x;
        clean = false;
    }
    double ReadWhole() const { return size ? buffer[Wrapped(position - static_cast<int32_t>(distance))] : 0.0; }
    double ReadFractional() const {
        if (size == 0) return 0.0;
        const int32_t i = Wrapped(position - static_cast<int32_t>(distance));
        const int32_t j = Wrapped(i - 1);
        return buffer[i] + (buffer[j] - buffer[i]) * fraction;
    }
    // Resizes the line to d + 1.
    void Fit() { Resize(distance + 1); }
    void Clear();

  private:
    int32_t Wrapped(int32_t i) const {
        const int32_t n = static_cast<int32_t>(size);
        i %= n;
        return i < 0 ? i + n : i;
    }
};
