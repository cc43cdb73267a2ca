// Sto: on a trigger stores a value (1 when unconnected); output 0 the current, output 1 the previous.
#include "synth/kinds/OpKind.h"

namespace {
class COpSto final : public COp {
  public:
    enum EInput { IN_TRIGGER, IN_VALUE, IN_RESET, INPUTS };
    enum EOutput { OUT_CURRENT, OUT_PREVIOUS, OUTPUTS };

    COpSto() : COp(INPUTS, OUTPUTS) {
        SetOptional(IN_VALUE);
        SetOptional(IN_RESET);
        AddValue(m_current);
        AddValue(m_previous);
        Finish();
    }
    COp* Clone() const override { return CloneOf(*this); }
    // The value runs only on a trigger.
    bool Lazy() const override { return Varies(IN_VALUE); }

    void Reset() override {
        COp::Reset();
        m_current = m_previous = 0.0;
    }
    void Prepare() override {
        m_outputs[OUT_CURRENT] = m_current;
        m_outputs[OUT_PREVIOUS] = m_previous;
    }
    void Process() override {
        if (!BeginProcess()) return;
        if (Connected(IN_RESET) && In(IN_RESET) > 0.0) Reset();
        if (In(IN_TRIGGER) > 0.0) {
            m_previous = m_current;
            m_current = Connected(IN_VALUE) ? In(IN_VALUE) : 1.0;
            Prepare();
        }
    }

  private:
    double m_current = 0.0;
    double m_previous = 0.0;
};
} // namespace

QV_OP_CREATOR(Sto, COpSto)
