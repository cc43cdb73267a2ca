// SeqCell1D: a one-dimensional cellular automaton on a ring of cells. Each clock outputs the next
// cell; after the last one the whole ring steps to its next generation by a rule table that maps every
// neighbourhood of 2R + 1 cells to a new state. The rule table is drawn from the process-wide
// generator (so it differs between program runs), the first generation from the seeded one.
#include "synth/kinds/OpKind.h"
#include "synth/tk/TkNoise.h"

#include <algorithm>
#include <vector>

namespace {
class COpSeqCell1D final : public COp {
  public:
    enum EInput { IN_CLOCK, IN_CELLS, IN_STATES, IN_RADIUS, IN_SEED, IN_RESET, INPUTS };

    // Larger values asked for are clamped here. The ring holds 3 … 65536 cells. The rule table has
    // K^(2R + 1) entries and at most 2^20 (1 MB): K is held to 101 (101^3 < 2^20) and R to 9
    // (2^19), and R is lowered further while the table would be larger.
    static constexpr uint32_t kMaxCells = 1u << 16;
    static constexpr uint32_t kMaxStates = 101;
    static constexpr uint32_t kMaxRadius = 9;
    static constexpr uint32_t kMaxRules = 1u << 20;

    COpSeqCell1D() : COp(INPUTS, 1) {
        SetOptional(IN_SEED);
        SetOptional(IN_RESET);
        AddValue(m_noise.seed);
        AddValue(m_noise.state1);
        AddValue(m_noise.state2);
        Finish();
    }
    COp* Clone() const override { return CloneOf(*this); }

    // The seed from its input as it stands (kept when unconnected), then the first generation again,
    // read from its first cell.
    void Reset() override {
        COp::Reset();
        if (Connected(IN_SEED) && !m_invalid) m_noise.seed = OpToInt(OpRound(Peek(IN_SEED)));
        Initialise();
        m_position = 0;
    }
    void Process() override {
        if (!BeginProcess()) return;
        if (Connected(IN_RESET) && In(IN_RESET) > 0.0) Reset();
        const bool clock = In(IN_CLOCK) > 0.0;
        const uint32_t cells = std::max<uint32_t>(3, Count(In(IN_CELLS), kMaxCells));
        const uint32_t states = std::max<uint32_t>(1, Count(In(IN_STATES), kMaxStates));
        uint32_t radius = std::max<uint32_t>(1, Count(In(IN_RADIUS), kMaxRadius));
        while (radius > 1 && Power(states, 2 * radius + 1) > kMaxRules) --radius;
        if (cells != m_cellCount || states != m_states || radius != m_radius) Rebuild(cells, states, radius);
        if (!clock) return;
        if (m_position >= m_cellCount) {
            m_position = 0;
            NextGeneration();
        }
        m_outputs[0] = m_cells[m_position++];
    }

  private:
    // round(|x|) held to `most` (NaN as 0).
    static uint32_t Count(double x, uint32_t most) {
        const double r = std::round(std::fabs(x));
        return r < most ? static_cast<uint32_t>(r) : (r == r ? most : 0);
    }
    // base^exponent, or kMaxRules + 1 once it passes kMaxRules (never overflows).
    static uint32_t Power(uint32_t base, uint32_t exponent) {
        uint64_t p = 1;
        for (uint32_t i = 0; i < exponent; ++i) {
            p *= base;
            if (p > kMaxRules) return kMaxRules + 1;
        }
        return static_cast<uint32_t>(p);
    }
    // New parameters: a new rule table, the first generation, read from its first cell.
    void Rebuild(uint32_t cells, uint32_t states, uint32_t radius) {
        m_cellCount = cells;
        m_states = states;
        m_radius = radius;
        m_rules.resize(Power(states, 2 * radius + 1));
        for (uint8_t& r : m_rules) r = static_cast<uint8_t>(OpRand15() % static_cast<int>(states));
        m_cells.resize(cells);
        m_next.resize(cells);
        m_position = 0;
        Initialise();
    }
    // The seeded generator from its start; each cell a uniform draw over the states.
    void Initialise() {
        m_noise.Restart();
        for (uint8_t& c : m_cells)
            c = static_cast<uint8_t>(static_cast<uint32_t>(m_noise.Uniform() * 32767) % m_states);
    }
    // Every cell from the rule entry of its neighbourhood, read as a number in base K whose lowest
    // digit is the leftmost neighbour.
    void NextGeneration() {
        const uint32_t n = m_cellCount;
        const uint32_t span = 2 * m_radius + 1;
        const uint32_t first = (n - m_radius % n) % n; // the left neighbour of cell 0, around the ring
        for (uint32_t i = 0; i < n; ++i) {
            uint32_t index = 0, weight = 1;
            uint32_t j = (first + i) % n;
            for (uint32_t d = 0; d < span; ++d) {
                index += m_cells[j] * weight;
                weight *= m_states;
                if (++j == n) j = 0;
            }
            m_next[i] = m_rules[index];
        }
        m_cells.swap(m_next);
    }

    static_assert(kMaxStates <= 256, "a state must fit a byte");
    COpTkNoise m_noise;
    uint32_t m_cellCount = 0, m_states = 1, m_radius = 1; // 0 cells: nothing built yet
    uint32_t m_position = 0;
    std::vector<uint8_t> m_rules, m_cells, m_next;
};
} // namespace

QV_OP_CREATOR(SeqCell1D, COpSeqCell1D)
