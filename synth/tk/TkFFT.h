// COpTkFFT<double>: the real FFT of the block-spectrum and spectral-filter kinds.
//
// The transform length N is a power of two, 2^k with k = log2(requested size) rounded to the nearest
// integer and held to 0 ... kMaxLog2. A spectrum is kept in the packed real layout: the real parts of
// bins 0 ... N/2, then the imaginary parts of bins 1 ... N/2 − 1 in ascending bin order. The forward
// transform is X_k = Σ x_n e^(−2πikn/N); the inverse takes the packed layout back to N samples and
// divides them by N, so Inverse(Forward(x)) returns x.
//
// The arithmetic is FFTW's (real-to-halfcomplex plans, made with FFTW_ESTIMATE). Plans are made in
// Prepare only, under a process-wide lock since FFTW's planner is not thread-safe; Forward and Inverse
// run the plans on buffers owned here and neither allocate nor lock.
#pragma once

#include <cstdint>

struct fftw_plan_s;

template <class T> class COpTkFFT;

template <> class COpTkFFT<double> {
  public:
    // The longest transform: a larger size asked for is clamped to 2^20 (8 MB per block of doubles).
    static constexpr uint32_t kMaxLog2 = 20;
    static constexpr uint32_t kMaxSize = 1u << kMaxLog2;

    COpTkFFT() = default;
    COpTkFFT(const COpTkFFT&) = delete;
    COpTkFFT& operator=(const COpTkFFT&) = delete;
    virtual ~COpTkFFT();

    // The transform length for a requested size: 2^round(log2(size)), held to 1 ... kMaxSize. A size
    // below 1 (0, negative) or NaN gives 1; a huge or infinite one gives kMaxSize.
    static uint32_t LengthFor(double size);

    // Sets the toolkit up for LengthFor(size): buffers and plans are made anew only when the length
    // changes. Not for the per-sample path.
    void Prepare(double size);
    // N (0 until the first Prepare, when both transforms do nothing).
    uint32_t Size() const { return m_size; }

    // N samples of `in` to the N packed spectral values of `out` (`in` and `out` may be the same).
    void Forward(const double* in, double* out);
    // N packed spectral values of `in` to N samples of `out`, divided by N (they may be the same).
    void Inverse(const double* in, double* out);

  private:
    void Free();

    uint32_t m_size = 0;
    double* m_in = nullptr;  // N values: the samples, or the halfcomplex spectrum
    double* m_out = nullptr; // N values: the halfcomplex spectrum, or the samples
    fftw_plan_s* m_forward = nullptr;
    fftw_plan_s* m_inverse = nullptr;
};
