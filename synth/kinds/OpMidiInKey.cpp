// MidiInKey: hands the notes of one channel of the MIDI input state on input 0 to voices. Output 0 is
// the voice count, output 1 the number of held notes, then per voice: start pulse, stop pulse, key,
// velocity. A note takes the free voice assigned longest ago; with none free it takes the playing voice
// assigned longest ago. A pulse lasts two samples: the one in which its event arrived and the next
// (it is cleared once the event is older than the previous sample).
#include "synth/kinds/OpMidi.h"

#include <algorithm>
#include <vector>

namespace {
class COpMidiInKey final : public COp, public CMidiInLink {
  public:
    enum EInput { IN_SOURCE, IN_CHANNEL, INPUTS };
    static constexpr uint32_t OUT_VOICES = 0, OUT_HELD = 1, OUT_FIRST_VOICE = 2;
    // Per voice, from OUT_FIRST_VOICE + V_OUTPUTS * voice.
    static constexpr uint32_t V_START = 0, V_STOP = 1, V_KEY = 2, V_VELOCITY = 3, V_OUTPUTS = 4;

    COpMidiInKey() : COp(INPUTS, OUT_FIRST_VOICE + V_OUTPUTS) {
        SetFlags(kFlagOutputsVary);
        AddValue(m_sourceType);
        Finish();
    }
    COp* Clone() const override { return CloneOf(*this); }

    void Prepare() override {
        const uint32_t v = (OutputCount() - std::min<uint32_t>(OutputCount(), OUT_FIRST_VOICE)) / V_OUTPUTS;
        if (m_voices.size() != v) m_voices.assign(v, CVoice{});
        ShowVoiceCount();
    }
    void Reset() override {
        COp::Reset();
        for (CVoice& v : m_voices) v = CVoice{};
        m_held = 0;
        ShowVoiceCount();
        m_channel = MidiIndex(Peek(IN_CHANNEL), 15);
    }
    // Valid only with both inputs connected, room for the counts, and input 0 on an operator of the
    // source type; it then listens to that operator's input state (and no other).
    void Validate() override {
        COp::Validate();
        CMidiIn* midi = !Invalid() && OutputCount() >= OUT_FIRST_VOICE
                            ? FindMidiIn(Input(IN_SOURCE).source, m_sourceType)
                            : nullptr;
        Link(midi);
        if (midi) {
            ShowVoiceCount();
            return;
        }
        m_sourceType = -1; // no source, a source of another kind, or a type that names none
        m_invalid = true;
        std::fill(m_outputs.begin(), m_outputs.end(), 0.0);
    }
    void Process() override {
        if (!BeginProcess()) return;
        m_channel = MidiIndex(In(IN_CHANNEL), 15);
        Pull(IN_SOURCE); // a file player or a device hands its events to Note now
        const uint32_t now = SynthState::SampleCounter();
        const uint32_t n = Voices();
        for (uint32_t v = 0; v < n; ++v) {
            if (now - m_voices[v].event <= 1) continue; // this sample's event or the previous one's
            m_outputs[OUT_FIRST_VOICE + V_OUTPUTS * v + V_START] = 0.0;
            m_outputs[OUT_FIRST_VOICE + V_OUTPUTS * v + V_STOP] = 0.0;
        }
    }

    void Note(bool on, uint8_t channel, uint8_t key, uint8_t velocity) override {
        if (Invalid() || !Connected(IN_CHANNEL) || channel != m_channel) return;
        const uint32_t n = Voices();
        const uint32_t now = SynthState::SampleCounter();
        if (on) {
            if (n == 0) return;
            uint32_t pick = n;
            for (uint32_t v = 0; v < n; ++v)
                if (!m_voices[v].playing && (pick == n || m_voices[v].order < m_voices[pick].order)) pick = v;
            if (pick == n) {
                pick = 0; // all playing: the one assigned longest ago is taken over
                for (uint32_t v = 1; v < n; ++v)
                    if (m_voices[v].order < m_voices[pick].order) pick = v;
            } else {
                ++m_held;
            }
            m_voices[pick] = CVoice{true, key, ++m_order, now};
            Set(pick, 1.0, 0.0);
            m_outputs[OUT_FIRST_VOICE + V_OUTPUTS * pick + V_KEY] = key;
            m_outputs[OUT_FIRST_VOICE + V_OUTPUTS * pick + V_VELOCITY] = velocity;
        } else {
            // Only a playing voice of that key: a second note-off, or one for a note whose voice was
            // taken over, releases nothing.
            for (uint32_t v = 0; v < n; ++v) {
                CVoice& voice = m_voices[v];
                if (!voice.playing || voice.key != key) continue;
                voice.playing = false;
                voice.event = now;
                Set(v, 0.0, 1.0);
                if (m_held > 0) --m_held;
                break;
            }
        }
        m_outputs[OUT_HELD] = m_held;
    }

  private:
    struct CVoice {
        bool playing = false;
        uint8_t key = 0;
        uint64_t order = 0; // when it was last assigned, as a count of assignments
        uint32_t event = 0; // the sample of its last note-on or note-off
    };

    uint32_t Voices() const {
        const uint32_t fit = (OutputCount() - std::min<uint32_t>(OutputCount(), OUT_FIRST_VOICE)) / V_OUTPUTS;
        return std::min(static_cast<uint32_t>(m_voices.size()), fit);
    }
    // An invalid operator outputs nothing, not even its voice count.
    void ShowVoiceCount() {
        if (!Invalid() && OutputCount() > OUT_VOICES) m_outputs[OUT_VOICES] = static_cast<double>(Voices());
    }
    void Set(uint32_t v, double start, double stop) {
        m_outputs[OUT_FIRST_VOICE + V_OUTPUTS * v + V_START] = start;
        m_outputs[OUT_FIRST_VOICE + V_OUTPUTS * v + V_STOP] = stop;
    }

    int32_t m_sourceType = kMidiSourceDevice;
    std::vector<CVoice> m_voices;
    uint32_t m_held = 0;
    uint64_t m_order = 0;
    uint8_t m_channel = 0;
};
} // namespace

QV_OP_CREATOR(MidiInKey, COpMidiInKey)
