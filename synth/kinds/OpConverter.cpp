// Converter: tempo (beats per minute) to samples per beat, and note number to frequency.
#include "synth/kinds/OpKind.h"

namespace {
class COpConverter final : public COp {
  public:
    enum EInput { IN_TEMPO, IN_NOTE, IN_REFERENCE, INPUTS };
    enum EOutput { OUT_SAMPLES_PER_BEAT, OUT_FREQUENCY, OUTPUTS };

    COpConverter() : COp(INPUTS, OUTPUTS) {
        // Every input is optional, so an unconnected tempo and note read as 0, and the reference
        // reads as 440.
        for (uint32_t i = 0; i < INPUTS; ++i) SetOptional(i);
        Finish();
    }
    COp* Clone() const override { return CloneOf(*this); }

    // Reset recomputes both outputs from the last stored inputs.
    void Reset() override {
        ComputeTempo();
        ComputeFrequency();
    }
    void Process() override {
        if (!BeginProcess()) return;
        const double tempo = Connected(IN_TEMPO) ? In(IN_TEMPO) : 0.0;
        // The outputs are recomputed only when an input changes, so a steady input costs no
        // division or exp2 per sample.
        if (tempo != m_tempo) {
            m_tempo = tempo;
            ComputeTempo();
        }
        const double note = Connected(IN_NOTE) ? In(IN_NOTE) : 0.0;
        const double reference = Connected(IN_REFERENCE) ? In(IN_REFERENCE) : 440.0;
        if (note != m_note || reference != m_reference) {
            m_note = note;
            m_reference = reference;
            ComputeFrequency();
        }
    }

  private:
    void ComputeTempo() {
        // A tempo of 120 gives kSampleRate × 60 / 120 = kSampleRate / 2 samples per beat. A tempo
        // of 0 or an unconnected tempo gives 0.
        m_outputs[OUT_SAMPLES_PER_BEAT] = m_tempo != 0.0 ? kSampleRate * 60.0 / m_tempo : 0.0;
    }
    // Note 69 sounds at the reference frequency.
    void ComputeFrequency() {
        // Note 69 gives 2^5 × reference/32, the reference itself. Note 81 gives 2^6 ×
        // reference/32, twice the reference.
        m_outputs[OUT_FREQUENCY] = std::exp2((m_note - 9.0) / 12.0) * (m_reference / 32.0);
    }

    double m_tempo = 0.0;
    double m_note = 0.0;
    double m_reference = 440.0;
};
} // namespace

QV_OP_CREATOR(Converter, COpConverter)
