// The tapped filters FltFForw and FltFBack: input 0 the signal, input 1 a reset, then one coefficient
// per tap (variable inputs, default 3: one tap). Output 0 is the filtered signal, output 1 the tap
// count. A circular history of one value per tap is kept: past inputs (feed-forward) or past outputs
// (feedback).
#pragma once

#include "synth/kinds/OpKind.h"

#include <vector>

template <bool Feedback> class COpFltTaps final : public COp {
  public:
    enum EInput { IN_SIGNAL, IN_RESET, IN_FIRST_TAP };
    enum EOutput { OUT_SIGNAL, OUT_TAPS, OUTPUTS };

    COpFltTaps() : COp(3, OUTPUTS) {
        SetFlags(kFlagInputsVary);
        SetOptional(IN_RESET);
        Finish();
    }
    COp* Clone() const override { return CloneOf(*this); }

    void Prepare() override {
        // A patch may leave fewer inputs than the reset and one tap: no taps then.
        const uint32_t taps = InputCount() > IN_FIRST_TAP ? InputCount() - IN_FIRST_TAP : 0;
        if (taps != m_history.size()) {
            m_history.assign(taps, 0.0);
            m_position = 0;
        }
        m_outputs[OUT_TAPS] = taps;
    }
    void Reset() override {
        m_outputs[OUT_SIGNAL] = 0.0;
        std::fill(m_history.begin(), m_history.end(), 0.0);
        m_position = 0;
    }
    void Process() override {
        if (!BeginProcess()) return;
        if (InputCount() > IN_RESET && Connected(IN_RESET) && In(IN_RESET) > 0.0) Reset();
        const double x = In(IN_SIGNAL);
        const uint32_t taps = static_cast<uint32_t>(m_history.size());
        if (taps == 0) {
            m_outputs[OUT_SIGNAL] = x;
            return;
        }
        if (!Feedback) m_history[m_position] = x; // the first coefficient multiplies the current input
        // Tap k (from 1) reads the value k − 1 places back from the position.
        double sum = Feedback ? x : 0.0;
        uint32_t at = m_position;
        for (uint32_t k = 0; k < taps; ++k) {
            sum += In(IN_FIRST_TAP + k) * m_history[at];
            at = at == 0 ? taps - 1 : at - 1;
        }
        m_position = m_position + 1 == taps ? 0 : m_position + 1;
        if (Feedback) m_history[m_position] = OpKeep(sum);
        m_outputs[OUT_SIGNAL] = sum;
    }

  private:
    std::vector<double> m_history;
    uint32_t m_position = 0;
};
