// MidiOut: while the send trigger (input 1) is above 0, sends one message of the stored type per
// (data 1, data 2) input pair to the MIDI output device operator on input 0, on the channel of input
// 2. Types: 0 note on, 1 note off, 2 key pressure, 3 controller, 4 program, 5 channel pressure,
// 6 pitch bend; program and channel pressure carry data 1 only.
#include "synth/kinds/OpMidi.h"

#include <algorithm>

namespace {
class COpMidiOut final : public COp {
  public:
    enum EInput { IN_DEVICE, IN_SEND, IN_CHANNEL, IN_FIRST_PAIR, INPUTS = IN_FIRST_PAIR + 2 };
    static constexpr uint32_t kTypes = 7;

    COpMidiOut() : COp(INPUTS, 1) {
        SetFlags(kFlagInputsVary);
        AddValue(m_type);
        Finish();
    }
    COp* Clone() const override { return CloneOf(*this); }

    // Valid only with every input connected and input 0 on an output device operator.
    void Validate() override {
        COp::Validate();
        m_out = !Invalid() && InputCount() >= IN_FIRST_PAIR ? FindMidiOut(Input(IN_DEVICE).source) : nullptr;
        m_device = Input(IN_DEVICE).source;
        if (m_out) return;
        m_invalid = true;
        std::fill(m_outputs.begin(), m_outputs.end(), 0.0);
    }
    void Process() override {
        if (!BeginProcess() || InputCount() < IN_FIRST_PAIR) return;
        if (!(In(IN_SEND) > 0.0)) return;
        const uint8_t status =
            static_cast<uint8_t>(kStatus[m_type < kTypes ? m_type : 0] | MidiIndex(In(IN_CHANNEL), 15));
        const bool twoData = m_type != 4 && m_type != 5;
        // The device as validated; a source changed since then sends nothing until validated again.
        CMidiOut* out = m_type < kTypes && Input(IN_DEVICE).source == m_device ? m_out : nullptr;
        for (uint32_t i = IN_FIRST_PAIR; i + 1 < InputCount(); i += 2) {
            const uint8_t d1 = MidiIndex(In(i), 127);
            const uint8_t d2 = MidiIndex(In(i + 1), 127);
            if (out) out->Send(status, d1, twoData ? d2 : 0);
        }
    }

  private:
    static constexpr uint8_t kStatus[kTypes] = {0x90, 0x80, 0xA0, 0xB0, 0xC0, 0xD0, 0xE0};

    uint32_t m_type = 0;
    CMidiOut* m_out = nullptr;
    const COp* m_device = nullptr;
};
} // namespace

QV_OP_CREATOR(MidiOut, COpMidiOut)
