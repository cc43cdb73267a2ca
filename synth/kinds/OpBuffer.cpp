// Buffer: a table read at an index (whole or interpolated) and written by (value, index) pairs, each
// pair storing, adding or multiplying by its write mode (two bits per pair in unsigned value 1).
#include "synth/kinds/OpKind.h"

#include <algorithm>
#include <vector>

namespace {
class COpBuffer final : public COp {
  public:
    enum EInput { IN_READ, IN_SIZE, IN_RESET, IN_FIRST_PAIR };

    // The longest table: a larger size asked for is clamped here (4M values, 32 MB).
    static constexpr uint32_t kMaxSize = 1u << 22;

    COpBuffer() : COp(5, 1) {
        SetFlags(kFlagInputsVary);
        SetOptional(IN_RESET);
        SetOptional(IN_FIRST_PAIR);
        SetOptional(IN_FIRST_PAIR + 1);
        AddValue(m_interpolation);
        AddValue(m_writeModes);
        Finish();
    }
    COp* Clone() const override { return CloneOf(*this); }

    void Reset() override {
        COp::Reset();
        if (InputCount() > IN_SIZE && Connected(IN_SIZE)) {
            const uint32_t n = std::max<uint32_t>(1, Count(In(IN_SIZE)));
            if (n != m_table.size()) m_table.assign(n, 0.0);
        }
        std::fill(m_table.begin(), m_table.end(), 0.0);
    }
    void Process() override {
        if (!BeginProcess()) return;
        const uint32_t inputs = InputCount();
        if (inputs > IN_RESET && Connected(IN_RESET) && In(IN_RESET) > 0.0) Reset();
        const uint32_t c = inputs > IN_SIZE ? Count(In(IN_SIZE)) : 0;
        if (m_table.size() < c) m_table.assign(c, 0.0);
        m_length = c;

        const double index = In(IN_READ);
        m_outputs[0] = Read(m_interpolation == 0 ? std::round(index) : index);

        for (uint32_t k = 0; IN_FIRST_PAIR + 2 * k + 1 < inputs; ++k) {
            const uint32_t valueInput = IN_FIRST_PAIR + 2 * k, indexInput = valueInput + 1;
            if (!Connected(valueInput) || !Connected(indexInput)) continue;
            const double value = In(valueInput);
            const double at = std::round(In(indexInput));
            const double h = m_length == 0 ? 0.0 : std::fmod(at, static_cast<double>(m_length));
            if (!(h >= 0) || m_table.empty()) continue; // negative (or NaN) places are skipped
            double& slot = m_table[static_cast<size_t>(h)];
            const uint32_t mode = k < 16 ? (m_writeModes >> (2 * k)) & 3u : 0u;
            slot = mode == 2 ? value * slot : mode == 1 ? value + slot : value;
        }
    }

  private:
    // round(|x|) held to the longest table (NaN as 0).
    static uint32_t Count(double x) {
        const double r = std::round(std::fabs(x));
        return r < kMaxSize ? static_cast<uint32_t>(r) : (r == r ? kMaxSize : 0);
    }
    double Read(double i) const {
        if (m_length == 0 || !std::isfinite(i)) return 0.0;
        double n = std::trunc(i);
        const double f = i - n;
        const double c = m_length;
        if (std::fabs(n) >= c) n = std::fmod(n, c);
        if (n < 0) n += c;
        const size_t a = static_cast<size_t>(n), b = a + 1 == m_length ? 0 : a + 1;
        return (1.0 - f) * m_table[a] + f * m_table[b];
    }

    std::vector<double> m_table;
    uint32_t m_length = 0;        // c: the logical length
    uint32_t m_interpolation = 0; // 0 whole (the index rounded), else interpolated
    uint32_t m_writeModes = 0;    // two bits per pair: 1 add, 2 multiply, else store
};
} // namespace

QV_OP_CREATOR(Buffer, COpBuffer)
