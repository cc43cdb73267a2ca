// MidiDevOut: opens the MIDI output device named by its value, for the MIDI writers connected to
// output 0.
#include "synth/kinds/OpMidi.h"

namespace {
class COpMidiDevOut final : public COp, public CMidiOutSource {
  public:
    COpMidiDevOut() : COp(0, 1) {
        AddValue(m_deviceId);
        Finish();
        m_built = true;
    }
    COp* Clone() const override { return CloneOf(*this); }

    // A failure leaves the device closed. A new operator opens nothing before it is prepared again.
    void Prepare() override {
        if (m_built) m_midi.Open(m_deviceId);
    }
    void Process() override { BeginProcess(); }

    CMidiOut& SourceMidiOut() override { return m_midi; }

  private:
    uint32_t m_deviceId = 0;
    bool m_built = false;
    CMidiOut m_midi;
};
} // namespace

QV_OP_CREATOR(MidiDevOut, COpMidiDevOut)
