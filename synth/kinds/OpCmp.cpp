// Cmp: 1 or 0 for a comparison of in0 with in1, chosen by the stored comparison.
#include "synth/kinds/OpKind.h"

namespace {
class COpCmp final : public COp {
  public:
    enum EInput { IN_X, IN_Y, INPUTS };
    enum EOutput { OUT_RESULT, OUTPUTS };
    // The stored m_comparison numbers follow this order, so NOT_EQUAL is 5.
    enum EComparison { GREATER, GREATER_EQUAL, LESS, LESS_EQUAL, EQUAL, NOT_EQUAL, COMPARISONS };

    COpCmp() : COp(INPUTS, OUTPUTS) {
        AddValue(m_comparison);
        Finish();
    }
    COp* Clone() const override { return CloneOf(*this); }

    // An unknown comparison number compares with ">".
    void Prepare() override { m_active = m_comparison < COMPARISONS ? m_comparison : uint32_t{GREATER}; }
    void Process() override {
        if (!BeginProcess()) return;
        const double x = In(IN_X);
        const double y = In(IN_Y);
        bool r = false;
        // The switch reads m_active, which only Prepare sets. A change to m_comparison therefore
        // takes effect at the next Prepare.
        switch (m_active) {
        case GREATER:
            r = x > y;
            break;
        case GREATER_EQUAL:
            r = x >= y;
            break;
        case LESS:
            r = x < y;
            break;
        case LESS_EQUAL:
            r = x <= y;
            break;
        case EQUAL:
            r = x == y;
            break;
        // Prepare keeps m_active below COMPARISONS, so this branch is NOT_EQUAL. With a NaN input,
        // NOT_EQUAL gives 1 and every other comparison gives 0.
        default:
            r = x != y;
            break;
        }
        m_outputs[OUT_RESULT] = r ? 1.0 : 0.0;
    }

  private:
    uint32_t m_comparison = 0;
    // This field is not registered with AddValue. It is derived again from m_comparison in
    // Prepare.
    uint32_t m_active = 0;
};
} // namespace

QV_OP_CREATOR(Cmp, COpCmp)
