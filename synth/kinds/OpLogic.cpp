// Logic: 1 or 0 for a boolean operation on in0 > 0 and in1 > 0.
#include "synth/kinds/OpKind.h"

namespace {
class COpLogic final : public COp {
  public:
    enum EInput { IN_X, IN_Y, INPUTS };
    enum EOutput { OUT_RESULT, OUTPUTS };
    enum EOperation { AND, OR, NOT, OPERATIONS };

    COpLogic() : COp(INPUTS, OUTPUTS) {
        AddValue(m_operation);
        Finish();
    }
    COp* Clone() const override { return CloneOf(*this); }

    // An unknown operation number acts as "and".
    void Prepare() override { m_active = m_operation < OPERATIONS ? m_operation : uint32_t{AND}; }
    void Process() override {
        if (!BeginProcess()) return;
        const bool x = In(IN_X) > 0.0;
        const bool y = In(IN_Y) > 0.0;
        const bool r = m_active == AND ? (x && y) : m_active == OR ? (x || y) : !x;
        m_outputs[OUT_RESULT] = r ? 1.0 : 0.0;
    }

  private:
    uint32_t m_operation = 0;
    uint32_t m_active = 0;
};
} // namespace

QV_OP_CREATOR(Logic, COpLogic)
