// Gate: opens (gain towards 1) while the level of the recent input reaches the threshold and closes
// (gain towards 0) when it falls below, along exponential attack and release curves. The level is the
// root of the sum of squares over a window of N samples (input 6) divided by N + 1; the gated signal
// is the input leaving the window. Outputs: gated signal, gain, level, open pulse, close pulse (a
// pulse lasts one sample).
#include "synth/kinds/OpKind.h"
#include "synth/tk/TkDelay.h"
#include "synth/tk/TkEnv.h"

namespace {
class COpGate final : public COp {
  public:
    enum EInput {
        IN_SIGNAL,
        IN_THRESHOLD,
        IN_ATTACK,
        IN_RELEASE,
        IN_ATTACK_CURVE,
        IN_RELEASE_CURVE,
        IN_WINDOW,
        INPUTS
    };
    enum EOutput { OUT_SIGNAL, OUT_GAIN, OUT_LEVEL, OUT_OPEN, OUT_CLOSE, OUTPUTS };
    enum EState : uint32_t { CLOSED, OPENING, OPEN, CLOSING };

    COpGate() : COp(INPUTS, OUTPUTS) {
        AddValue(m_state);
        AddValue(m_opening.steps);
        AddValue(m_opening.running);
        AddValue(m_closing.steps);
        AddValue(m_closing.running);
        AddValue(m_opening.value);
        AddValue(m_opening.x);
        AddValue(m_closing.value);
        AddValue(m_closing.x);
        Finish();
    }
    COp* Clone() const override { return CloneOf(*this); }

    void Prepare() override {
        SetWindow(m_windowLength);
        // A stored state outside the four starts closed; the gain follows from the state.
        if (m_state > CLOSING) m_state = CLOSED;
        m_gain = m_state == OPEN      ? 1.0
                 : m_state == OPENING ? m_opening.value
                 : m_state == CLOSING ? m_closing.value
                                      : 0.0;
    }
    void Reset() override {
        COp::Reset();
        m_window.Clear();
        m_opening.Restart();
        m_closing.Restart();
        m_sum = m_gain = 0.0;
        m_state = CLOSED;
    }
    void Process() override {
        if (!BeginProcess()) return;
        const double x = In(IN_SIGNAL);
        const double threshold = In(IN_THRESHOLD);
        const double attack = In(IN_ATTACK);
        const double release = In(IN_RELEASE);
        const double attackCurve = In(IN_ATTACK_CURVE);
        const double releaseCurve = In(IN_RELEASE_CURVE);
        if (StoreChange(m_windowLength, In(IN_WINDOW))) SetWindow(m_windowLength);

        const double e = m_window.ReadWhole();
        m_sum = m_sum - e * e + x * x;
        if (!(m_sum > 0.0)) m_sum = 0.0; // rounding left below 0, or a NaN gone through
        m_window.Write(x);
        const double level = std::sqrt(m_sum / m_divisor);
        m_outputs[OUT_SIGNAL] = e * m_gain;
        m_outputs[OUT_GAIN] = m_gain;
        m_outputs[OUT_LEVEL] = level;

        double opened = 0.0, closed = 0.0;
        if (threshold <= level) {
            if (m_state == CLOSED || m_state == CLOSING) {
                m_opening.Setup(attack, m_state == CLOSED ? 0.0 : m_gain, 1.0, attackCurve);
                m_opening.Trigger();
                m_state = OPENING;
                opened = 1.0;
            }
        } else if (m_state == OPENING || m_state == OPEN) {
            m_closing.Setup(release, m_state == OPEN ? 1.0 : m_gain, 0.0, -releaseCurve);
            m_closing.Trigger();
            m_state = CLOSING;
            closed = 1.0;
        }
        m_outputs[OUT_OPEN] = opened;
        m_outputs[OUT_CLOSE] = closed;

        if (m_state == OPENING) {
            m_gain = m_opening.Next();
            if (!m_opening.running) {
                m_gain = 1.0;
                m_state = OPEN;
            }
        } else if (m_state == CLOSING) {
            m_gain = m_closing.Next();
            if (!m_closing.running) {
                m_gain = 0.0;
                m_state = CLOSED;
            }
        }
    }

  private:
    // The window holds round(|n|) samples (at least 1, at most the longest delay line). A window that
    // is reallocated starts empty, and so does the sum of its squares.
    void SetWindow(double n) {
        const uint32_t before = m_window.size;
        m_window.SetWholeDelay(n);
        m_window.Fit();
        if (m_window.size != before) m_sum = 0.0;
        const double r = std::round(std::fabs(n));
        const double count = r < COpTkDelay::kMaxSize ? r : (r == r ? COpTkDelay::kMaxSize : 0.0);
        m_divisor = count + 1.0;
    }

    COpTkDelay m_window;
    COpTkEnv1Exp<double> m_opening, m_closing;
    uint32_t m_state = CLOSED;
    double m_sum = 0, m_gain = 0;
    double m_windowLength = 1; // N at the last change
    double m_divisor = 2;      // N + 1, with N as the window holds it
};
} // namespace

QV_OP_CREATOR(Gate, COpGate)
