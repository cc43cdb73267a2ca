// FileWavOut: passes a stereo pair through (outputs 0 and 1 copy inputs 0 and 1; 0 when unconnected).
// Writing the pair to a file is disabled: a start input above 0 would open a new file, and that open
// always fails, so the start input is read and nothing is written.
#include "synth/kinds/OpKind.h"

namespace {
class COpFileWavOut final : public COp {
  public:
    enum EInput { IN_LEFT, IN_RIGHT, IN_START, INPUTS };
    enum EOutput { OUT_LEFT, OUT_RIGHT, OUTPUTS };

    COpFileWavOut() : COp(INPUTS, OUTPUTS) {
        SetOptional(IN_LEFT);
        SetOptional(IN_RIGHT);
        SetOptional(IN_START);
        Finish();
    }
    COp* Clone() const override { return CloneOf(*this); }

    void Process() override {
        if (!BeginProcess()) return;
        m_outputs[OUT_LEFT] = In(IN_LEFT);
        m_outputs[OUT_RIGHT] = In(IN_RIGHT);
        Pull(IN_START);
    }
};
} // namespace

QV_OP_CREATOR(FileWavOut, COpFileWavOut)
