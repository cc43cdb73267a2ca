// COpTkFltAA44100: the anti-aliasing decimator of the oversampled oscillators. Per output sample the
// oscillator puts `factor` sub-samples (the rate is 44100 * factor) and takes one filtered value at
// 44100 Hz. The quality index selects the oversampling factor and a low-pass FIR table of
// 8 * factor taps; quality 0 is a single tap of 1 (no oversampling, no filtering).
#pragma once

#include <algorithm>
#include <cstdint>

// One coefficient table: the oversampling factor, the tap count and the coefficients.
struct OpTkAATable {
    unsigned factor;
    unsigned taps;
    const double* coef;
};
// The table of quality q (taken modulo 5).
const OpTkAATable& OpTkFltAATable(unsigned q);

template <class T> class COpTkFltAA44100 {
  public:
    static constexpr unsigned kMaxTaps = 256;

    unsigned aaFactor = 1;
    unsigned aaTaps = 1;
    unsigned aaPos = 0; // write position: the index of the newest sub-sample
    T aaHistory[kMaxTaps] = {};
    // The table twice in a row, so the convolution reads it without wrapping.
    T aaCoef[2 * kMaxTaps] = {};

    COpTkFltAA44100() { SelectQuality(0); }

    // Sets factor and taps from quality q (modulo 5), clears the history and loads the table.
    void SelectQuality(unsigned q) {
        const OpTkAATable& t = OpTkFltAATable(q);
        aaFactor = t.factor;
        aaTaps = t.taps;
        ClearHistory();
        for (unsigned i = 0; i < aaTaps; ++i) aaCoef[i] = aaCoef[aaTaps + i] = static_cast<T>(t.coef[i]);
        aaPos = 0;
    }
    void ClearHistory() { std::fill(aaHistory, aaHistory + kMaxTaps, T(0)); }

    // Puts the next sub-sample; the history is filled downwards and wraps from 0 to the top.
    void Put(T x) {
        if (aaPos == 0) aaPos = aaTaps;
        aaHistory[--aaPos] = x;
    }
    // The filtered value after `factor` sub-samples were put: the newest sub-sample meets the first
    // coefficient, the oldest the last.
    T Filter() const {
        const T* c = aaCoef + (aaTaps - aaPos);
        T sum = 0;
        for (unsigned i = 0; i < aaTaps; ++i) sum += aaHistory[i] * c[i];
        return sum;
    }
};

extern template class COpTkFltAA44100<double>;
