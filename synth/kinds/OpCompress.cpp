// Compress: a level follower over the recent inputs turns the signal down above a threshold.
#include "synth/kinds/OpKind.h"

namespace {
class COpCompress final : public COp {
  public:
    enum EInput { IN_SIGNAL, IN_THRESHOLD, IN_RATIO, IN_ATTACK, IN_RELEASE, INPUTS };
    enum EOutput { OUT_SIGNAL, OUT_LEVEL, OUTPUTS };

    COpCompress() : COp(INPUTS, OUTPUTS) {
        AddValue(m_level);
        Finish();
    }
    COp* Clone() const override { return CloneOf(*this); }

    void Prepare() override {
        m_attackK = Coefficient(m_attack);
        m_releaseK = Coefficient(m_release);
    }
    void Reset() override {
        COp::Reset();
        for (double& v : m_line) v = 0.0;
        m_position = 0;
        m_sum = m_level = 0.0;
    }
    void Process() override {
        if (!BeginProcess()) return;
        const double x = In(IN_SIGNAL);
        const double threshold = In(IN_THRESHOLD);
        const double ratio = In(IN_RATIO);
        const double attack = In(IN_ATTACK);
        const double release = In(IN_RELEASE);
        if (StoreChange(m_attack, attack)) m_attackK = Coefficient(attack);
        if (StoreChange(m_release, release)) m_releaseK = Coefficient(release);
        // The previous input leaves the sum as the current one enters it.
        m_sum += x * x;
        const double p = m_line[m_position];
        m_position = (m_position + 1) % kSlots;
        m_line[m_position] = x;
        m_sum -= p * p;
        const double r = std::sqrt((m_sum + 1e-7) / 9.0);
        const double k = m_level < r ? m_attackK : m_releaseK;
        m_level = r * (1.0 - k) + m_level * k;
        const double gain = threshold >= m_level ? 1.0 : 1.0 - (m_level - threshold) * ratio;
        m_outputs[OUT_SIGNAL] = p * gain;
        m_outputs[OUT_LEVEL] = m_level;
        // A NaN or an infinity does not stay in the running sum or the level: the sum is taken again
        // from the line (it recovers once the value has left it) and the level starts from 0.
        if (!std::isfinite(m_sum)) {
            m_sum = 0.0;
            for (double v : m_line) m_sum += v * v;
        }
        if (!std::isfinite(m_level)) m_level = 0.0;
    }

  private:
    static constexpr int kSlots = 8;
    static double Coefficient(double v) { return v == 0.0 ? 0.0 : std::exp(-1.0 / std::fabs(v)); }

    double m_line[kSlots] = {};
    int m_position = 0;
    double m_sum = 0, m_level = 0;
    double m_attackK = 0, m_releaseK = 0;
    // The controls of the last change.
    double m_attack = 1, m_release = 1;
};
} // namespace

QV_OP_CREATOR(Compress, COpCompress)
