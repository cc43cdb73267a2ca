// MidiFileIn: plays a standard MIDI file against the sample clock into a MIDI input state, for the
// MIDI readers connected to output 0. Outputs 1 to 4 describe the file (tracks, division, length in
// ticks, its tempo in BPM), output 5 is the tick position and output 6 pulses when the file starts
// over. The optional input sets another tempo (its magnitude, in BPM; 0 returns to the file's).
#include "synth/kinds/OpFileName.h"
#include "synth/kinds/OpMidi.h"
#include "synth/midi/MidiFilePlayer.h"

#include <cmath>

namespace {
class COpMidiFileIn final : public COp, public CMidiInSource {
  public:
    enum EInput { IN_TEMPO, INPUTS };
    enum EOutput {
        OUT_PORT,
        OUT_TRACKS,
        OUT_DIVISION,
        OUT_LENGTH,
        OUT_TEMPO,
        OUT_POSITION,
        OUT_END,
        OUTPUTS
    };

    COpMidiFileIn() : COp(INPUTS, OUTPUTS) {
        SetOptional(IN_TEMPO);
        AddValue(m_nameLength);
        for (uint32_t& w : m_name) AddValue(w);
        Finish();
    }
    COp* Clone() const override { return CloneOf(*this); }

    void Prepare() override {
        m_player.Load(UnpackFileName(*this).c_str());
        m_tempo = -1.0; // a connected tempo input applies again from the next sample
        Describe();
    }
    // Keeps the description of the file; the player starts over.
    void Reset() override {
        COp::Reset();
        Describe();
        m_player.Rewind();
    }
    void Process() override {
        if (!BeginProcess()) return;
        if (Connected(IN_TEMPO) && StoreChange(m_tempo, std::fabs(In(IN_TEMPO)))) m_player.SetBpm(m_tempo);
        m_outputs[OUT_END] = m_player.Wrap() ? 1.0 : 0.0;
        m_outputs[OUT_POSITION] = m_player.TickPosition();
        m_player.Play();
    }

    CMidiIn& SourceMidiIn() override { return m_player; }
    int32_t SourceType() const override { return kMidiSourceFile; }

  private:
    void Describe() {
        m_outputs[OUT_TRACKS] = m_player.TrackCount();
        m_outputs[OUT_DIVISION] = m_player.Division();
        m_outputs[OUT_LENGTH] = m_player.LengthTicks();
        m_outputs[OUT_TEMPO] = m_player.FileBpm();
    }

    uint32_t m_nameLength = 0;
    uint32_t m_name[kFileNameWords] = {};
    double m_tempo = -1.0; // the tempo input's magnitude at its last change
    CMidiFilePlayer m_player;
};
} // namespace

QV_OP_CREATOR(MidiFileIn, COpMidiFileIn)
