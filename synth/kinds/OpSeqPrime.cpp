// SeqPrime: on each clock the next prime of a table, from a start index up to the table size and
// around again. The table is filled only as far as the position has reached.
#include "synth/kinds/OpKind.h"

#include <algorithm>
#include <vector>

namespace {
class COpSeqPrime final : public COp {
  public:
    enum EInput { IN_CLOCK, IN_START, IN_SIZE, IN_RESET, INPUTS };

    // The largest table: a larger size asked for is clamped here (65536 primes, up to 821641; 256 KB).
    // Filling all of it at once costs some 10^7 divisions.
    static constexpr uint32_t kMaxSize = 1u << 16;

    COpSeqPrime() : COp(INPUTS, 1) {
        SetOptional(IN_RESET);
        AddValue(m_position);
        Finish();
    }
    COp* Clone() const override { return CloneOf(*this); }

    // Back to the start index as the inputs stand (held below the table size).
    void Reset() override {
        COp::Reset();
        const uint32_t size = std::max<uint32_t>(1, Count(Peek(IN_SIZE)));
        m_position = std::min(Count(Peek(IN_START)), size - 1);
    }
    void Process() override {
        if (!BeginProcess()) return;
        if (Connected(IN_RESET) && In(IN_RESET) > 0.0) Reset();
        const bool clock = In(IN_CLOCK) > 0.0;
        const double start = In(IN_START);
        const double size = In(IN_SIZE);
        if (StoreChange(m_sizeIn, size) | StoreChange(m_startIn, start)) Resize();
        if (!clock) return;
        if (m_position >= m_size) m_position = m_start;
        while (m_primes.size() <= m_position) m_primes.push_back(NextPrime()); // within the reserve
        m_outputs[0] = m_primes[m_position];
        ++m_position;
    }

  private:
    // round(|x|) held to the largest table (NaN as 0).
    static uint32_t Count(double x) {
        const double r = std::round(std::fabs(x));
        return r < kMaxSize ? static_cast<uint32_t>(r) : (r == r ? kMaxSize : 0);
    }
    // The size (at least one entry) and the start index below it; the table never holds more.
    void Resize() {
        m_size = std::max<uint32_t>(1, Count(m_sizeIn));
        m_start = std::min(Count(m_startIn), m_size - 1);
        m_primes.reserve(m_size);
        if (m_primes.size() > m_size) m_primes.resize(m_size);
    }
    // The smallest integer above the last stored prime that no stored prime divides. Every prime up
    // to its square root is stored already, so the test stops there.
    uint32_t NextPrime() const {
        if (m_primes.empty()) return 2;
        for (uint32_t n = m_primes.back() + 1;; ++n) {
            bool prime = true;
            for (uint32_t p : m_primes) {
                if (uint64_t{p} * p > n) break;
                if (n % p == 0) {
                    prime = false;
                    break;
                }
            }
            if (prime) return n;
        }
    }

    uint32_t m_position = 0;
    uint32_t m_size = 1, m_start = 0;
    double m_sizeIn = NAN, m_startIn = NAN; // NaN: set up on the first sample
    std::vector<uint32_t> m_primes;
};
} // namespace

QV_OP_CREATOR(SeqPrime, COpSeqPrime)
