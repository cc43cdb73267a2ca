#include "synth/tk/TkFFT.h"

#include <fftw3.h>

#include <algorithm>
#include <cmath>
#include <mutex>

namespace {

// FFTW's planner (plan creation and destruction) keeps shared state; executing a plan needs no lock.
std::mutex& PlannerLock() {
    static std::mutex lock;
    return lock;
}

} // namespace

COpTkFFT<double>::~COpTkFFT() {
    Free();
}

uint32_t COpTkFFT<double>::LengthFor(double size) {
    if (!(size >= 1.0)) return 1; // below 1, or NaN
    const double k = std::round(std::log2(size));
    if (!(k < kMaxLog2)) return kMaxSize; // also an infinite size
    return 1u << static_cast<uint32_t>(k);
}

void COpTkFFT<double>::Free() {
    if (m_forward || m_inverse) {
        std::lock_guard<std::mutex> guard(PlannerLock());
        if (m_forward) fftw_destroy_plan(m_forward);
        if (m_inverse) fftw_destroy_plan(m_inverse);
    }
    m_forward = m_inverse = nullptr;
    fftw_free(m_in);
    fftw_free(m_out);
    m_in = m_out = nullptr;
    m_size = 0;
}

void COpTkFFT<double>::Prepare(double size) {
    const uint32_t n = LengthFor(size);
    if (n == m_size) return;
    Free();
    m_in = fftw_alloc_real(n);
    m_out = fftw_alloc_real(n);
    if (!m_in || !m_out) { // out of memory: stay unprepared rather than fail later
        Free();
        return;
    }
    std::fill(m_in, m_in + n, 0.0);
    std::fill(m_out, m_out + n, 0.0);
    {
        std::lock_guard<std::mutex> guard(PlannerLock());
        const int len = static_cast<int>(n);
        m_forward = fftw_plan_r2r_1d(len, m_in, m_out, FFTW_R2HC, FFTW_ESTIMATE);
        m_inverse = fftw_plan_r2r_1d(len, m_in, m_out, FFTW_HC2R, FFTW_ESTIMATE);
    }
    if (!m_forward || !m_inverse) {
        Free();
        return;
    }
    m_size = n;
}

// FFTW's halfcomplex order keeps the real parts of bins 0 ... N/2 first, as the packed layout does, but
// the imaginary parts after them in descending bin order: bin k's at N − k. The packed layout has it at
// N/2 + k.
void COpTkFFT<double>::Forward(const double* in, double* out) {
    const uint32_t n = m_size;
    if (n == 0) return;
    std::copy(in, in + n, m_in);
    fftw_execute(m_forward);
    const uint32_t half = n / 2;
    std::copy(m_out, m_out + half + 1, out);
    for (uint32_t k = 1; k < half; ++k) out[half + k] = m_out[n - k];
}

void COpTkFFT<double>::Inverse(const double* in, double* out) {
    const uint32_t n = m_size;
    if (n == 0) return;
    const uint32_t half = n / 2;
    std::copy(in, in + half + 1, m_in);
    for (uint32_t k = 1; k < half; ++k) m_in[n - k] = in[half + k];
    fftw_execute(m_inverse);
    const double scale = 1.0 / n;
    for (uint32_t i = 0; i < n; ++i) out[i] = m_out[i] * scale;
}
