// Reverb: three allpass lines in series, then four comb lines in parallel, their delays set from a
// size and their gains from a decay time.
#include "synth/kinds/OpKind.h"
#include "synth/tk/TkDelay.h"

#include <algorithm>

namespace {
class COpReverb final : public COp {
  public:
    enum EInput { IN_SIGNAL, IN_SIZE, IN_TIME, IN_DIFFUSION_GAIN, IN_DIFFUSION_FEEDBACK, IN_RESET, INPUTS };

    static constexpr uint32_t kLine = 176400; // samples in each line (about 9.9 MB for the seven)

    COpReverb() : COp(INPUTS, 1) {
        SetOptional(IN_DIFFUSION_GAIN);
        SetOptional(IN_DIFFUSION_FEEDBACK);
        SetOptional(IN_RESET);
        for (COpTkDelay& line : m_allpass) line.Resize(kLine);
        for (COpTkDelay& line : m_comb) line.Resize(kLine);
        SetSize(kLine);
        SetTime(kLine);
        Finish();
    }
    COp* Clone() const override {
        auto* op = static_cast<COpReverb*>(CloneOf(*this));
        op->SetSize(m_size);
        op->SetTime(m_time);
        return op;
    }

    void Reset() override {
        COp::Reset();
        for (COpTkDelay& line : m_allpass) line.Clear();
        for (COpTkDelay& line : m_comb) line.Clear();
    }
    void Process() override {
        if (!BeginProcess()) return;
        if (Connected(IN_RESET) && In(IN_RESET) > 0.0) Reset();
        double v = In(IN_SIGNAL);
        const double size = In(IN_SIZE);
        const double time = In(IN_TIME);
        const double m = Connected(IN_DIFFUSION_GAIN) ? In(IN_DIFFUSION_GAIN) : 0.7;
        const double t = Connected(IN_DIFFUSION_FEEDBACK) ? In(IN_DIFFUSION_FEEDBACK) : 0.7;
        if (size != m_size) SetSize(size);
        if (time != m_time) SetTime(time);
        for (COpTkDelay& line : m_allpass) {
            const double e = line.ReadWhole();
            const double w = e * m + v;
            line.Write(OpKeep(w));
            v = e - t * w;
        }
        double sum = 0;
        for (int i = 0; i < 4; ++i) {
            const double e = m_comb[i].ReadWhole();
            const double w = e * m_gain[i] + v;
            m_comb[i].Write(OpKeep(w));
            sum += w;
        }
        m_outputs[0] = sum * 0.25;
    }

  private:
    void SetSize(double s) {
        m_size = s;
        const double a = std::min(std::round(std::fabs(s)) + 1.0, 25200.0); // NaN: the largest
        const double base = a == a ? a : 25200.0;
        const int allpass[3] = {2, 3, 5}, comb[4] = {2, 3, 5, 7};
        for (int i = 0; i < 3; ++i) m_allpass[i].SetWholeDelay(allpass[i] * base);
        for (int i = 0; i < 4; ++i) m_comb[i].SetWholeDelay(comb[i] * base);
    }
    // Each comb's gain from its read distance as it is now: 60 dB down after |T| samples.
    void SetTime(double time) {
        m_time = time;
        for (int i = 0; i < 4; ++i) m_gain[i] = std::pow(10.0, -3.0 * m_comb[i].distance / std::fabs(time));
    }

    COpTkDelay m_allpass[3], m_comb[4];
    double m_gain[4] = {};
    // The controls of the last change.
    double m_size = 0, m_time = 0;
};
} // namespace

QV_OP_CREATOR(Reverb, COpReverb)
