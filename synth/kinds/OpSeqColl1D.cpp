// SeqColl1D: a row of particles on the interval −1 … 1 that move, bounce off the two walls and collide
// with their neighbours, losing speed by the elasticity. Each clock moves them one step; particle i
// reports a collision on outputs 2i (1) and 2i + 1 (its index).
#include "synth/kinds/OpKind.h"
#include "synth/tk/TkNoise.h"

#include <algorithm>
#include <vector>

namespace {
class COpSeqColl1D final : public COp {
  public:
    enum EInput { IN_CLOCK, IN_ELASTICITY, IN_SEED, IN_RESET, INPUTS };

    // The most particles: outputs beyond 2 × 512 stay 0.
    static constexpr uint32_t kMaxParticles = 512;

    COpSeqColl1D() : COp(INPUTS, 2) {
        SetFlags(kFlagOutputsVary);
        SetOptional(IN_SEED);
        SetOptional(IN_RESET);
        AddValue(m_noise.seed);
        AddValue(m_noise.state1);
        AddValue(m_noise.state2);
        Finish();
    }
    COp* Clone() const override { return CloneOf(*this); }

    // A particle for each pair of outputs.
    void Prepare() override {
        const uint32_t count = std::min(OutputCount() / 2, kMaxParticles);
        if (count == m_particles.size()) return;
        m_particles.assign(count, CParticle{});
        Initialise();
    }
    // The seed from its input as it stands (kept when unconnected), then the particles from the start.
    void Reset() override {
        COp::Reset();
        if (Connected(IN_SEED) && !m_invalid) m_noise.seed = OpToInt(OpRound(Peek(IN_SEED)));
        Initialise();
    }
    void Process() override {
        if (!BeginProcess()) return;
        if (Connected(IN_RESET) && In(IN_RESET) > 0.0) Reset();
        const bool clock = In(IN_CLOCK) > 0.0;
        const float e = static_cast<float>(In(IN_ELASTICITY));
        std::fill(m_outputs.begin(), m_outputs.end(), 0.0);
        if (!clock || m_particles.empty()) return;
        Step(e);
        const uint32_t count =
            std::min<uint32_t>(static_cast<uint32_t>(m_particles.size()), OutputCount() / 2);
        for (uint32_t i = 0; i < count; ++i) {
            if (!m_particles[i].hit) continue;
            m_outputs[2 * i] = 1.0;
            m_outputs[2 * i + 1] = i;
        }
    }

  private:
    struct CParticle {
        float v = 0, s = 0, m = 0, x = 0; // velocity, half size, mass, centre
        bool hit = false;
    };

    // The seeded generator from its start; from the last particle to the first, each gets a random
    // velocity, a size and a place inside its own 1/P of the interval.
    void Initialise() {
        m_noise.Restart();
        const double count = static_cast<double>(m_particles.size());
        for (size_t k = m_particles.size(); k-- > 0;) {
            CParticle& p = m_particles[k];
            const double a = 0.15 * m_noise.Uniform();
            p.v = static_cast<float>(m_noise.Uniform() * a - a / 2);
            const double s = m_noise.Uniform() / count;
            p.s = static_cast<float>(s);
            p.m = static_cast<float>(s * 1e-6);
            p.x = static_cast<float>(m_noise.Uniform() * (2 / count - 2 * s) / 2 + 2 * k / count + s - 1);
            p.hit = false;
        }
    }
    // One step: move, bounce off the left wall, collide neighbours, bounce off the right wall. A
    // particle's flag tells whether any of these touched it in this step (its left neighbour's
    // collision flags that neighbour only).
    void Step(float e) {
        for (CParticle& p : m_particles) {
            p.x += p.v;
            p.hit = false;
        }
        CParticle& first = m_particles.front();
        if (first.x - first.s < -1) {
            first.x = first.s - 1;
            first.v = -first.v;
            first.hit = true;
        }
        for (size_t i = 0; i + 1 < m_particles.size(); ++i) {
            CParticle& a = m_particles[i];
            CParticle& b = m_particles[i + 1];
            if (!(a.s + b.s >= b.x - a.x)) continue;
            const float total = a.m + b.m;
            const float va = e * ((a.m - b.m) * a.v + 2 * b.m * b.v) / total;
            const float vb = e * ((b.m - a.m) * b.v + 2 * a.m * a.v) / total;
            a.v = va;
            b.v = vb;
            const float d = (a.s + b.s - (b.x - a.x)) / 2;
            b.x += d;
            a.x -= d;
            a.hit = true;
        }
        CParticle& last = m_particles.back();
        if (last.x + last.s > 1) {
            last.x = 1 - last.s;
            last.v = -last.v;
            last.hit = true;
        }
    }

    COpTkNoise m_noise;
    std::vector<CParticle> m_particles;
};
} // namespace

QV_OP_CREATOR(SeqColl1D, COpSeqColl1D)
