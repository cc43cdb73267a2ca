// Step: a counter that moves one step from start towards end every `speed` samples (a fractional speed
// lengthens some periods by one sample) and returns to start where it would reach end. Outputs: value,
// step pulse, wrap pulse and the speed of the last step.
#include "synth/kinds/OpKind.h"

#include <algorithm>

namespace {
class COpStep final : public COp {
  public:
    enum EInput { IN_SPEED, IN_START, IN_END, IN_RESET, INPUTS };
    enum EOutput { OUT_VALUE, OUT_STEP, OUT_WRAP, OUT_SPEED, OUTPUTS };

    COpStep() : COp(INPUTS, OUTPUTS) {
        SetOptional(IN_START);
        SetOptional(IN_END);
        SetOptional(IN_RESET);
        AddValue(m_counter);
        AddValue(m_period);
        AddValue(m_value);
        AddValue(m_direction);
        AddValue(m_accumulator);
        AddValue(m_speed);
        AddValue(m_fraction);
        Finish();
    }
    COp* Clone() const override { return CloneOf(*this); }
    // The bounds run only on a reset or a step.
    bool Lazy() const override { return Varies(IN_START) || Varies(IN_END); }

    void Reset() override {
        COp::Reset();
        m_counter = 1;
        m_value = 0;
        m_period = 0;
        m_direction = 1;
        m_accumulator = 0.0;
        m_speed = 0.0;
        m_fraction = 0.0; // with the stored speed cleared, a speed of 0 would not renew it
        m_firstStep = false;
    }
    // Starts at the bounds the sources hold now, without running them outside a sample.
    void Prepare() override {
        if (Invalid()) return;
        Start(Held(IN_START, 0.0), Held(IN_END, 1.0));
    }
    void Process() override {
        if (!BeginProcess()) return;
        m_outputs[OUT_STEP] = m_outputs[OUT_WRAP] = 0.0;
        if (Connected(IN_RESET) && In(IN_RESET) > 0.0) {
            Reset();
            Start(Bound(IN_START, 0.0), Bound(IN_END, 1.0));
        }
        const double speed = In(IN_SPEED);
        if (m_firstStep) {
            m_firstStep = false;
            m_outputs[OUT_STEP] = 1.0;
            m_outputs[OUT_SPEED] = speed;
        }
        if (speed != m_speed) {
            m_speed = speed;
            double whole = 0.0;
            m_fraction = std::modf(std::fabs(speed), &whole);
            m_period = whole >= 4294967295.0 ? UINT32_MAX : static_cast<uint32_t>(whole);
        }
        if (m_period < m_counter) {
            const double start = Bound(IN_START, 0.0);
            const double end = Bound(IN_END, 1.0);
            m_direction = end < start ? -1 : 1;
            m_counter = 1;
            m_accumulator += m_fraction;
            if (m_accumulator >= 1.0) {
                m_counter = 0;
                m_accumulator -= 1.0;
            }
            m_value = static_cast<int32_t>(
                std::clamp<int64_t>(int64_t{m_value} + m_direction, INT32_MIN, INT32_MAX));
            const double v = m_value;
            if ((end >= start && v >= end) || (end < start && end >= v)) {
                m_value = OpToInt(start);
                m_outputs[OUT_WRAP] = 1.0;
            }
            m_outputs[OUT_VALUE] = m_value;
            m_outputs[OUT_STEP] = 1.0;
            m_outputs[OUT_SPEED] = speed;
        }
        if (m_counter != UINT32_MAX) ++m_counter;
    }

  private:
    // The value at start, the direction towards end; the next sample reports a step.
    void Start(double start, double end) {
        m_value = OpToInt(start);
        m_direction = end < start ? -1 : 1;
        m_outputs[OUT_VALUE] = m_value;
        m_firstStep = true;
    }
    // A bound input, run in this sample; `otherwise` when unconnected.
    double Bound(uint32_t i, double otherwise) const { return Connected(i) ? In(i) : otherwise; }
    // A bound input as its source holds it now, without running the source.
    double Held(uint32_t i, double otherwise) const {
        const CInput& in = m_inputs[i];
        if (!in.source) return otherwise;
        const auto idx = static_cast<uint32_t>(in.sourceOutput);
        return idx < in.source->OutputCount() ? in.source->Output(idx) : 0.0;
    }

    uint32_t m_counter = 1;
    uint32_t m_period = 0;
    int32_t m_value = 0;
    int32_t m_direction = 1;
    double m_accumulator = 0.0;
    double m_speed = 0.0; // the speed input the period and fraction were taken from
    double m_fraction = 0.0;
    bool m_firstStep = false; // armed by Prepare: the next sample reports a step
};
} // namespace

QV_OP_CREATOR(Step, COpStep)
