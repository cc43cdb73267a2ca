// EventTable: while enabled, flags which table entries (inputs 2 onward, each paired with the output of
// the same index) round to the same integer as the value. Output 1 tells whether any entry is
// connected; output 0 reports the number of entries.
#include "synth/kinds/OpKind.h"

#include <algorithm>

namespace {
class COpEventTable final : public COp {
  public:
    enum EInput { IN_VALUE, IN_ENABLE, IN_FIRST_ENTRY, INPUTS };
    enum EOutput { OUT_COUNT, OUT_ANY, OUT_FIRST, OUTPUTS };

    COpEventTable() : COp(INPUTS, OUTPUTS) {
        SetFlags(0x3);
        SetOptional(IN_FIRST_ENTRY);
        Finish();
    }
    COp* Clone() const override { return CloneOf(*this); }

    void Prepare() override {
        m_outputs[OUT_COUNT] = static_cast<double>(int64_t{InputCount()} - IN_FIRST_ENTRY);
    }
    void Process() override {
        if (!BeginProcess()) return;
        const double value = In(IN_VALUE);
        const bool enabled = In(IN_ENABLE) > 0.0;
        const double e = OpRound(value);
        bool any = false;
        // Entries beyond the outputs have no flag to set but still run; outputs beyond the entries
        // count as paired with unconnected entries.
        for (uint32_t k = IN_FIRST_ENTRY; k < InputCount(); ++k) {
            bool hit = false;
            if (Connected(k)) {
                const double entry = In(k);
                any = true;
                hit = enabled && OpRound(entry) == e;
            }
            if (k < OutputCount()) m_outputs[k] = hit ? 1.0 : 0.0;
        }
        for (uint32_t k = std::max<uint32_t>(InputCount(), OUT_FIRST); k < OutputCount(); ++k)
            m_outputs[k] = 0.0;
        if (OutputCount() > OUT_ANY) m_outputs[OUT_ANY] = enabled && any ? 1.0 : 0.0;
    }
};
} // namespace

QV_OP_CREATOR(EventTable, COpEventTable)
