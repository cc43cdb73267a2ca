// The benchmark patches of bench/patches written out as plain loops: the same DSP toolkits (synth/tk)
// and the same arithmetic in the same order as the operators of each patch, so every sample equals
// the graph's, but without the operator graph (no ports, no per-sample virtual calls, constants
// folded). Rendering a patch through the graph and through its loop measures what the graph costs on
// top of the DSP itself.
//
// Each rendering hands its frames to `out(left, right)`, the last one being the frame in which the
// patch asks to stop, as the graph's rendering does. The constants repeat the values of the patch
// files; the floor test compares both renderings sample by sample, so they cannot drift apart.
#pragma once

#include "synth/kinds/OscShared.h"
#include "synth/tk/TkDelay.h"
#include "synth/tk/TkEnv.h"
#include "synth/tk/TkFltAA44100.h"
#include "synth/tk/TkFltHighLow.h"
#include "synth/tk/TkNoise.h"
#include "synth/tk/TkPhase.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <string_view>

namespace floors {

constexpr double kRate = 44100.0;

// The stop condition of every benchmark patch: a clock counting seconds by adding one sample period
// per frame, and a request to stop in the first frame whose clock reading is past the limit.
struct Clock {
    double limit;
    double time = 0.0;

    // True in the frame that asks to stop.
    bool Tick() {
        const bool over = time > limit;
        time += 1.0 / kRate;
        return over;
    }
};

// The oversampled saw at a fixed frequency, without phase modulation: `factor` sub-samples of a ramp
// that restarts at -1 where cos of the angle (pi per period) changes sign, tested only once the
// sub-sample counter has reached the guard, then the anti-aliasing filter.
class Saw {
  public:
    Saw(double f, unsigned quality) {
        m_aa.SelectQuality(quality);
        m_increment = f * std::numbers::pi / kRate;
        m_subIncrement = m_increment / m_aa.aaFactor;
        m_rampStep = 2 * std::fabs(f) / (m_aa.aaFactor * kRate);
        m_counter = OscTruncCount(m_aa.aaFactor * kRate / std::fabs(f));
        m_guard = OscGuard(m_counter);
    }
    // Out of line: inlined into a whole rendering loop, the filter's running sum ended up in memory
    // instead of a register and the loop ran at less than half its speed.
    [[gnu::noinline]] double Step() {
        double theta = m_accumulated;
        for (unsigned i = 0; i < m_aa.aaFactor; ++i) {
            if (m_counter >= m_guard) {
                const uint32_t positive = std::cos(theta) >= 0 ? 1 : 0;
                if (positive != m_polarity) {
                    m_polarity = positive;
                    m_ramp = -1;
                    m_counter = 0;
                }
            }
            m_aa.Put(m_ramp);
            m_ramp += m_rampStep;
            theta += m_subIncrement;
            ++m_counter;
        }
        m_accumulated += m_increment;
        return m_aa.Filter();
    }

  private:
    COpTkFltAA44100<double> m_aa;
    double m_increment, m_subIncrement, m_rampStep;
    double m_ramp = 0;
    double m_accumulated = 0;
    uint32_t m_polarity = 1;
    uint32_t m_counter;
    uint32_t m_guard;
};

// The resonant low-pass with a moving cutoff: new coefficients whenever the cutoff changes.
class SweptLowPass {
  public:
    explicit SweptLowPass(double resonance) : m_resonance(resonance) {}
    double Step(double x, double cutoff) {
        if (cutoff != m_cutoff) {
            m_cutoff = cutoff;
            m_filter.Setup(false, cutoff, m_resonance);
        }
        return m_filter.Step(x);
    }

  private:
    COpTkFltHighLow m_filter;
    double m_resonance;
    double m_cutoff = 0;
};

// Attack to 1, decay to the sustain level, release to 0 from wherever the gate off finds the value;
// each stage an exponential curve.
class Adsr {
  public:
    struct Shape {
        double sustain, attack, decay, release; // lengths in samples
        double attackCurvature, decayCurvature, releaseCurvature;
    };
    explicit Adsr(const Shape& shape) : m_shape(shape) {}

    void GateOn() {
        m_attack.Setup(m_shape.attack, m_value, 1.0, m_shape.attackCurvature);
        m_decay.Setup(m_shape.decay, 1.0, m_shape.sustain, m_shape.decayCurvature);
        m_attack.Trigger();
        m_stage = kAttack;
    }
    void GateOff() {
        m_release.Setup(m_shape.release, m_value, 0.0, m_shape.releaseCurvature);
        m_release.Trigger();
        m_stage = kRelease;
    }
    double Next() {
        switch (m_stage) {
        case kAttack:
            m_value = m_attack.Next();
            if (!m_attack.running) {
                m_decay.Trigger();
                m_stage = kDecay;
                m_value = 1.0;
            }
            break;
        case kDecay:
            m_value = m_decay.Next();
            if (!m_decay.running) {
                m_value = m_shape.sustain;
                m_stage = kSustain;
            }
            break;
        case kSustain:
            m_value = m_shape.sustain;
            break;
        case kRelease:
            m_value = m_release.Next();
            if (!m_release.running) m_stage = kDone;
            break;
        default:
            m_value = 0.0;
            break;
        }
        return m_value;
    }

  private:
    enum { kIdle, kAttack, kDecay, kSustain, kRelease, kDone };
    Shape m_shape;
    COpTkEnv1Exp<double> m_attack, m_decay, m_release;
    int m_stage = kIdle;
    double m_value = 0.0;
};

// sine_fade: a 440 Hz sine times a straight fade from 0.9 to 0 over 6 s.
template <class Out> void SineFade(Out&& out) {
    COpTkPhase tone;
    tone.SetFrequency(440.0);
    COpTkEnv1Lin<double> fade;
    fade.Setup(264600.0, 0.9, 0.0);
    fade.Trigger();
    Clock clock{6.0};
    for (bool stop = false; !stop;) {
        stop = clock.Tick();
        const double s = tone.SineStep() * fade.Next();
        out(s, s);
    }
}

// The four-pole ladder low-pass at fixed cutoff and resonance.
class Ladder {
  public:
    Ladder(double cutoff, double resonance) {
        const double f = cutoff * 4.0 / kRate;
        m_feedback = resonance * 4.0 * (1.0 - 0.15 * f * f);
        m_gain = f * f * f * f * 0.35013;
        m_decay = 1.0 - f;
    }
    double Step(double x) {
        x = (x - m_out[3] * m_feedback) * m_gain;
        for (int i = 0; i < 4; ++i) {
            const double stage = m_in[i] * 0.3 + x + m_decay * m_out[i];
            m_in[i] = x;
            m_out[i] = stage;
            x = stage;
        }
        if (!std::isfinite(m_out[3]))
            for (int i = 0; i < 4; ++i) m_in[i] = m_out[i] = 0.0;
        return m_out[3];
    }

  private:
    double m_in[4] = {}, m_out[4] = {};
    double m_feedback, m_gain, m_decay;
};

// The reverb at fixed size and decay time with its default diffusion: three allpass lines in series,
// four combs in parallel, every line 176400 samples long.
class Room {
  public:
    Room(double size, double time) {
        const double a = std::min(std::round(std::fabs(size)) + 1.0, 25200.0);
        const int allpass[3] = {2, 3, 5}, comb[4] = {2, 3, 5, 7};
        for (int i = 0; i < 3; ++i) {
            m_allpass[i].Resize(176400);
            m_allpass[i].SetWholeDelay(allpass[i] * a);
        }
        for (int i = 0; i < 4; ++i) {
            m_comb[i].Resize(176400);
            m_comb[i].SetWholeDelay(comb[i] * a);
            m_gain[i] = std::pow(10.0, -3.0 * m_comb[i].distance / std::fabs(time));
        }
    }
    double Step(double v) {
        for (COpTkDelay& line : m_allpass) {
            const double e = line.ReadWhole();
            const double w = e * 0.7 + v;
            line.Write(std::isfinite(w) ? w : 0.0);
            v = e - 0.7 * w;
        }
        double sum = 0;
        for (int i = 0; i < 4; ++i) {
            const double e = m_comb[i].ReadWhole();
            const double w = e * m_gain[i] + v;
            m_comb[i].Write(std::isfinite(w) ? w : 0.0);
            sum += w;
        }
        return sum * 0.25;
    }

  private:
    COpTkDelay m_allpass[3], m_comb[4];
    double m_gain[4];
};

// echo_room: the sine_fade tone at 0.3 into an echo (a quarter-second line whose output comes back at
// half level), the ladder low-pass at 1200 Hz and the reverb mixed in at 0.3. The line reads the
// loop's sum of the previous sample, as the cycle in the patch does.
template <class Out> void EchoRoom(Out&& out) {
    COpTkPhase tone;
    tone.SetFrequency(440.0);
    COpTkEnv1Lin<double> fade;
    fade.Setup(264600.0, 0.3, 0.0);
    fade.Trigger();
    COpTkDelay line;
    line.SetWholeDelay(11025.0);
    Ladder ladder(1200.0, 0.3);
    Room room(300.0, 66150.0);
    Clock clock{6.0};
    double loop = 0.0;
    for (bool stop = false; !stop;) {
        stop = clock.Tick();
        const double dry = tone.SineStep() * fade.Next();
        const double echo = line.ReadWhole();
        line.Write(loop);
        loop = dry + echo * 0.5;
        const double filtered = ladder.Step(loop);
        const double s = filtered + room.Step(filtered) * 0.3;
        out(s, s);
    }
}

// saw_lowpass: a 110 Hz saw at quality 4 through the resonant low-pass swept by a 0.2 Hz sine between
// 400 and 2400 Hz, times an ADSR at half level whose gate closes 4.8 s after the start.
template <class Out> void SawLowpass(Out&& out) {
    Saw saw(110.0, 4);
    COpTkPhase sweep;
    sweep.SetFrequency(0.2);
    SweptLowPass lowPass(0.3);
    Adsr adsr({0.6, 2205.0, 17640.0, 44100.0, 1.0, 4.0, 4.0});
    Clock clock{6.0};
    adsr.GateOn();
    for (uint32_t frame = 0;; ++frame) {
        const bool stop = clock.Tick();
        if (frame == 211680) adsr.GateOff();
        const double cutoff = sweep.SineStep() * 1000.0 + 1400.0;
        const double y = lowPass.Step(saw.Step(), cutoff);
        const double s = y * (adsr.Next() * 0.5);
        out(s, s);
        if (stop) break;
    }
}

// drum: the drum voice hit every 22050 samples, its base pitch walking through 50, 62, 74 and 86 Hz.
// Each hit restarts both attack-decay envelopes, the filter, the tone's phase and the noise; the
// frequency of the tone and the filter's cutoff follow the pitch envelope in every sample.
template <class Out> void Drum(Out&& out) {
    constexpr double kLength = 19845.0;
    COpTkEnv2Exp<double> pitch, amp;
    pitch.Setup(kLength, 0.01, 2.0, 8.0);
    amp.Setup(kLength, 0.005, 2.0, 3.0);
    COpTkNoise noise; // seed 40692, white
    noise.SetSmoothing(0.2);
    COpTkFltHighLow filter;
    COpTkPhase tone;
    const double m = std::clamp((-0.3 + 1) * 0.5, -1.0, 1.0); // tone-to-noise mix
    Clock clock{6.0};
    for (uint32_t frame = 0;; ++frame) {
        const bool stop = clock.Tick();
        if (frame % 22050 == 0) {
            pitch.Trigger();
            amp.Trigger();
            filter.Clear();
            tone.Reset();
            noise.Restart();
        }
        const double base = static_cast<double>(frame / 22050 % 4) * 12.0 + 50.0;
        const double w = amp.Next();
        const double z = pitch.Next();
        const double f = z * 220.0 + base;
        tone.SetFrequency(f);
        filter.Setup(false, f, 0.4);
        const double n = filter.Step(noise.Next());
        const double t = tone.SineStep();
        const double s = (t + (n - t) * m) * w * 0.8;
        out(s, s);
        if (stop) break;
    }
}

// big: an A major pad of six detuned quality-2 saws and a 55 Hz sine, mixed to two sides, each side
// through a resonant low-pass (cutoffs swept in opposite directions by one 0.15 Hz sine), both times
// one ADSR at 0.9 level whose gate closes 4.5 s after the start.
template <class Out> void Big(Out&& out) {
    constexpr double kNotes[3] = {110.0, 138.59131548843604, 164.81377845643496};
    Saw saws[6] = {Saw(kNotes[0] * 1.003, 2), Saw(kNotes[0] * 0.997, 2), Saw(kNotes[1] * 1.003, 2),
                   Saw(kNotes[1] * 0.997, 2), Saw(kNotes[2] * 1.003, 2), Saw(kNotes[2] * 0.997, 2)};
    COpTkPhase sub, sweep;
    sub.SetFrequency(55.0);
    sweep.SetFrequency(0.15);
    SweptLowPass left(0.4), right(0.4);
    Adsr adsr({0.7, 22050.0, 44100.0, 66150.0, 1.0, 3.0, 3.0});
    Clock clock{6.0};
    adsr.GateOn();
    for (uint32_t frame = 0;; ++frame) {
        const bool stop = clock.Tick();
        if (frame == 198450) adsr.GateOff();
        double s[6];
        for (int i = 0; i < 6; ++i) s[i] = saws[i].Step();
        const double b = sub.SineStep();
        // Loud and soft saws alternate between the sides; the sine sits in the middle.
        double mixLeft = 0.0, mixRight = 0.0;
        for (int i = 0; i < 6; ++i) {
            mixLeft += s[i] * (i % 2 ? 0.1 : 0.2);
            mixRight += s[i] * (i % 2 ? 0.2 : 0.1);
        }
        mixLeft += b * 0.3;
        mixRight += b * 0.3;
        const double lfo = sweep.SineStep();
        const double yLeft = left.Step(mixLeft, lfo * 700.0 + 1500.0);
        const double yRight = right.Step(mixRight, lfo * -700.0 + 1500.0);
        const double level = adsr.Next() * 0.9;
        out(yLeft * level, yRight * level);
        if (stop) break;
    }
}

// The benchmark patches: file name without ".txt", and the channels they are rendered with.
struct Patch {
    const char* name;
    int channels;
};
inline constexpr Patch kPatches[] = {{"sine_fade", 1}, {"sine_loop", 1}, {"saw_lowpass", 1}, {"drum", 1}, {"big", 2},
                                     {"echo_room", 1}};

// Renders the named patch's loop into `out`; false for an unknown name.
template <class Out> bool Render(std::string_view name, Out&& out) {
    if (name == "sine_fade" || name == "sine_loop") // the same sound, with and without a cycle
        SineFade(out);
    else if (name == "saw_lowpass")
        SawLowpass(out);
    else if (name == "drum")
        Drum(out);
    else if (name == "big")
        Big(out);
    else if (name == "echo_room")
        EchoRoom(out);
    else
        return false;
    return true;
}

} // namespace floors
