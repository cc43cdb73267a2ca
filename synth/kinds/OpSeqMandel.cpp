// SeqMandel: on each clock one step z ← z² + c of the Mandelbrot iteration.
#include "synth/kinds/OpKind.h"

namespace {
class COpSeqMandel final : public COp {
  public:
    enum EInput { IN_CLOCK, IN_C_RE, IN_C_IM, IN_START_RE, IN_START_IM, IN_RESET, INPUTS };
    enum EOutput { OUT_MAGNITUDE, OUT_IM, OUT_RE, OUT_OVERFLOW, OUTPUTS };

    COpSeqMandel() : COp(INPUTS, OUTPUTS) {
        SetOptional(IN_START_RE);
        SetOptional(IN_START_IM);
        SetOptional(IN_RESET);
        AddValue(m_re);
        AddValue(m_im);
        AddValue(m_cRe);
        AddValue(m_cIm);
        Finish();
    }
    COp* Clone() const override { return CloneOf(*this); }

    // z from the start inputs as they stand (0 when unconnected).
    void Reset() override {
        COp::Reset();
        m_re = Peek(IN_START_RE);
        m_im = Peek(IN_START_IM);
    }
    void Process() override {
        if (!BeginProcess()) return;
        if (Connected(IN_RESET) && In(IN_RESET) > 0.0) Reset();
        const bool clock = In(IN_CLOCK) > 0.0;
        // c is read on every sample, clocked or not.
        m_cRe = In(IN_C_RE);
        m_cIm = In(IN_C_IM);
        // Cleared on every sample, so it is 1 only on the clocked sample whose magnitude is not
        // finite.
        m_outputs[OUT_OVERFLOW] = 0.0;
        if (!clock) return;
        // The new real part goes into a temporary because the imaginary update still needs the old
        // m_re. For example, z = 1 + 1i and c = 0 give re = 1 − 1 = 0 and im = 2 × 1 × 1 = 2.
        const double re = m_re * m_re - m_im * m_im + m_cRe;
        m_im = 2.0 * m_re * m_im + m_cIm;
        m_re = re;
        // The squares can overflow to infinity while both parts are still finite, for example with
        // parts near 1e200.
        const double magnitude = std::sqrt(m_re * m_re + m_im * m_im);
        // The parts are output even when they are not finite; only the magnitude is replaced.
        m_outputs[OUT_IM] = m_im;
        m_outputs[OUT_RE] = m_re;
        if (std::isfinite(magnitude)) {
            m_outputs[OUT_MAGNITUDE] = magnitude;
        } else {
            m_outputs[OUT_MAGNITUDE] = 1.0;
            m_outputs[OUT_OVERFLOW] = 1.0;
        }
    }

  private:
    double m_re = 0, m_im = 0, m_cRe = 0, m_cIm = 0;
};
} // namespace

QV_OP_CREATOR(SeqMandel, COpSeqMandel)
