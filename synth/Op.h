// The operator base: ports, registered values, the flag word and the per-sample evaluation rule.
//
// An operator owns its inputs (links to a source operator's output), its output values and a few
// registered fields that a patch file saves and restores. The host advances the process-wide sample
// counter; an operator asked for its outputs first runs its sources, then itself, once per sample.
// Asking an operator that is already running in this sample returns at once, so a cycle reads the
// previous sample's value where it is entered.
//
// Most patches read the same inputs in the same order in every sample. For them the manager records,
// in the first sample after a restart, the order in which the operators finish (a trace), and from
// then on runs that order as a flat list: every operator's sources have already run when it runs, so
// an input read is a plain load. A cycle runs from the schedule too: the operator where the walk
// enters it finishes after its readers, so they read its outputs of the previous sample in both modes.
// (Kinds therefore read their inputs before they write their outputs.) Operators that read a varying
// set of inputs (`Lazy`) keep the demand-driven walk.
#pragma once

#include <cstdint>
#include <vector>

namespace SynthState {
// The sample counter itself; read it through SampleCounter(). It lives here so that the per-sample
// test of every operator (BeginProcess, Run) is compiled inline.
inline uint32_t g_sampleCounter = 0;

// How Process and input reads behave: demand-driven, from a flat schedule, or demand-driven while the
// manager records a trace.
enum class EMode : uint8_t { DEMAND, FLAT, TRACE };
inline EMode g_mode = EMode::DEMAND;

// Changes whenever an operator is created, deleted, connected, resized or validated: a recorded
// schedule stays usable only while it is unchanged.
inline uint32_t g_graphVersion = 0;

// How deep the demand-driven walk (and the trace) may nest: an operator reached deeper than this is
// not run there. Its reader takes the value it held at the previous sample, as at the entry of a
// cycle, and the operator is run later in the same sample from the manager's list of deferred
// operators, from the top of the stack. Only a chain thousands of operators deep is affected: its
// deeper part then runs one sample late per kMaxWalkDepth operators, and the process's stack is never
// exhausted.
inline constexpr uint32_t kMaxWalkDepth = 2048;
inline uint32_t g_walkDepth = 0;
} // namespace SynthState

class COp;

// What a trace records: the operators in the order they finished, and whether the patch can run flat.
struct COpTrace {
    std::vector<COp*>* order = nullptr; // reserved by the manager; a trace never grows it
    bool flat = true;                    // cleared by a lazy operator, a deferral or a full list
};

class COp {
  public:
    // One input port: which output of which operator feeds it.
    struct CInput {
        COp* source = nullptr; // null: unconnected
        int32_t sourceOutput = 0;
        uint32_t flags = 0; // bit 0: optional
        // The source's output value as the flat schedule reads it; set when the schedule is made.
        const double* value = nullptr;
    };

    static constexpr uint32_t kFlagInputsVary = 1;
    static constexpr uint32_t kFlagOutputsVary = 2;
    static constexpr uint32_t kInputOptional = 1;

    COp(const COp&) = delete;
    COp& operator=(const COp&) = delete;
    virtual ~COp();

    // Brings the outputs up to the current sample.
    virtual void Process() = 0;
    // A new operator of the same kind, built as a copy of this one (null when the kind refuses).
    virtual COp* Clone() const = 0;
    // Recomputes derived state from the values.
    virtual void Prepare() {}
    // Clears the state; the base version zeroes the outputs.
    virtual void Reset();
    // Marks the operator invalid while a required input is unconnected.
    virtual void Validate();
    // True when Process may read a different set of inputs, or read them in a different order, from
    // one sample to the next (a branch that runs only when chosen). Such an operator keeps its patch
    // on the demand-driven walk.
    virtual bool Lazy() const { return false; }

    uint32_t Id() const { return m_id; }
    // Also raises the id counter past the id so later operators never reuse it.
    void SetId(uint32_t id);
    uint32_t Flags() const { return m_flags; }
    void SetFlags(uint32_t flags) { m_flags = flags; }
    bool Invalid() const { return m_invalid; }
    uint32_t LastTick() const { return m_lastTick; }

    uint32_t InputCount() const { return static_cast<uint32_t>(m_inputs.size()); }
    uint32_t OutputCount() const { return m_outputCount; }
    CInput& Input(uint32_t i) { return m_inputs[i]; }
    const CInput& Input(uint32_t i) const { return m_inputs[i]; }
    double Output(uint32_t i) const { return m_outputs[i]; }
    void SetOutput(uint32_t i, double v) { m_outputs[i] = v; }

    // Only when flag bit 0 (inputs) or 1 (outputs) is set and the count is non-zero and new.
    void ResizeInputs(uint32_t count);
    void ResizeOutputs(uint32_t count);

    // Connects input i to output `output` of `source` (null disconnects).
    void Connect(uint32_t i, COp* source, int32_t output = 0);

    // Brings the outputs up to date unless already done (or running) in this sample. Most reads find
    // their source up to date, and this keeps them to a compare instead of a virtual call. A passive
    // operator's Process would only mark the sample, so that is done here.
    void Run() {
        if (SynthState::g_mode == SynthState::EMode::TRACE) [[unlikely]]
            return TraceRun();
        if (m_lastTick == SynthState::g_sampleCounter) return;
        if (m_passive) {
            m_lastTick = SynthState::g_sampleCounter;
        } else if (SynthState::g_walkDepth >= SynthState::kMaxWalkDepth) [[unlikely]] {
            Defer();
        } else {
            ++SynthState::g_walkDepth;
            Process();
            --SynthState::g_walkDepth;
        }
    }
    // Points every input's flat read at its source's output value (a zero when there is none).
    void BindInputs();

    uint32_t IntValueCount() const { return static_cast<uint32_t>(m_intValues.size()); }
    uint32_t UnsignedValueCount() const { return static_cast<uint32_t>(m_unsignedValues.size()); }
    uint32_t DoubleValueCount() const { return static_cast<uint32_t>(m_doubleValues.size()); }
    int32_t& IntValue(uint32_t i) { return *m_intValues[i]; }
    uint32_t& UnsignedValue(uint32_t i) { return *m_unsignedValues[i]; }
    double& DoubleValue(uint32_t i) { return *m_doubleValues[i]; }

  protected:
    // All fields zero, invalid, the next id; inputs unconnected and required; outputs zero.
    COp(uint32_t inputs, uint32_t outputs);

    // Value registration, in list order, from the kind's constructor.
    void AddValue(int32_t& field) { m_intValues.push_back(&field); }
    void AddValue(uint32_t& field) { m_unsignedValues.push_back(&field); }
    void AddValue(double& field) { m_doubleValues.push_back(&field); }
    void SetOptional(uint32_t i) { m_inputs[i].flags |= kInputOptional; }
    // The four state values of a two-pole section (x1, x2, y1, y2), registered in that order.
    template <class Section> void AddSectionValues(Section& s) {
        AddValue(s.x1);
        AddValue(s.x2);
        AddValue(s.y1);
        AddValue(s.y2);
    }

    // The close of every kind's constructor: state cleared, derived state computed, validity known.
    void Finish() {
        Reset();
        Prepare();
        Validate();
    }

    // Takes ports, output values, last tick, validity, flags and registered values of another
    // operator of the same kind.
    void CopyFrom(const COp& other);

    // The usual Clone: a default-constructed operator that takes this one's state.
    template <class T> static COp* CloneOf(const T& other) {
        T* op = new T();
        op->CopyFrom(other);
        op->Validate();
        op->Prepare();
        op->Validate();
        return op;
    }

    // The start of every Process: false when already run in this sample (or running), or invalid. A
    // flat schedule holds only valid operators and runs each once.
    bool BeginProcess() {
        if (SynthState::g_mode != SynthState::EMode::FLAT) [[unlikely]] {
            if (m_lastTick == SynthState::g_sampleCounter) return false;
            m_lastTick = SynthState::g_sampleCounter;
            return !m_invalid;
        }
        return true;
    }

    bool Connected(uint32_t i) const { return m_inputs[i].source != nullptr; }
    // Connected to an operator that computes something: running a passive source changes nothing, so
    // whether it runs in a sample does not matter.
    bool Varies(uint32_t i) const {
        const COp* s = m_inputs[i].source;
        return s && !s->m_passive;
    }
    // Runs the source, then returns its output; 0 when unconnected. The flat read is a load; the
    // demand-driven read is out of line, so that a Process running from the flat schedule makes no
    // call and saves no registers.
    double In(uint32_t i) const {
        if (SynthState::g_mode != SynthState::EMode::FLAT) [[unlikely]]
            return InDemand(i);
        return *m_inputs[i].value;
    }
    // The source's output as it stands, without running the source (for a Reset that takes an
    // input's value); 0 when unconnected.
    double Peek(uint32_t i) const {
        const CInput& in = m_inputs[i];
        const auto idx = static_cast<uint32_t>(in.sourceOutput);
        return in.source && idx < in.source->m_outputCount ? in.source->m_outputs[idx] : 0.0;
    }
    // Runs the source only (its value is not needed).
    void Pull(uint32_t i) const {
        if (SynthState::g_mode != SynthState::EMode::FLAT) [[unlikely]]
            PullDemand(i);
    }
    // For a kind whose Process is BeginProcess alone (a constant): reads of its outputs mark the
    // sample without the virtual call.
    void SetPassive() { m_passive = true; }
    [[gnu::noinline]] double InDemand(uint32_t i) const;
    [[gnu::noinline]] void PullDemand(uint32_t i) const;
    // Run as a trace records it: a source found running is a cycle; a finished operator is added.
    void TraceRun();
    // Puts the operator, once per sample, on the list of operators run after the outputs (see
    // kMaxWalkDepth).
    void Defer();

    std::vector<CInput> m_inputs;
    std::vector<double> m_outputs; // its size changes only in COp (construction, resizing, copying)
    uint32_t m_outputCount = 0;    // m_outputs.size(), kept for the read of every input
    uint32_t m_lastTick = 0;
    bool m_invalid = true;
    bool m_passive = false;
    uint32_t m_deferredAt = 0; // the sample in which the operator was last deferred
    uint32_t m_id = 0;
    uint32_t m_flags = 0;
    std::vector<int32_t*> m_intValues;
    std::vector<uint32_t*> m_unsignedValues;
    std::vector<double*> m_doubleValues;
};

// Process-wide synthesizer state.
namespace SynthState {
// The trace being recorded while the mode is TRACE.
inline COpTrace* g_trace = nullptr;
// The operators deferred in this sample (see kMaxWalkDepth), reserved by the manager for all of its
// operators; null without a manager, when a deferred operator simply waits for a later sample.
inline std::vector<COp*>* g_deferred = nullptr;
// The sample counter: grows by one per host step, never reset.
inline uint32_t SampleCounter() {
    return g_sampleCounter;
}
inline void AdvanceSample() {
    ++g_sampleCounter;
}
// Raised by a stop request of a patch; the host stops rendering when it is above 0.
inline uint32_t g_stopCounter = 0;
inline uint32_t StopCounter() {
    return g_stopCounter;
}
inline void RaiseStop() {
    ++g_stopCounter;
}
inline void ClearStop() {
    g_stopCounter = 0;
}
// A patch's request to end the program. It also stops the rendering, so the host can finish the file
// it is writing (a cut-off rendering would otherwise be taken as up to date) and then end the process.
bool ExitRequested();
void RequestExit();
// The next id a new operator takes.
uint32_t NextId();
} // namespace SynthState

// The sample rate of the whole synthesizer.
inline constexpr double kSampleRate = 44100.0;
