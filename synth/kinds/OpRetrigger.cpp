// Retrigger: one pulse a given number of samples after a trigger.
#include "synth/kinds/OpKind.h"

namespace {
class COpRetrigger final : public COp {
  public:
    enum EInput { IN_TRIGGER, IN_COUNT, INPUTS };

    COpRetrigger() : COp(INPUTS, 1) {
        AddValue(m_counter);
        Finish();
    }
    COp* Clone() const override { return CloneOf(*this); }

    void Reset() override {
        COp::Reset();
        m_counter = -1;
    }
    void Process() override {
        if (!BeginProcess()) return;
        const double trigger = In(IN_TRIGGER);
        const double count = In(IN_COUNT);
        // A count of 3 pulses three samples after the trigger: the decrements then give 2, 1, 0. A
        // count of 0 pulses on the trigger sample itself.
        if (trigger > 0.0) m_counter = OpToInt(OpRound(std::fabs(count)));
        m_outputs[0] = m_counter == 0 ? 1.0 : 0.0;
        // Stopping at INT32_MIN keeps an idle counter from wrapping round to 0 and pulsing again.
        if (m_counter != INT32_MIN) --m_counter;
    }

  private:
    // A negative value means no pulse until the next trigger.
    int32_t m_counter = -1;
};
} // namespace

QV_OP_CREATOR(Retrigger, COpRetrigger)
