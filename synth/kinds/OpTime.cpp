// Time: seconds since the last reset, advancing by one sample period per sample.
#include "synth/kinds/OpKind.h"

namespace {
class COpTime final : public COp {
  public:
    enum EInput { IN_RESET, INPUTS };
    enum EOutput { OUT_TIME, OUTPUTS };

    COpTime() : COp(INPUTS, OUTPUTS) {
        SetOptional(IN_RESET);
        AddValue(m_time);
        Finish();
    }
    COp* Clone() const override { return CloneOf(*this); }

    void Reset() override {
        COp::Reset();
        m_time = 0.0;
    }
    void Process() override {
        if (!BeginProcess()) return;
        // A reset in this sample zeroes the time before it is output, so that sample reads 0.
        if (Connected(IN_RESET) && In(IN_RESET) > 0.0) Reset();
        m_outputs[OUT_TIME] = m_time;
        // The time advances after it is output, so the second sample after a reset reads
        // 1/kSampleRate, the third 2/kSampleRate.
        m_time += 1.0 / kSampleRate;
    }

  private:
    double m_time = 0.0;
};
} // namespace

QV_OP_CREATOR(Time, COpTime)
