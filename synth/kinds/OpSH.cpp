// SH: sample and hold at a rate given in samples per sample taken. A fractional rate lengthens some
// periods by one sample so that the average period matches it (rate 2.5: alternately 2 and 3).
#include "synth/kinds/OpKind.h"

namespace {
class COpSH final : public COp {
  public:
    enum EInput { IN_SIGNAL, IN_RATE, IN_RESET, INPUTS };

    COpSH() : COp(INPUTS, 1) {
        SetOptional(IN_RESET);
        AddValue(m_period);
        AddValue(m_countdown);
        AddValue(m_fraction);
        AddValue(m_accumulator);
        AddValue(m_held);
        AddValue(m_rate);
        Finish();
    }
    COp* Clone() const override { return CloneOf(*this); }

    // Keeps the rate and the period it gave; restarts the countdown.
    void Reset() override {
        COp::Reset();
        m_held = 0.0;
        m_countdown = m_period;
        m_accumulator = 0.0;
    }
    void Process() override {
        if (!BeginProcess()) return;
        if (Connected(IN_RESET) && In(IN_RESET) > 0.0) Reset();
        const double signal = In(IN_SIGNAL);
        const double rate = In(IN_RATE);
        if (m_countdown != INT32_MIN) --m_countdown;
        if (rate != m_rate) {
            m_rate = rate;
            double whole = 0.0;
            m_fraction = std::modf(std::fabs(rate), &whole);
            m_period = OpToInt(whole);
            m_held = signal;
            Reset();
        } else if (m_countdown <= 0) {
            m_countdown = m_period;
            if (m_accumulator >= 1.0) {
                m_accumulator = 0.0;
                if (m_countdown != INT32_MAX) ++m_countdown;
            }
            m_accumulator += m_fraction;
            m_held = signal;
        }
        m_outputs[0] = m_held;
    }

  private:
    int32_t m_period = 0;
    int32_t m_countdown = 0;
    double m_fraction = 0.0;
    double m_accumulator = 0.0;
    double m_held = 0.0;
    double m_rate = 0.0; // the rate input the period and fraction were taken from
};
} // namespace

QV_OP_CREATOR(SH, COpSH)
