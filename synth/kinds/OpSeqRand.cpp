// SeqRand: on each clock the next value of the seeded noise generator (white or pink, smoothed),
// held between clocks. The same seed gives the same sequence after every restart.
#include "synth/kinds/OpKind.h"
#include "synth/tk/TkNoise.h"

namespace {
class COpSeqRand final : public COp {
  public:
    enum EInput { IN_CLOCK, IN_SMOOTHING, IN_SEED, IN_RESET, INPUTS };

    COpSeqRand() : COp(INPUTS, 1) {
        SetOptional(IN_SMOOTHING);
        SetOptional(IN_SEED);
        SetOptional(IN_RESET);
        AddValue(m_colour);
        AddValue(m_noise.seed);
        AddValue(m_noise.state1);
        AddValue(m_noise.state2);
        Finish();
    }
    COp* Clone() const override { return CloneOf(*this); }

    void Prepare() override { m_noise.colour = static_cast<int32_t>(m_colour); }
    // The seed from its input as it stands (kept when unconnected), then the sequence from its start.
    void Reset() override {
        COp::Reset();
        if (Connected(IN_SEED) && !m_invalid) m_noise.seed = OpToInt(OpRound(Peek(IN_SEED)));
        m_noise.Restart();
    }
    void Process() override {
        if (!BeginProcess()) return;
        if (Connected(IN_RESET) && In(IN_RESET) > 0.0) Reset();
        const bool clock = In(IN_CLOCK) > 0.0;
        const double k = Connected(IN_SMOOTHING) ? In(IN_SMOOTHING) : 0.0;
        m_noise.SetSmoothing(k == k ? k : 0.0); // NaN would stay in the smoother for good
        if (clock) m_outputs[0] = m_noise.Next();
    }

  private:
    uint32_t m_colour = 0; // 1: pink
    COpTkNoise m_noise;
};
} // namespace

QV_OP_CREATOR(SeqRand, COpSeqRand)
