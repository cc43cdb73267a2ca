// TransFFT: the spectrum of successive blocks of its input. Each sample writes the input into the
// input block and outputs the output block at the same position; when the block is full the output
// block becomes its forward transform (direction 0) and a block pulse is output. In direction 1 an
// inverse trigger turns the input block, read as a packed spectrum, back into samples.
#include "synth/kinds/OpKind.h"
#include "synth/tk/TkFFT.h"

#include <algorithm>
#include <vector>

namespace {
class COpTransFFT final : public COp {
  public:
    enum EInput { IN_SIGNAL, IN_INVERSE, INPUTS };
    enum EOutput { OUT_VALUE, OUT_PULSE, OUT_SIZE, OUTPUTS };

    COpTransFFT() : COp(INPUTS, OUTPUTS) {
        SetOptional(IN_INVERSE);
        AddValue(m_blockSize);
        AddValue(m_position);
        AddValue(m_direction);
        Finish();
    }
    COp* Clone() const override { return CloneOf(*this); }

    // A block size that is not a power of two is used as the transform's length (the nearest power
    // of two, at most COpTkFFT::kMaxSize), so the blocks always match the transform.
    void Prepare() override {
        uint32_t n = 0;
        if (m_blockSize != 0) {
            m_fft.Prepare(m_blockSize);
            n = m_fft.Size();
        }
        if (n != m_in.size()) {
            m_in.assign(n, 0.0);
            m_out.assign(n, 0.0);
            if (n == 0) {
                m_in.shrink_to_fit();
                m_out.shrink_to_fit();
            }
        }
        if (m_position >= n) m_position = 0;
        m_outputs[OUT_SIZE] = n;
    }
    void Reset() override {
        std::fill(m_in.begin(), m_in.end(), 0.0);
        std::fill(m_out.begin(), m_out.end(), 0.0);
        m_position = 0;
        m_outputs[OUT_VALUE] = 0.0;
        m_outputs[OUT_PULSE] = 0.0;
    }
    void Validate() override {
        COp::Validate();
        if (m_blockSize == 0) m_invalid = true;
    }
    void Process() override {
        if (!BeginProcess()) return;
        const double x = In(IN_SIGNAL);
        const bool trigger = Connected(IN_INVERSE) && In(IN_INVERSE) > 0.0;
        const size_t n = m_in.size();
        if (n == 0) return;
        if (m_position >= n) m_position = 0; // a position stored past the block
        m_in[m_position] = x;
        m_outputs[OUT_VALUE] = m_out[m_position];
        ++m_position;
        if (m_position < n) {
            m_outputs[OUT_PULSE] = 0.0;
        } else {
            if (m_direction == 0) m_fft.Forward(m_in.data(), m_out.data());
            m_position = 0;
            m_outputs[OUT_PULSE] = 1.0;
        }
        if (trigger) {
            if (m_direction == 1) m_fft.Inverse(m_in.data(), m_out.data());
            m_position = 0;
        }
    }

  private:
    uint32_t m_blockSize = 2;
    uint32_t m_position = 0;
    uint32_t m_direction = 0; // 0 forward, 1 inverse
    std::vector<double> m_in, m_out;
    COpTkFFT<double> m_fft;
};
} // namespace

QV_OP_CREATOR(TransFFT, COpTransFFT)
