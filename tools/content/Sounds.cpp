// Every sound of the game, made with our synthesizer. Patches that the game's start-up renders
// (audio/es_mono/*.txt, audio/es_stereo/*.txt) are written as text; the other sounds are patches
// rendered here and written as WAV or as Ogg Vorbis (fixed stream serial numbers, so the bytes never
// vary).
#include "Content.h"

#include "synth/Op.h"
#include "synth/OpMan.h"
#include "synth/Precalc.h"

#include <vorbis/vorbisenc.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>

namespace content {

namespace {

constexpr double kRate = 44100;

// An output port of an operator of the patch being built.
struct S {
    int node = -1;
    int out = 0;
};

// Builds a patch from operators made by the synthesizer's own registry, so that ports, flag words
// and value lists are always those of the kinds, and writes it in the patch text format. The first
// two records are the left and right outputs; a system operator stops the patch after `frames`.
class Patch {
  public:
    Patch() {
        left = Add("Nop", "left").node;
        right = Add("Nop", "right").node;
        sys = Add("Sys", "sys").node;
        counter = Add("Accum", "frame").node; // counts 0, 1, 2, ... one per frame
    }

    S Add(const char* kind, const char* label) {
        COp* op = OpMan().Create(kind);
        if (!op) throw std::runtime_error(std::string("no operator kind ") + kind);
        nodes.push_back({std::unique_ptr<COp>(op), kind, label, {}});
        return {static_cast<int>(nodes.size()) - 1, 0};
    }
    COp& Op(S s) { return *nodes[static_cast<size_t>(s.node)].op; }
    void Connect(S to, uint32_t input, S from) {
        Input& in = Ins(to.node, input);
        in.source = from.node;
        in.output = from.out;
    }

    S Val(double v) {
        S s = Add("Value", "value");
        Op(s).SetOutput(0, v);
        return s;
    }
    S Two(const char* kind, S a, S b) {
        S s = Add(kind, kind);
        Connect(s, 0, a);
        Connect(s, 1, b);
        return s;
    }
    S Mul(S a, S b) { return Two("Mul", a, b); }
    S Mul(S a, double b) { return Mul(a, Val(b)); }
    S AddS(S a, S b) { return Two("Add", a, b); }
    S AddS(S a, double b) { return AddS(a, Val(b)); }
    S Mad(S a, double b, double c) {
        S s = Add("MAD", "mad");
        Connect(s, 0, a);
        Connect(s, 1, Val(b));
        Connect(s, 2, Val(c));
        return s;
    }
    S Sum(std::initializer_list<S> parts) {
        S acc{};
        for (S p : parts) acc = acc.node < 0 ? p : AddS(acc, p);
        return acc;
    }
    S Start() { return {sys, 2}; }
    S Frame() { return {counter, 0}; }
    // 1 in the frame `k` frames after the start (k = 0: the first frame).
    S At(double seconds) {
        S s = Two("Cmp", Frame(), Val(std::floor(seconds * kRate)));
        Op(s).UnsignedValue(0) = 4; // equal
        return s;
    }

    S Sin(S freq) {
        S s = Add("OscSin", "sin");
        Connect(s, 0, freq);
        return s;
    }
    S Sin(double f) { return Sin(Val(f)); }
    // Band-limited saw, triangle or pulse at the given anti-aliasing quality.
    S Osc(const char* kind, S freq, unsigned quality) {
        S s = Add(kind, kind);
        Connect(s, 0, freq);
        COp& op = Op(s);
        op.UnsignedValue(op.UnsignedValueCount() - 1) = quality; // the quality index is the last one
        return s;
    }
    S Saw(double f, unsigned q = 1) { return Osc("OscSaw", Val(f), q); }
    S Saw(S f, unsigned q = 1) { return Osc("OscSaw", f, q); }
    S Pls(S f, unsigned q = 1) { return Osc("OscPls", f, q); }
    S Tri(S f, unsigned q = 1) { return Osc("OscTri", f, q); }

    // Resonant two-pole filter; resonance 0 (none) to just under 1.
    S Filter(S sig, S cutoff, double resonance, bool highPass) {
        S s = Add("FltHighLow", "filter");
        Connect(s, 0, sig);
        Connect(s, 1, cutoff);
        Connect(s, 2, Val(resonance));
        Op(s).UnsignedValue(0) = highPass ? 1 : 0;
        return s;
    }
    S Lp(S sig, double cutoff, double res = 0.3) { return Filter(sig, Val(cutoff), res, false); }
    S Lp(S sig, S cutoff, double res = 0.3) { return Filter(sig, cutoff, res, false); }
    S Hp(S sig, double cutoff, double res = 0.2) { return Filter(sig, Val(cutoff), res, true); }

    // Four-pole ladder low-pass: darker and smoother than the two-pole one; resonance 0 to about 1.
    S Moog(S sig, S cutoff, double resonance) {
        S s = Add("FltMoog", "ladder");
        Connect(s, 0, sig);
        Connect(s, 1, cutoff);
        Connect(s, 2, Val(resonance));
        return s;
    }
    S Moog(S sig, double cutoff, double resonance) { return Moog(sig, Val(cutoff), resonance); }
    // A band of `octaves` around `freq` (biquad band-pass).
    S Band(S sig, double freq, double octaves) {
        S s = Add("FltBiquad", "band");
        Connect(s, 0, sig);
        Connect(s, 1, Val(freq));
        Connect(s, 2, Val(octaves));
        Connect(s, 3, Val(0));
        Op(s).UnsignedValue(0) = 2;
        return s;
    }
    // Soft saturation: hardness 1 is nearly clean, larger values fold the peaks down harder.
    S Crunch(S sig, double hardness) { return Two("Distort", sig, Val(hardness)); }
    // The signal and its repeats every `seconds`, each `feedback` times the one before: a delay line
    // fed from its own output through a cycle. `wet` scales the repeats against the dry signal.
    S Echo(S sig, double seconds, double feedback, double wet) {
        S loop = Add("Add", "echo loop");
        S line = Two("Delay", loop, Val(std::round(seconds * kRate)));
        Connect(loop, 0, sig);
        Connect(loop, 1, Mul(line, feedback));
        return AddS(sig, Mul(line, wet));
    }
    // A room: `size` sets the spacing of its reflections (in samples, about 40 to 2000), `seconds` how
    // long the tail takes to fall by 60 dB. `wet` scales the reverberation against the dry signal.
    S Room(S sig, double size, double seconds, double wet) {
        S r = Add("Reverb", "room");
        Connect(r, 0, sig);
        Connect(r, 1, Val(size));
        Connect(r, 2, Val(seconds * kRate));
        return AddS(sig, Mul(r, wet));
    }

    // Up from 0 to 1 and back to 0 over `seconds`, the peak at `peak` (0..1), exponential curves.
    S Env(S trig, double seconds, double peak, double attack, double decay) {
        S s = Add("Env2Exp", "env");
        Connect(s, 0, trig);
        Connect(s, 1, Val(seconds * kRate));
        Connect(s, 2, Val(peak));
        Connect(s, 3, Val(attack));
        Connect(s, 4, Val(decay));
        return s;
    }
    // Sine-shaped rise and fall: a soft swell.
    S Swell(S trig, double seconds, double peak) {
        S s = Add("Env2Sin", "swell");
        Connect(s, 0, trig);
        Connect(s, 1, Val(seconds * kRate));
        Connect(s, 2, Val(peak));
        Connect(s, 3, Val(1));
        Connect(s, 4, Val(1));
        return s;
    }
    // From `from` to `to` over `seconds`, then holding `to`.
    S Glide(S trig, double seconds, double from, double to, double curvature) {
        S s = Add("Env1Exp", "glide");
        Connect(s, 0, trig);
        Connect(s, 1, Val(seconds * kRate));
        Connect(s, 2, Val(from));
        Connect(s, 3, Val(to));
        Connect(s, 4, Val(curvature));
        return s;
    }
    // White noise in -1..1 from a multiplicative congruential generator run in exact doubles.
    S Noise(double seed) {
        S a = Add("Add", "noise seed");
        S m = Mul(a, 16807.0);
        S f = Two("MathFmod", m, Val(2147483647.0));
        Connect(a, 0, f);
        Connect(a, 1, Mul(Start(), seed));
        return Mad(f, 2.0 / 2147483647.0, -1.0);
    }
    // Sine low-frequency oscillation between lo and hi with `cycles` per `seconds`.
    S Lfo(double cycles, double seconds, double lo, double hi, double phase = 0) {
        S s = Add("OscSin", "lfo");
        Connect(s, 0, Val(cycles / seconds));
        if (phase != 0) Connect(s, 1, Val(phase));
        return Mad(s, (hi - lo) / 2, (hi + lo) / 2);
    }
    // The percussion voice: tone (mix -1) to noise (mix +1), pitch falling from freq + depth to freq.
    S Drum(S trig, double seconds, double mix, double freq, double depth, double resonance, double ampPeak,
           double ampDecay, double pitchDecay, double seed) {
        S s = Add("PercDrum", "drum");
        const double in[15] = {0, seconds * kRate, mix, seed, 0.2, freq, depth, resonance, 0.0, 1.0, pitchDecay,
                               ampPeak, 1.0, ampDecay, 0};
        Connect(s, 0, trig);
        for (uint32_t i = 1; i < 14; ++i) Connect(s, i, Val(in[i]));
        return s;
    }

    // Finishes the patch: both outputs, and the stop after `frames` frames.
    std::string Text(S l, S r, double seconds) {
        const double frames = std::floor(seconds * kRate);
        S stop = Two("Cmp", Frame(), Val(frames - 1));
        Op(stop).UnsignedValue(0) = 1; // at or above
        Connect({sys, 0}, 1, stop);
        // The outputs read the system operator's constant 0 (output 6) so that it runs every frame.
        Connect({left, 0}, 0, AddS(l, S{sys, 6}));
        Connect({right, 0}, 0, AddS(r, S{sys, 6}));
        std::string out;
        for (size_t i = 0; i < nodes.size(); ++i) {
            Node& n = nodes[i];
            COp& op = *n.op;
            char buf[64];
            out += std::to_string(i) + ":COp" + n.kind + ":" + n.label + ":";
            std::snprintf(buf, sizeof buf, "%x:%x:%x:", Id(static_cast<int>(i)), op.Flags(), op.InputCount());
            out += buf;
            for (uint32_t k = 0; k < op.InputCount(); ++k) {
                const Input in = k < n.inputs.size() ? n.inputs[k] : Input{};
                std::snprintf(buf, sizeof buf, "%x:%x:%x:", in.source >= 0 ? Id(in.source) : 0u,
                              static_cast<unsigned>(in.output), op.Input(k).flags);
                out += buf;
            }
            std::snprintf(buf, sizeof buf, "%x:", op.OutputCount());
            out += buf;
            // Outputs are restored on loading and cleared by every restart, except a constant's: only
            // constants keep theirs (the system operator's random number would vary from run to run).
            for (uint32_t k = 0; k < op.OutputCount(); ++k) out += Real(n.kind == "Value" ? op.Output(k) : 0.0) + ":";
            std::snprintf(buf, sizeof buf, "%x:", op.IntValueCount());
            out += buf;
            for (uint32_t k = 0; k < op.IntValueCount(); ++k) out += std::to_string(op.IntValue(k)) + ":";
            std::snprintf(buf, sizeof buf, "%x:", op.UnsignedValueCount());
            out += buf;
            for (uint32_t k = 0; k < op.UnsignedValueCount(); ++k) out += std::to_string(op.UnsignedValue(k)) + ":";
            std::snprintf(buf, sizeof buf, "%x:", op.DoubleValueCount());
            out += buf;
            for (uint32_t k = 0; k < op.DoubleValueCount(); ++k) out += Real(op.DoubleValue(k)) + ":";
            out += "\n";
        }
        return out;
    }

  private:
    struct Input {
        int source = -1;
        int output = 0;
    };
    struct Node {
        std::unique_ptr<COp> op;
        std::string kind, label;
        std::vector<Input> inputs;
    };
    Input& Ins(int node, uint32_t input) {
        Node& n = nodes[static_cast<size_t>(node)];
        if (input >= n.op->InputCount()) throw std::runtime_error("no input " + std::to_string(input) + " on " + n.kind);
        if (n.inputs.size() < n.op->InputCount()) n.inputs.resize(n.op->InputCount());
        return n.inputs[input];
    }
    static unsigned Id(int node) { return static_cast<unsigned>(node) + 1; }
    static std::string Real(double v) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.17g", v);
        return buf;
    }

    std::vector<Node> nodes;
    int left = 0, right = 1, sys = 2, counter = 3;
};

// ---------------------------------------------------------------------------------------------------
// The patches.

// A bell tone: a sine with a quieter partial, struck at `at`.
S Bell(Patch& p, double at, double f, double seconds) {
    S env = p.Env(p.At(at), seconds, 0.004, 1, 5);
    return p.Mul(p.AddS(p.Sin(f), p.Mul(p.Sin(f * 2.76), 0.25)), env);
}

std::string Key() {
    Patch p;
    S s = p.Mul(p.Sum({Bell(p, 0.0, 1318.5, 0.5), Bell(p, 0.09, 1975.5, 0.55)}), 0.3);
    s = p.Echo(s, 0.11, 0.45, 0.45);
    return p.Text(s, s, 1.1);
}

std::string FlightNoise() {
    Patch p;
    S n = p.Noise(9001);
    S rumble = p.Mul(p.Lp(n, 420, 0.5), 0.55);
    S air = p.Mul(p.Lp(p.Hp(n, 1200), 3000, 0.1), 0.05);
    S hum = p.Mul(p.Lp(p.Saw(55), 300, 0.2), 0.12); // 110 whole cycles per loop
    S s = p.Sum({rumble, air, hum});
    return p.Text(s, s, 2.0);
}

// A brass-like note: pulse and sine an octave up, through a low-pass, struck at `at`.
S Horn(Patch& p, double at, double f, double seconds) {
    S trig = p.At(at);
    S tone = p.AddS(p.Mul(p.Pls(p.Val(f), 2), 0.6), p.Mul(p.Sin(f * 2), 0.4));
    S env = p.Env(trig, seconds, 0.03, 2, 3);
    return p.Mul(p.Lp(tone, p.Mad(env, 2600, 600), 0.2), env);
}

std::string Win() {
    Patch p;
    S s = p.Sum({Horn(p, 0.0, 523.25, 0.3), Horn(p, 0.12, 659.26, 0.3), Horn(p, 0.24, 783.99, 0.3),
                 Horn(p, 0.36, 1046.5, 0.85), Horn(p, 0.36, 523.25, 0.85)});
    s = p.Room(p.Mul(s, 0.2), 600, 1.2, 0.3);
    return p.Text(s, s, 1.9);
}

std::string Lazer() {
    Patch p;
    S f = p.Glide(p.Start(), 0.18, 2400, 320, 4);
    S tone = p.AddS(p.Sin(f), p.Mul(p.Pls(f, 1), 0.25));
    S s = p.Mul(p.Crunch(tone, 1.6), p.Mul(p.Env(p.Start(), 0.22, 0.02, 1, 4), 0.5));
    s = p.Echo(s, 0.055, 0.35, 0.4);
    return p.Text(s, s, 0.45);
}

std::string Beamer() {
    Patch p;
    S f = p.Mad(p.Lfo(30, 1, -6, 6), 1, 220);
    S buzz = p.AddS(p.Saw(f, 1), p.Saw(p.AddS(f, 1.3), 1));
    S cut = p.Glide(p.Start(), 0.4, 5000, 500, 3);
    S s = p.Mul(p.Lp(buzz, cut, 0.6), p.Mul(p.Swell(p.Start(), 0.45, 0.08), 0.2));
    S shine = p.Mul(p.Sin(p.Mad(p.Lfo(12, 1, -20, 20), 1, 1760)), p.Mul(p.Env(p.Start(), 0.4, 0.05, 1, 3), 0.08));
    s = p.Room(p.AddS(s, shine), 150, 0.5, 0.25);
    return p.Text(s, s, 0.7);
}

std::string Rocket() {
    Patch p;
    S n = p.Noise(4242);
    S hiss = p.Mul(p.Lp(n, p.Glide(p.Start(), 0.6, 3500, 300, 3), 0.4), p.Env(p.Start(), 0.7, 0.06, 1, 3));
    S thump = p.Drum(p.Start(), 0.35, -0.6, 55, 90, 0.3, 0.01, 4, 6, 17);
    S s = p.Room(p.AddS(p.Mul(hiss, 0.5), p.Mul(thump, 0.5)), 400, 0.8, 0.3);
    return p.Text(s, s, 1.1);
}

std::string RocketFly() {
    Patch p;
    S n = p.Noise(777);
    S s = p.AddS(p.Mul(p.Lp(n, 900, 0.6), 0.35), p.Mul(p.Lp(p.Saw(70), 400, 0.2), 0.1)); // 70 cycles per loop
    return p.Text(s, s, 1.0);
}

std::string Hit() {
    Patch p;
    S s = p.Mul(p.Moog(p.Drum(p.Start(), 0.22, 0.3, 160, 260, 0.5, 0.005, 5, 6, 31), 1800, 0.3), 1.6);
    s = p.Room(s, 200, 0.4, 0.3);
    return p.Text(s, s, 0.5);
}

std::string Blast() {
    Patch p;
    S n = p.Noise(555);
    S rumble = p.Mul(p.Lp(n, p.Glide(p.Start(), 0.8, 2500, 120, 4), 0.3), p.Env(p.Start(), 0.9, 0.01, 1, 3));
    S boom = p.Drum(p.Start(), 0.6, -0.5, 42, 80, 0.2, 0.005, 3, 5, 9);
    S s = p.AddS(p.Mul(p.Crunch(rumble, 2.5), 0.5), p.Mul(boom, 0.5));
    s = p.Room(s, 900, 1.6, 0.45);
    return p.Text(s, s, 1.8);
}

std::string Ammo() {
    Patch p;
    auto blip = [&](double at, double f) {
        return p.Mul(p.AddS(p.Sin(f), p.Mul(p.Pls(p.Val(f), 1), 0.15)), p.Env(p.At(at), 0.12, 0.05, 1, 3));
    };
    S s = p.Mul(p.AddS(blip(0.0, 880), blip(0.09, 1320)), 0.32);
    s = p.Echo(s, 0.09, 0.4, 0.5);
    return p.Text(s, s, 0.6);
}

// Hangar: a low machine drone, slowly opening and closing, air in the vents, a soft pulse. Every
// periodic part fits a whole number of cycles into the 6 s loop.
std::string AmbHangar() {
    Patch p;
    const double loop = 6.0;
    auto side = [&](double partial, double phase, double seed) {
        S drone = p.AddS(p.Saw(55, 1), p.Mul(p.Saw(partial, 1), 0.6));
        S cut = p.Lfo(1, loop, 160, 420, phase);
        S body = p.Mul(p.Lp(drone, cut, 0.55), 0.2);
        S air = p.Mul(p.Lp(p.Hp(p.Noise(seed), 300), 1400, 0.2), 0.05);
        S pulse = p.Mul(p.Sin(110), p.Mul(p.Lfo(3, loop, 0, 0.05, phase), p.Lfo(3, loop, 0, 1, phase)));
        S whine = p.Mul(p.Sin(880), p.Lfo(1, loop, 0, 0.012, phase + 0.5));
        return p.Sum({body, air, pulse, whine});
    };
    S l = side(82.5, 0.0, 101), r = side(110.5, 0.25, 202);
    return p.Text(l, r, loop);
}

// Canyon: wind through the rock, its whistle rising and falling, and a deep hum under it.
std::string AmbCanyon() {
    Patch p;
    const double loop = 8.0;
    auto side = [&](double phase, double seed) {
        S n = p.Noise(seed);
        S whistle = p.Mul(p.Lp(n, p.Lfo(2, loop, 220, 700, phase), 0.88), p.Lfo(1, loop, 0.06, 0.2, phase + 0.3));
        S gust = p.Mul(p.Lp(n, 260, 0.3), p.Lfo(3, loop, 0.15, 0.4, phase + 0.6));
        S hum = p.Mul(p.AddS(p.Sin(41.25), p.Mul(p.Sin(61.875), 0.5)), 0.07);
        return p.Sum({p.Echo(whistle, 0.35 + phase * 0.1, 0.45, 0.35), gust, hum});
    };
    return p.Text(side(0.0, 303), side(0.37, 404), loop);
}

// Station: the reactor's slow throb under a mains hum, the air recyclers breathing in long swells,
// and now and then a far metallic ping through the hull, at another moment on each side. Every
// periodic part fits whole cycles into the 8 s loop, and the pings die away before it ends.
std::string AmbStation() {
    Patch p;
    const double loop = 8.0;
    auto side = [&](double phase, double seed, double ping) {
        S hum = p.Mul(p.Lp(p.AddS(p.Saw(48, 1), p.Mul(p.Saw(96, 1), 0.4)), 240, 0.3), 0.12);
        S throb = p.Mul(p.Sin(36), p.Lfo(4, loop, 0.0, 0.22, phase));
        S breath = p.Lp(p.Hp(p.Noise(seed), 200), p.Lfo(1, loop, 500, 1500, phase), 0.3);
        S air = p.Mul(breath, p.Lfo(2, loop, 0.02, 0.08, phase + 0.4));
        S pings = p.Mul(p.AddS(Bell(p, ping, 1244.5, 1.4), Bell(p, ping + 2.9, 933.0, 1.6)), 0.06);
        pings = p.Room(pings, 1500, 2.5, 0.6);
        return p.Sum({hum, throb, air, pings});
    };
    return p.Text(side(0.0, 505, 1.3), side(0.3, 606, 2.7), loop);
}

// Arena: a slow double drum beat like a heart, a low minor chord that swells and fades as if sung
// by a crowd far off, wind over the open top and thunder rolling in late in the loop. The notes and
// the swell fit whole cycles into the 8 s loop; the drum strikes every 2 s.
std::string AmbArena() {
    Patch p;
    const double loop = 8.0;
    auto side = [&](double phase, double seed, double thunderGain) {
        S drums{};
        for (double beat = 0; beat < loop; beat += 2)
            for (double at : {beat, beat + 0.32}) {
                S d = p.Drum(p.At(at), 0.7, -0.7, 48, 55, 0.25, 0.004, 3, 5, seed + at);
                drums = drums.node < 0 ? d : p.AddS(drums, d);
            }
        S chord = p.Sum({p.Saw(110, 1), p.Mul(p.Saw(130.75, 1), 0.8), p.Mul(p.Saw(164.75, 1), 0.7), p.Mul(p.Saw(55.125, 1), 0.6)});
        S crowd = p.Mul(p.Lp(chord, p.Lfo(1, loop, 250, 700, phase), 0.6), p.Lfo(1, loop, 0.015, 0.07, phase));
        S n = p.Noise(seed);
        S wind = p.Mul(p.Lp(n, p.Lfo(2, loop, 300, 900, phase + 0.4), 0.8), p.Lfo(2, loop, 0.03, 0.1, phase + 0.2));
        S thunder = p.Mul(p.Lp(n, p.Glide(p.At(4.6), 3.0, 600, 70, 3), 0.3), p.Env(p.At(4.6), 3.2, 0.03, 1, 2.5));
        return p.Sum({p.Room(p.Mul(drums, 0.5), 800, 1.0, 0.3), crowd, wind,
                      p.Room(p.Mul(thunder, thunderGain), 2000, 2.2, 0.5)});
    };
    return p.Text(side(0.0, 505, 0.55), side(0.3, 606, 0.35), loop);
}

// Enemies: a falling laser bolt lower and slower than the player's, a whine that rises while an
// enemy winds up to fire, a metallic clank when one is hit and a long crumbling blast when it dies.
std::string EnemyShot() {
    Patch p;
    S f = p.Glide(p.Start(), 0.3, 900, 140, 3);
    S tone = p.AddS(p.Mul(p.Saw(f, 1), 0.5), p.Mul(p.Pls(p.Mad(f, 0.5, 0), 1), 0.3));
    S s = p.Mul(p.Moog(tone, 2200, 0.5), p.Mul(p.Env(p.Start(), 0.32, 0.01, 1, 3), 1.1));
    s = p.Echo(s, 0.07, 0.3, 0.3);
    return p.Text(s, s, 0.55);
}

std::string EnemyCharge() {
    Patch p;
    S f = p.Glide(p.Start(), 0.7, 180, 1400, -2);
    S wobble = p.Lfo(14, 1, 0.6, 1.0);
    S tone = p.Mul(p.AddS(p.Sin(f), p.Mul(p.Tri(p.Mad(f, 1.5, 0), 1), 0.35)), wobble);
    S s = p.Mul(tone, p.Mul(p.Swell(p.Start(), 0.75, 0.85), 0.32));
    return p.Text(s, s, 0.76);
}

std::string EnemyHit() {
    Patch p;
    S clank = p.Drum(p.Start(), 0.18, 0.0, 520, 380, 0.8, 0.003, 5, 7, 61);
    S ring = p.Mul(p.AddS(p.Sin(1730), p.Mul(p.Sin(2615), 0.6)), p.Env(p.Start(), 0.25, 0.005, 1, 6));
    S body = p.Band(clank, 1700, 1.2);
    S s = p.Sum({p.Mul(clank, 0.45), p.Mul(body, 0.5), p.Mul(ring, 0.22)});
    s = p.Room(s, 250, 0.5, 0.3);
    return p.Text(s, s, 0.6);
}

std::string EnemyDie() {
    Patch p;
    S n = p.Noise(8080);
    S roar = p.Mul(p.Lp(n, p.Glide(p.Start(), 1.2, 4000, 90, 3), 0.35), p.Env(p.Start(), 1.3, 0.01, 1, 2.5));
    S boom = p.Drum(p.Start(), 0.8, -0.4, 38, 110, 0.25, 0.004, 3, 5, 13);
    S fall = p.Mul(p.Sin(p.Glide(p.Start(), 0.9, 700, 60, 2)), p.Env(p.Start(), 0.9, 0.02, 1, 3));
    S crackle = p.Mul(p.Hp(n, 2500), p.Mul(p.Env(p.At(0.25), 0.6, 0.05, 1, 4), 0.25));
    S s = p.Sum({p.Mul(p.Crunch(roar, 2), 0.5), p.Mul(boom, 0.5), p.Mul(fall, 0.2), crackle});
    s = p.Room(s, 1200, 2.0, 0.4);
    return p.Text(s, s, 2.2);
}

// Sounds rendered here.
std::string Kick() {
    Patch p;
    S s = p.Mul(p.Drum(p.Start(), 0.35, -0.75, 48, 140, 0.2, 0.004, 4, 7, 5), 0.8);
    return p.Text(s, s, 0.36);
}

std::string Pickup() {
    Patch p;
    auto voice = [&](double at, double from, double to) {
        S f = p.Glide(p.At(at), 0.3, from, to, -2);
        return p.Mul(p.AddS(p.Sin(f), p.Mul(p.Tri(f, 1), 0.3)), p.Env(p.At(at), 0.4, 0.08, 1, 3));
    };
    S s = p.Mul(p.AddS(voice(0.0, 400, 1200), voice(0.1, 600, 1800)), 0.3);
    return p.Text(s, s, 0.52);
}

std::string Knock() {
    Patch p;
    S s = p.Mul(p.Drum(p.Start(), 0.07, 0.1, 900, 500, 0.6, 0.01, 4, 6, 77), 0.7);
    return p.Text(s, s, 0.08);
}

std::string Claves() {
    Patch p;
    S env = p.Env(p.Start(), 0.16, 0.004, 1, 6);
    S s = p.Mul(p.AddS(p.Sin(2500), p.Mul(p.Sin(6750), 0.15)), p.Mul(env, 0.6));
    return p.Text(s, s, 0.17);
}

std::string Tom() {
    Patch p;
    S s = p.Mul(p.Drum(p.Start(), 0.45, -0.8, 115, 70, 0.2, 0.004, 3, 5, 3), 0.7);
    return p.Text(s, s, 0.46);
}

// "bab": a buzzing voice whose mouth opens and closes twice.
std::string Bab() {
    Patch p;
    S buzz = p.AddS(p.Pls(p.Val(140), 1), p.Mul(p.Saw(140.5, 1), 0.5));
    auto syllable = [&](double at, double seconds) { return p.Swell(p.At(at), seconds, 0.4); };
    S open = p.AddS(syllable(0.0, 0.2), syllable(0.22, 0.16));
    S s = p.Mul(p.Lp(buzz, p.Mad(open, 1300, 250), 0.5), p.Mul(open, 0.45));
    return p.Text(s, s, 0.4);
}

// ---------------------------------------------------------------------------------------------------
// Rendering and encoding.

std::vector<short> Render(const std::string& text) {
    if (!LoadPatch(text)) throw std::runtime_error("a patch of ours does not load");
    RestartPatch();
    std::vector<short> pcm;
    for (;;) {
        double l = 0, r = 0;
        const bool stop = StepPatch(l, r);
        pcm.push_back(PrecalcSample(l));
        if (stop) break;
        if (pcm.size() > 10 * 44100) throw std::runtime_error("a patch of ours does not stop");
    }
    return pcm;
}

void Le(std::string& out, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

std::string Wav(const std::vector<short>& pcm) {
    const uint32_t data = static_cast<uint32_t>(pcm.size() * 2);
    std::string out = "RIFF";
    Le(out, 36 + data, 4);
    out += "WAVEfmt ";
    Le(out, 16, 4);
    Le(out, 1, 2);       // PCM
    Le(out, 1, 2);       // mono
    Le(out, 44100, 4);   // rate
    Le(out, 88200, 4);   // bytes per second
    Le(out, 2, 2);       // block align
    Le(out, 16, 2);      // bits
    out += "data";
    Le(out, data, 4);
    for (short s : pcm) Le(out, static_cast<uint16_t>(s), 2);
    return out;
}

std::string Ogg(const std::vector<short>& pcm, int serial) {
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, 1, 44100, 0.3f) != 0) throw std::runtime_error("vorbis: no encoder");
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_comment_add_tag(&vc, "ENCODER", "qvcontent");
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, serial);
    std::string out;
    ogg_page og;
    ogg_packet op;
    auto flush = [&](bool force) {
        while (force ? ogg_stream_flush(&os, &og) : ogg_stream_pageout(&os, &og)) {
            out.append(reinterpret_cast<const char*>(og.header), static_cast<size_t>(og.header_len));
            out.append(reinterpret_cast<const char*>(og.body), static_cast<size_t>(og.body_len));
        }
    };
    ogg_packet header, comments, codebooks;
    vorbis_analysis_headerout(&vd, &vc, &header, &comments, &codebooks);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &comments);
    ogg_stream_packetin(&os, &codebooks);
    flush(true);
    size_t at = 0;
    bool eos = false;
    while (!eos) {
        const size_t n = std::min<size_t>(1024, pcm.size() - at);
        if (n == 0) {
            vorbis_analysis_wrote(&vd, 0);
        } else {
            float** buffer = vorbis_analysis_buffer(&vd, static_cast<int>(n));
            for (size_t i = 0; i < n; ++i) buffer[0][i] = pcm[at + i] / 32768.0f;
            vorbis_analysis_wrote(&vd, static_cast<int>(n));
            at += n;
        }
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            while (vorbis_bitrate_flushpacket(&vd, &op)) {
                ogg_stream_packetin(&os, &op);
                flush(false);
                if (ogg_page_eos(&og)) eos = true;
            }
        }
        if (n == 0) {
            flush(true);
            eos = true;
        }
    }
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return out;
}

// Mine: the deep rumble of the rock, a reactor hum beating slowly against itself, the stamps of the
// crusher hall thumping twice a second, steam hissing in swells. The loop holds 8 s: every periodic
// part fits it a whole number of times.
std::string AmbMine() {
    Patch p;
    const double loop = 8.0;
    auto side = [&](double hum, double phase, double seed) {
        S n = p.Noise(seed);
        S rumble = p.Mul(p.Lp(n, 120, 0.5), p.Lfo(2, loop, 0.3, 0.5, phase));
        S reactor = p.Mul(p.AddS(p.Sin(hum), p.Mul(p.Sin(hum * 2), 0.35)), 0.06);
        S stamps = p.Room(p.Mul(p.Lp(p.Saw(2, 1), 140, 0.7), 0.08), 600, 1.2, 0.5);
        S steam = p.Mul(p.Hp(n, 2500), p.Lfo(3, loop, 0, 0.04, phase + 0.5));
        return p.Sum({rumble, reactor, stamps, steam});
    };
    return p.Text(side(60, 0.0, 505), side(60.125, 0.3, 606), loop);
}

} // namespace

void MakeSounds(FileStore& fs) {
    // Rendered by the game at start-up.
    fs.Put("audio/es_mono/key_00b.txt", Key());
    fs.Put("audio/es_mono/noise_colored_00b.txt", FlightNoise());
    fs.Put("audio/es_mono/win_00a.txt", Win());
    fs.Put("audio/es_mono/lazer_00a.txt", Lazer());
    fs.Put("audio/es_mono/beamer_00a.txt", Beamer());
    fs.Put("audio/es_mono/rocket_00a.txt", Rocket());
    fs.Put("audio/es_mono/rocket_fly_00a.txt", RocketFly());
    fs.Put("audio/es_mono/hit_00a.txt", Hit());
    fs.Put("audio/es_mono/blast_00a.txt", Blast());
    fs.Put("audio/es_mono/ammo_00a.txt", Ammo());
    fs.Put("audio/es_mono/enemy_shot_00a.txt", EnemyShot());
    fs.Put("audio/es_mono/enemy_charge_00a.txt", EnemyCharge());
    fs.Put("audio/es_mono/enemy_hit_00a.txt", EnemyHit());
    fs.Put("audio/es_mono/enemy_die_00a.txt", EnemyDie());
    fs.Put("audio/es_stereo/amb_hangar_00a.txt", AmbHangar());
    fs.Put("audio/es_stereo/amb_canyon_00a.txt", AmbCanyon());
    fs.Put("audio/es_stereo/amb_mine_00a.txt", AmbMine());
    fs.Put("audio/es_stereo/amb_station_00a.txt", AmbStation());
    fs.Put("audio/es_stereo/amb_arena_00a.txt", AmbArena());
    // Rendered here.
    fs.Put("audio/SPDKick005b.wav", Wav(Render(Kick())));
    fs.Put("audio/ur_00c.wav", Wav(Render(Pickup())));
    fs.Put("audio/tac_00a.ogg", Ogg(Render(Knock()), 0x71760001));
    fs.Put("audio/bab.ogg", Ogg(Render(Bab()), 0x71760002));
    fs.Put("audio/sample/Claves_conv_00a.ogg", Ogg(Render(Claves()), 0x71760003));
    fs.Put("audio/sample/Tom_5_conv_00a.ogg", Ogg(Render(Tom()), 0x71760004));
}

} // namespace content
