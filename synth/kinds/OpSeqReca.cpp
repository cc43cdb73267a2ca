// SeqReca: on each clock the next term of a Recamán-type sequence: step back by the growing step n
// when that stays above 0 and lands on a value not produced yet, else step forward. The terms since
// the last restart are kept in a table of the given size; a full table starts the sequence again.
#include "synth/kinds/OpKind.h"

#include <algorithm>
#include <vector>

namespace {
class COpSeqReca final : public COp {
  public:
    enum EInput { IN_CLOCK, IN_SIZE, IN_START_STEP, IN_START_VALUE, IN_RESET, INPUTS };

    // The largest table: a larger size asked for is clamped here (65536 terms, kept in a hash set of
    // 2^17 slots, 2 MB).
    static constexpr uint32_t kMaxSize = 1u << 16;

    COpSeqReca() : COp(INPUTS, 1) {
        SetOptional(IN_START_STEP);
        SetOptional(IN_START_VALUE);
        SetOptional(IN_RESET);
        AddValue(m_count);
        Finish();
    }
    COp* Clone() const override { return CloneOf(*this); }

    // The sequence starts again from the start inputs as they stand.
    void Reset() override {
        COp::Reset();
        m_startStep = OpToInt(OpRound(Peek(IN_START_STEP)));
        m_startValue = OpToInt(OpRound(Peek(IN_START_VALUE)));
        Restart();
    }
    void Process() override {
        if (!BeginProcess()) return;
        if (Connected(IN_RESET) && In(IN_RESET) > 0.0) Reset();
        const bool clock = In(IN_CLOCK) > 0.0;
        const double size = In(IN_SIZE);
        if (SizeChanged(size)) Resize(size);
        if (!clock) return;
        m_startStep = OpToInt(OpRound(In(IN_START_STEP)));
        m_startValue = OpToInt(OpRound(In(IN_START_VALUE)));
        if (m_count >= m_capacity) Restart();
        Advance();
        m_outputs[0] = static_cast<double>(m_a);
    }

  private:
    // One slot of the set of stored terms; it holds a term only when stamped with the current round.
    struct CSlot {
        int64_t term = 0;
        uint32_t round = 0;
    };

    // A new size (NaN counts as the same as NaN): the table gets round(|size|) entries (at least one,
    // held to kMaxSize), and the sequence starts again and runs up to the stored count of terms, so a
    // stored state is taken up where it was.
    bool SizeChanged(double size) {
        if (m_sized && (size == m_sizeIn || (size != size && m_sizeIn != m_sizeIn))) return false;
        m_sizeIn = size;
        m_sized = true;
        return true;
    }
    void Resize(double size) {
        const double r = std::round(std::fabs(size));
        m_capacity = r >= 1 ? (r < kMaxSize ? static_cast<uint32_t>(r) : kMaxSize) : 1; // NaN: 1
        uint32_t slots = 2;
        while (slots < 2 * m_capacity) slots *= 2;
        if (m_slots.size() < slots) m_slots.assign(slots, CSlot{});
        m_mask = slots - 1;
        const uint32_t count = std::min(m_count, m_capacity);
        Restart();
        while (m_count < count) Advance();
    }
    // An empty table, a = start value, n = start step.
    void Restart() {
        m_count = 0;
        m_a = m_startValue;
        m_n = m_startStep;
        if (++m_round == 0) { // the stamps wrapped: clear them for real
            std::fill(m_slots.begin(), m_slots.end(), CSlot{});
            m_round = 1;
        }
    }
    // The next term, stored. Terms stay far inside 64 bits: the start value and step are 32-bit and
    // at most kMaxSize steps are taken from them.
    void Advance() {
        ++m_n;
        if (m_n < m_a && !Stored(m_a - m_n))
            m_a -= m_n;
        else
            m_a += m_n;
        Store(m_a);
    }
    uint32_t Slot(int64_t term) const {
        uint64_t h = static_cast<uint64_t>(term) * 0x9E3779B97F4A7C15ull;
        return static_cast<uint32_t>(h >> 32) & m_mask;
    }
    bool Stored(int64_t term) const {
        if (m_slots.empty()) return false;
        for (uint32_t i = Slot(term);; i = (i + 1) & m_mask) {
            const CSlot& s = m_slots[i];
            if (s.round != m_round) return false;
            if (s.term == term) return true;
        }
    }
    // Counted even when the term is there already; the set has twice the slots of the table, so a
    // free one is always found.
    void Store(int64_t term) {
        ++m_count;
        if (m_slots.empty()) return;
        for (uint32_t i = Slot(term);; i = (i + 1) & m_mask) {
            CSlot& s = m_slots[i];
            if (s.round != m_round) {
                s = CSlot{term, m_round};
                return;
            }
            if (s.term == term) return;
        }
    }

    uint32_t m_count = 0;
    uint32_t m_capacity = 1;
    int32_t m_startStep = 0, m_startValue = 0;
    int64_t m_a = 0, m_n = 0;
    double m_sizeIn = 0;
    bool m_sized = false;
    std::vector<CSlot> m_slots;
    uint32_t m_mask = 0;
    uint32_t m_round = 1;
};
} // namespace

QV_OP_CREATOR(SeqReca, COpSeqReca)
