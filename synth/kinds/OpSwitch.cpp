// Switch: assigns triggered input groups to output slots, like a voice allocator. Inputs form groups of
// a trigger and W values; outputs after output 0 form slots of a gate and W values. A triggered group
// takes the slot assigned longest ago and opens its gate for one sample; output 0 reports the slot
// count.
#include "synth/kinds/OpKind.h"

#include <algorithm>
#include <vector>

namespace {
class COpSwitch final : public COp {
  public:
    COpSwitch() : COp(2, 3) {
        SetFlags(0x3);
        AddValue(m_width);
        Finish();
    }
    COp* Clone() const override { return CloneOf(*this); }

    void Reset() override {
        COp::Reset();
        m_slots.assign(SlotCount(), CSlot{});
    }
    void Prepare() override {
        // The width may have changed since the last Reset; slots keep their assignments where they can.
        m_slots.resize(SlotCount());
        m_outputs[0] = static_cast<double>(SlotCount());
    }
    void Process() override {
        if (!BeginProcess()) return;
        const uint64_t span = uint64_t{m_width} + 1;
        // Slot storage is sized outside Process; a slot count grown since then is not used yet.
        const size_t slots = std::min<size_t>(SlotCount(), m_slots.size());
        for (size_t s = 0; s < slots; ++s) m_outputs[1 + s * span] = 0.0;
        const uint64_t groups = InputCount() / span;
        const uint32_t now = SynthState::SampleCounter();
        for (uint64_t g = 0; g < groups; ++g) {
            const uint32_t first = static_cast<uint32_t>(g * span);
            if (!(In(first) > 0.0) || slots == 0) {
                for (uint64_t v = 1; v < span; ++v) Pull(static_cast<uint32_t>(first + v));
                continue;
            }
            size_t oldest = 0;
            for (size_t s = 1; s < slots; ++s)
                if (m_slots[s].assigned < m_slots[oldest].assigned) oldest = s;
            m_slots[oldest] = CSlot{now, static_cast<uint32_t>(g)};
            const size_t out = 1 + oldest * span;
            m_outputs[out] = 1.0;
            for (uint64_t v = 1; v < span; ++v) m_outputs[out + v] = In(static_cast<uint32_t>(first + v));
        }
        // Inputs after the last whole group still run.
        for (uint64_t i = groups * span; i < InputCount(); ++i) Pull(static_cast<uint32_t>(i));
    }

  private:
    struct CSlot {
        uint32_t assigned = 0; // sample counter of the last assignment
        uint32_t group = 0;    // the group assigned then
    };
    static constexpr size_t kMaxSlots = size_t{1} << 20;

    size_t SlotCount() const {
        return std::min<size_t>((OutputCount() - 1) / (uint64_t{m_width} + 1), kMaxSlots);
    }

    uint32_t m_width = 1;
    std::vector<CSlot> m_slots;
};
} // namespace

QV_OP_CREATOR(Switch, COpSwitch)
