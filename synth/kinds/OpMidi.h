// What the MIDI kinds share: the interfaces by which a reader or writer reaches the MIDI state of the
// device or file operator behind its input 0, and the reader's link to that state.
#pragma once

#include "synth/Op.h"
#include "synth/kinds/OpKind.h"
#include "synth/midi/MidiIn.h"

#include <cstdint>

// The source types a reader's signed value names.
inline constexpr int32_t kMidiSourceDevice = 0;
inline constexpr int32_t kMidiSourceFile = 1;

// Implemented by the operators that hold a MIDI input state (a device input, a file player).
class CMidiInSource {
  public:
    virtual ~CMidiInSource() = default;
    virtual CMidiIn& SourceMidiIn() = 0;
    virtual int32_t SourceType() const = 0;
};

// Implemented by the operator that holds a MIDI output device.
class CMidiOutSource {
  public:
    virtual ~CMidiOutSource() = default;
    virtual CMidiOut& SourceMidiOut() = 0;
};

// The input state held by `source` when it is an operator of the given source type; else null.
inline CMidiIn* FindMidiIn(COp* source, int32_t type) {
    auto* s = dynamic_cast<CMidiInSource*>(source);
    return s && s->SourceType() == type ? &s->SourceMidiIn() : nullptr;
}
inline CMidiOut* FindMidiOut(COp* source) {
    auto* s = dynamic_cast<CMidiOutSource*>(source);
    return s ? &s->SourceMidiOut() : nullptr;
}

// A reader's link to an input state. It is registered as a handler of that state, so that the link is
// dropped (Detach) when the state goes away first; otherwise it unregisters when it goes.
class CMidiInLink : public CMidiIn::CHandler {
  public:
    CMidiInLink() = default;
    CMidiInLink(const CMidiInLink&) = delete;
    CMidiInLink& operator=(const CMidiInLink&) = delete;
    ~CMidiInLink() override { Unlink(); }

    // Leaves the previous state, then registers with `midi` (once); nothing when it is the same.
    void Link(CMidiIn* midi) {
        if (midi == m_midi) return;
        Unlink();
        m_midi = midi;
        if (midi) midi->AddHandler(this);
    }
    void Unlink() {
        if (m_midi) m_midi->RemoveHandler(this);
        m_midi = nullptr;
    }
    void Detach() override { m_midi = nullptr; }
    CMidiIn* Linked() const { return m_midi; }

  private:
    CMidiIn* m_midi = nullptr;
};

// An input rounded and clamped to 0 ... hi (NaN gives 0).
inline uint8_t MidiIndex(double x, uint8_t hi) {
    const double r = OpRound(x);
    if (!(r >= 0.0)) return 0;
    return r >= hi ? hi : static_cast<uint8_t>(r);
}
