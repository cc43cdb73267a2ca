// MidiDevIn: opens the MIDI input device named by its value and holds its input state, for the MIDI
// readers connected to output 0. Each sample it takes what the device delivered since the last one.
#include "synth/kinds/OpMidi.h"

namespace {
class COpMidiDevIn final : public COp, public CMidiInSource {
  public:
    COpMidiDevIn() : COp(0, 1) {
        AddValue(m_deviceId);
        Finish();
        m_built = true;
    }
    COp* Clone() const override { return CloneOf(*this); }

    // A failure leaves the device closed. A new operator opens nothing before it is prepared again,
    // after its id has been set.
    void Prepare() override {
        if (m_built) m_midi.Open(m_deviceId);
    }
    void Process() override {
        if (!BeginProcess()) return;
        m_midi.Drain(); // before any reader of this sample, which all run this operator first
    }

    CMidiIn& SourceMidiIn() override { return m_midi; }
    int32_t SourceType() const override { return kMidiSourceDevice; }

  private:
    uint32_t m_deviceId = 0;
    bool m_built = false;
    CMidiIn m_midi;
};
} // namespace

QV_OP_CREATOR(MidiDevIn, COpMidiDevIn)
