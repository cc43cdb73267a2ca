// Sys: system constants, the start pulse after a reset, and the patch's stop and exit requests.
#include "synth/kinds/OpKind.h"

#include <ctime>
#include <numbers>

namespace {
// The classic 15-bit linear congruential generator; the first Sys seeds it from the clock.
uint32_t g_randState = 1;
bool g_seeded = false;
} // namespace

int OpRand15() {
    g_randState = g_randState * 214013u + 2531011u;
    return static_cast<int>((g_randState >> 16) & 0x7fff);
}

namespace {

class COpSys final : public COp {
  public:
    enum EInput { IN_EXIT, IN_STOP, IN_DRIVE, IN_DRIVE_ENABLE, INPUTS };
    enum EOutput { OUT_RATE, OUT_RANDOM, OUT_START, OUT_PI, OUT_TWO_PI, OUT_SEMITONE, OUT_ZERO, OUTPUTS };

    COpSys() : COp(INPUTS, OUTPUTS) {
        if (!g_seeded) {
            g_seeded = true;
            g_randState = static_cast<uint32_t>(std::time(nullptr));
        }
        for (uint32_t i = 0; i < INPUTS; ++i) SetOptional(i);
        Finish();
    }
    COp* Clone() const override { return CloneOf(*this); }
    // The drive input runs only while the drive enable is above 0.
    bool Lazy() const override { return Varies(IN_DRIVE) && Connected(IN_DRIVE_ENABLE); }

    void Reset() override {
        m_outputs[OUT_RATE] = kSampleRate;
        m_outputs[OUT_RANDOM] = OpRand15();
        m_outputs[OUT_START] = 0.0;
        m_outputs[OUT_PI] = std::numbers::pi;
        m_outputs[OUT_TWO_PI] = 2.0 * std::numbers::pi;
        m_outputs[OUT_SEMITONE] = 1.0594630943592953;
        m_outputs[OUT_ZERO] = 0.0;
        m_start = true;
    }
    void Process() override {
        if (!BeginProcess()) return;
        if (Connected(IN_EXIT) && In(IN_EXIT) > 0.0) SynthState::RequestExit(); // the host ends the process
        if (Connected(IN_STOP) && In(IN_STOP) > 0.0) SynthState::RaiseStop();
        if (Connected(IN_DRIVE) && Connected(IN_DRIVE_ENABLE) && In(IN_DRIVE_ENABLE) > 0.0) Pull(IN_DRIVE);
        m_outputs[OUT_START] = m_start ? 1.0 : 0.0;
        m_start = false;
    }

  private:
    bool m_start = true;
};
} // namespace

QV_OP_CREATOR(Sys, COpSys)
