// Loop: a step sequencer. After the clock, step amount and jump inputs come S steps of W value inputs
// and one duration input each (in clock ticks, 1 when unconnected). Each clock counts a tick of the
// current step and moves on by the step amount (backwards when it is negative) once a step's ticks
// are done, skipping steps of duration 0.
//
// Outputs: 0 the step count S; 1 the step and 4 its tick counter as they were at the start of the
// sample; 2 the total duration; 3 the duration of the step just entered; 5 a pulse when the step
// changed; 6 a pulse when the move wrapped around the sequence; 7 … 7 + W − 1 the current step's
// values; from 7 + W on a pulse per step in the sample the clock enters it.
#include "synth/kinds/OpKind.h"

#include <algorithm>

namespace {
class COpLoop final : public COp {
  public:
    enum EInput { IN_CLOCK, IN_AMOUNT, IN_JUMP, IN_FIRST_STEP };
    enum EOutput {
        OUT_STEPS,
        OUT_STEP,
        OUT_TOTAL,
        OUT_DURATION,
        OUT_TICK,
        OUT_CHANGED,
        OUT_WRAPPED,
        OUT_FIRST_VALUE
    };

    COpLoop() : COp(IN_FIRST_STEP + 2, OUT_FIRST_VALUE + 2) {
        SetFlags(kFlagInputsVary | kFlagOutputsVary);
        SetOptional(IN_AMOUNT);
        SetOptional(IN_JUMP);
        AddValue(m_step);
        AddValue(m_tick);
        AddValue(m_width);
        Finish();
    }
    COp* Clone() const override { return CloneOf(*this); }

    void Prepare() override { SetOut(OUT_STEPS, Steps()); }
    // Step 0 at tick 0; every output cleared but the step count and the total duration.
    void Reset() override {
        for (uint32_t i = 0; i < OutputCount(); ++i)
            if (i != OUT_STEPS && i != OUT_TOTAL) m_outputs[i] = 0.0;
        m_step = 0;
        m_tick = 0;
    }
    void Process() override {
        if (!BeginProcess()) return;
        const bool clock = In(IN_CLOCK) > 0.0;
        const double amount = Has(IN_AMOUNT) ? In(IN_AMOUNT) : 1.0;
        const bool jump = Has(IN_JUMP) && In(IN_JUMP) > 0.0;
        const uint32_t steps = Steps();
        const int64_t direction = amount < 0 ? -1 : 1;

        // A stored state outside the steps starts from the first one.
        if (m_step < 0 || static_cast<uint32_t>(m_step) >= steps) m_step = 0;
        if (m_tick < 0) m_tick = 0;
        const int32_t startStep = m_step, startTick = m_tick;
        for (uint64_t i = OUT_FIRST_VALUE + uint64_t{m_width}; i < OutputCount(); ++i) m_outputs[i] = 0.0;

        bool changed = false, wrapped = false;
        if (jump) {
            // From the first step, past the steps of duration 0.
            Reset();
            for (uint32_t moves = 0; moves < steps && Duration(m_step) == 0; ++moves) Move(direction);
            changed = true;
        } else if ((OutputCount() > OUT_TOTAL ? m_outputs[OUT_TOTAL] : m_total) == 0.0) {
            Reset();
        } else if (clock) {
            const double k = std::round(std::fabs(amount));
            uint32_t left = k < steps ? static_cast<uint32_t>(k) : (k == k ? steps : 0); // NaN: none
            for (uint32_t moves = 0; moves < steps && left > 0; ++moves) {
                if (int64_t{m_tick} + 1 >= Duration(m_step)) {
                    m_tick = 0;
                    wrapped |= Move(direction);
                    SetOut(OUT_FIRST_VALUE + uint64_t{m_width} + static_cast<uint32_t>(m_step), 1.0);
                } else {
                    ++m_tick;
                }
                if (Duration(m_step) != 0) --left;
            }
        }

        SetOut(OUT_STEP, startStep);
        SetOut(OUT_TICK, startTick);
        changed = changed || m_step != startStep;
        SetOut(OUT_CHANGED, changed ? 1.0 : 0.0);
        if (changed) SetOut(OUT_DURATION, static_cast<double>(Duration(m_step)));
        SetOut(OUT_WRAPPED, wrapped ? 1.0 : 0.0);
        const uint64_t values =
            std::min<uint64_t>(m_width, OutputCount() - std::min(OutputCount(), uint32_t{OUT_FIRST_VALUE}));
        for (uint64_t j = 0; j < values; ++j) {
            const uint64_t input = ValueInput(m_step, j);
            SetOut(OUT_FIRST_VALUE + j, steps > 0 && Has(input) ? In(static_cast<uint32_t>(input)) : 0.0);
        }

        // Every step's sources run in every sample, so the set of inputs read stays the same.
        double total = 0;
        for (uint32_t s = 0; s < steps; ++s) {
            for (uint64_t j = 0; j < m_width; ++j) Pull(static_cast<uint32_t>(ValueInput(s, j)));
            total += static_cast<double>(Duration(s));
        }
        m_total = total;
        SetOut(OUT_TOTAL, total);
    }

  private:
    // Steps of W + 1 inputs after the first three (W is a stored value: 64-bit, so W + 1 never wraps).
    uint32_t Steps() const {
        const uint32_t n = InputCount();
        return n > IN_FIRST_STEP ? static_cast<uint32_t>((n - IN_FIRST_STEP) / (uint64_t{m_width} + 1)) : 0;
    }
    uint64_t ValueInput(int32_t step, uint64_t j) const {
        return IN_FIRST_STEP + static_cast<uint64_t>(step) * (uint64_t{m_width} + 1) + j;
    }
    bool Has(uint64_t i) const { return i < InputCount() && Connected(static_cast<uint32_t>(i)); }
    // A step's duration in ticks: round(|x|), held below 2^31 (NaN as 0); 1 when unconnected.
    int64_t Duration(int32_t step) const {
        const uint64_t input = ValueInput(step, m_width);
        if (input >= InputCount()) return 0;
        if (!Connected(static_cast<uint32_t>(input))) return 1;
        const double d = std::round(std::fabs(In(static_cast<uint32_t>(input))));
        return d < 2147483647.0 ? static_cast<int64_t>(d) : (d == d ? 2147483647 : 0);
    }
    // One step in the direction, around the ends; true when it wrapped.
    bool Move(int64_t direction) {
        const int64_t steps = Steps();
        int64_t next = m_step + direction;
        const bool wrap = next < 0 || next >= steps;
        if (next >= steps) next = 0;
        if (next < 0) next = steps > 0 ? steps - 1 : 0;
        m_step = static_cast<int32_t>(next);
        return wrap;
    }
    void SetOut(uint64_t i, double v) {
        if (i < OutputCount()) m_outputs[i] = v;
    }

    int32_t m_step = 0, m_tick = 0;
    uint32_t m_width = 1;
    double m_total = 0; // output 2, also kept where the outputs are too few to hold it
};
} // namespace

QV_OP_CREATOR(Loop, COpLoop)
