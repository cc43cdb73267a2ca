// FltFFT: a block filter in the frequency domain. Input 0 is the signal, input 1 a reset, then one
// weight per spectral value of the packed layout (variable inputs, default 3). When a block of N
// samples is full its spectrum is weighted, transformed back and output sample by sample over the next
// block, so the output lags the input by N − 1 samples.
#include "synth/kinds/OpKind.h"
#include "synth/tk/TkFFT.h"

#include <algorithm>
#include <vector>

namespace {
class COpFltFFT final : public COp {
  public:
    enum EInput { IN_SIGNAL, IN_RESET, IN_FIRST_WEIGHT };

    COpFltFFT() : COp(3, 1) {
        SetFlags(kFlagInputsVary);
        SetOptional(IN_RESET);
        AddValue(m_blockSize);
        AddValue(m_position);
        Finish();
    }
    COp* Clone() const override { return CloneOf(*this); }

    // The block is the transform's length: a block size of 0 counts as 1, and one that is not a
    // power of two is taken to the nearest power of two (at most COpTkFFT::kMaxSize).
    void Prepare() override {
        m_fft.Prepare(m_blockSize == 0 ? 1.0 : m_blockSize);
        const uint32_t n = m_fft.Size();
        if (n != m_block.size()) {
            m_block.assign(n, 0.0);
            m_spectrum.assign(n, 0.0);
            m_result.assign(n, 0.0);
        }
        if (m_position >= n) m_position = 0;
    }
    void Reset() override {
        COp::Reset();
        std::fill(m_block.begin(), m_block.end(), 0.0);
        std::fill(m_result.begin(), m_result.end(), 0.0);
        m_position = 0;
    }
    void Process() override {
        if (!BeginProcess()) return;
        const uint32_t inputs = InputCount();
        if (inputs > IN_RESET && Connected(IN_RESET) && In(IN_RESET) > 0.0) Reset();
        const double x = In(IN_SIGNAL);
        const uint32_t weights = inputs > IN_FIRST_WEIGHT ? inputs - IN_FIRST_WEIGHT : 0;
        const uint32_t n = static_cast<uint32_t>(m_block.size());
        if (n == 0) return;
        if (m_position >= n) m_position = 0; // a position stored past the block
        m_block[m_position] = x;
        if (++m_position < n) {
            // The weights are not needed yet, but their sources keep running.
            for (uint32_t k = 0; k < weights; ++k) Pull(IN_FIRST_WEIGHT + k);
        } else {
            m_fft.Forward(m_block.data(), m_spectrum.data());
            // Unconnected weights read 0; spectral values without a weight input keep their value, and
            // weights past the N spectral values are read but have nothing to weight.
            for (uint32_t k = 0; k < weights; ++k) {
                const double w = In(IN_FIRST_WEIGHT + k);
                if (k < n) m_spectrum[k] *= w;
            }
            m_fft.Inverse(m_spectrum.data(), m_result.data());
            m_position = 0;
        }
        m_outputs[0] = m_result[m_position];
    }

  private:
    uint32_t m_blockSize = 1;
    uint32_t m_position = 0;
    std::vector<double> m_block, m_spectrum, m_result; // the input block, its spectrum, the output block
    COpTkFFT<double> m_fft;
};
} // namespace

QV_OP_CREATOR(FltFFT, COpFltFFT)
