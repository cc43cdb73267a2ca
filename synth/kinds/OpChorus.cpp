// Chorus: one delay line of length L (input 2) read by any number of taps, each at the offset
// L × tap (inputs 3 onward, one output each from output 1). Unsigned value 0 chooses whole (0) or
// fractional (1) reads; output 0 reports the tap count.
//
// A tap never reads past the line's own length: a whole offset is limited to it, and a fractional
// offset whose integer part exceeds it is replaced by that length and its fraction. A fractional read
// interpolates between n and n + 1 samples back, so the fractional line keeps one sample more.
#include "synth/kinds/OpKind.h"
#include "synth/tk/TkDelay.h"

#include <algorithm>

namespace {
class COpChorus final : public COp {
  public:
    enum EInput { IN_SIGNAL, IN_RESET, IN_LENGTH, IN_FIRST_TAP, INPUTS };
    enum EOutput { OUT_COUNT, OUT_FIRST_TAP, OUTPUTS };

    COpChorus() : COp(INPUTS, OUTPUTS) {
        SetFlags(kFlagInputsVary | kFlagOutputsVary);
        SetOptional(IN_RESET);
        AddValue(m_interpolation);
        Finish();
    }
    COp* Clone() const override { return CloneOf(*this); }

    void Prepare() override {
        m_whole.SetWholeDelay(m_length);
        m_whole.Fit();
        m_fractional.SetFractionalDelay(m_length);
        m_fractional.Resize(m_fractional.distance + 2); // the sample after the longest read, too
        m_outputs[OUT_COUNT] = TapCount();
    }
    void Reset() override {
        COp::Reset();
        m_whole.Clear();
        m_fractional.Clear();
        m_outputs[OUT_COUNT] = TapCount();
    }
    void Process() override {
        if (!BeginProcess()) return;
        const uint32_t inputs = InputCount();
        const bool fractional = m_interpolation == 1;
        COpTkDelay& line = fractional ? m_fractional : m_whole;
        if (inputs > IN_RESET && Connected(IN_RESET) && In(IN_RESET) > 0.0) line.Clear();
        const double x = In(IN_SIGNAL);
        const double length = inputs > IN_LENGTH ? In(IN_LENGTH) : 0.0;
        if (StoreChange(m_length, length)) {
            if (fractional)
                line.SetFractionalDelay(length);
            else
                line.SetWholeDelay(length);
        }
        const uint32_t taps = std::min(TapCount(), OutputCount() - OUT_FIRST_TAP);
        for (uint32_t k = 0; k < taps; ++k) {
            const double offset = length * In(IN_FIRST_TAP + k);
            m_outputs[OUT_FIRST_TAP + k] = fractional ? ReadFractional(offset) : ReadWhole(offset);
        }
        line.Write(x);
    }

  private:
    uint32_t TapCount() const { return InputCount() > IN_FIRST_TAP ? InputCount() - IN_FIRST_TAP : 0; }

    // The sample written k samples ago (1 ≤ k ≤ size): the line is read before the write of this
    // sample, so the last write is 1 back.
    static double Back(const COpTkDelay& line, uint32_t k) {
        const uint32_t back = k - 1;
        const uint32_t pos = static_cast<uint32_t>(line.position);
        return line.buffer[pos >= back ? pos - back : pos + line.size - back];
    }
    // Round(|offset|) samples back, from 1 (an offset of 0 reads the last write, as a delay of 0 does)
    // to the line's length.
    double ReadWhole(double offset) const {
        const COpTkDelay& line = m_whole;
        if (line.size == 0) return 0.0;
        const uint32_t own = std::min(line.distance + 1, line.size);
        const double a = std::round(std::fabs(offset));
        const uint32_t k = a < own ? static_cast<uint32_t>(a) : own; // NaN reads the line's length
        return Back(line, std::max<uint32_t>(k, 1));
    }
    // Between n and n + 1 samples back, n the integer part of |offset| and f its fraction; beyond the
    // line's length n and f are the line's own.
    double ReadFractional(double offset) const {
        const COpTkDelay& line = m_fractional;
        if (line.size < 2) return 0.0;
        const uint32_t own = std::min(line.distance + 1, line.size - 1);
        const double a = std::fabs(offset);
        double n = std::trunc(a), f = a - n;
        if (!(n <= own)) { // beyond the line, or NaN
            n = own;
            f = line.fraction;
        }
        const uint32_t k = std::max<uint32_t>(static_cast<uint32_t>(n), 1);
        const double newer = Back(line, k), older = Back(line, k + 1);
        return newer + (older - newer) * f;
    }

    COpTkDelay m_whole, m_fractional;
    uint32_t m_interpolation = 0;
    double m_length = 0; // L at the last change
};
} // namespace

QV_OP_CREATOR(Chorus, COpChorus)
