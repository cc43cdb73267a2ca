// MidiIn: reads the MIDI input state of the device or file operator on input 0. Input 1 is the
// channel; every further input names a key (or controller number), whose reading by the mode goes to
// the output of the same position: 0 note flag, 1 note start (one sample per press), 2 note stop,
// 3 velocity, 4 key pressure, 5 controller value, 6 program, 7 channel pressure, 8 pitch bend.
#include "synth/kinds/OpMidi.h"

#include <algorithm>
#include <cstring>

namespace {
class COpMidiIn final : public COp, public CMidiInLink {
  public:
    enum EInput { IN_SOURCE, IN_CHANNEL, IN_FIRST_KEY, INPUTS };
    enum EMode : uint32_t {
        FLAG,
        START,
        STOP,
        VELOCITY,
        KEY_PRESSURE,
        CONTROLLER,
        PROGRAM,
        CHANNEL_PRESSURE,
        BEND
    };

    COpMidiIn() : COp(INPUTS, 1) {
        SetFlags(kFlagInputsVary | kFlagOutputsVary);
        AddValue(m_sourceType);
        AddValue(m_mode);
        Finish();
    }
    COp* Clone() const override { return CloneOf(*this); }

    void Reset() override {
        COp::Reset();
        std::memset(m_was, 0, sizeof m_was);
    }
    // Valid only with its source (and channel) connected and input 0 on an operator of the source type.
    void Validate() override {
        COp::Validate();
        CMidiIn* midi = InputCount() > IN_CHANNEL && !Invalid()
                            ? FindMidiIn(Input(IN_SOURCE).source, m_sourceType)
                            : nullptr;
        Link(midi);
        if (midi) return;
        m_sourceType = -1; // no source, a source of another kind, or a type that names none
        m_invalid = true;
        std::fill(m_outputs.begin(), m_outputs.end(), 0.0);
    }
    void Process() override {
        if (!BeginProcess() || InputCount() <= IN_CHANNEL) return;
        Pull(IN_SOURCE); // a file player advances, a device delivers
        const uint8_t ch = MidiIndex(In(IN_CHANNEL), 15);
        const uint32_t n = std::min(InputCount() - IN_FIRST_KEY, OutputCount());
        const CMidiIn* midi = Linked();
        for (uint32_t i = 0; i < n; ++i) {
            const uint8_t key = MidiIndex(In(IN_FIRST_KEY + i), 127);
            m_outputs[i] = midi ? Read(*midi, ch, key) : 0.0;
        }
        if ((m_mode == START || m_mode == STOP) && midi)
            for (uint32_t i = 0; i < n; ++i) {
                const uint8_t key = MidiIndex(In(IN_FIRST_KEY + i), 127);
                m_was[ch][key] = midi->noteOn[ch][key];
            }
    }

  private:
    double Read(const CMidiIn& midi, uint8_t ch, uint8_t key) const {
        const bool on = midi.noteOn[ch][key] != 0;
        switch (m_mode) {
        case FLAG:
            return on ? 1.0 : 0.0;
        case START:
            return on && !m_was[ch][key] ? 1.0 : 0.0;
        case STOP:
            return !on && m_was[ch][key] ? 1.0 : 0.0;
        case VELOCITY:
            return midi.velocity[ch][key];
        case KEY_PRESSURE:
            return midi.keyPressure[ch][key];
        case CONTROLLER:
            return midi.controller[ch][key];
        case PROGRAM:
            return midi.program[ch];
        case CHANNEL_PRESSURE:
            return midi.channelPressure[ch];
        case BEND:
            return midi.pitchBend[ch];
        default:
            return 0.0;
        }
    }

    int32_t m_sourceType = kMidiSourceDevice;
    uint32_t m_mode = FLAG;
    // The note flag of every channel and key at this operator's previous reading (modes 1 and 2).
    uint8_t m_was[CMidiIn::kChannels][CMidiIn::kKeys] = {};
};
} // namespace

QV_OP_CREATOR(MidiIn, COpMidiIn)
