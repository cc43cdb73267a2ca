/*
 * Holds COp's out-of-line members and the id counter and exit flag behind SynthState. Creating,
 * destroying, connecting, resizing, validating and copying an operator all change g_graphVersion,
 * so a recorded flat schedule is known to be stale. The slow paths of Run live here. InDemand and
 * PullDemand run a source before reading it. TraceRun records the finish order and clears flat
 * when the patch cannot run flat. Defer queues an operator reached beyond kMaxWalkDepth.
 */
#include "synth/Op.h"

#include <algorithm>

namespace {
// Ids start at 1, and each constructed operator takes the next one.
uint32_t g_idCounter = 1;
bool g_exitRequested = false;
} // namespace

namespace SynthState {
bool ExitRequested() {
    return g_exitRequested;
}
void RequestExit() {
    g_exitRequested = true;
    // An exit request also raises the stop counter, so rendering ends.
    ++g_stopCounter;
}
uint32_t NextId() {
    // Reports the next id without using it up.
    return g_idCounter;
}
} // namespace SynthState

COp::COp(uint32_t inputs, uint32_t outputs)
    : m_inputs(inputs), m_outputs(outputs, 0.0), m_outputCount(outputs), m_id(g_idCounter++) {
    ++SynthState::g_graphVersion;
}

COp::~COp() {
    ++SynthState::g_graphVersion;
}

void COp::Reset() {
    std::fill(m_outputs.begin(), m_outputs.end(), 0.0);
}

void COp::Validate() {
    ++SynthState::g_graphVersion;
    m_invalid = false;
    // Any unconnected required input marks the operator invalid; the scan stops at the first one
    // found.
    for (auto it = m_inputs.rbegin(); it != m_inputs.rend(); ++it) {
        if (!(it->flags & kInputOptional) && !it->source) {
            m_invalid = true;
            return;
        }
    }
}

void COp::SetId(uint32_t id) {
    m_id = id;
    // For example, SetId(10) with the counter at 5 moves it to 11, while SetId(3) leaves it
    // unchanged.
    if (id >= g_idCounter) g_idCounter = id + 1;
}

void COp::ResizeInputs(uint32_t count) {
    if (!(m_flags & kFlagInputsVary) || count == 0 || count == InputCount()) return;
    ++SynthState::g_graphVersion;
    // Existing inputs keep their connections; only the count changes.
    m_inputs.resize(count); // new entries are unconnected and required
}

void COp::ResizeOutputs(uint32_t count) {
    if (!(m_flags & kFlagOutputsVary) || count == 0 || count == OutputCount()) return;
    ++SynthState::g_graphVersion;
    std::vector<double> old;
    old.swap(m_outputs);
    m_outputs.assign(count, 0.0);
    m_outputCount = count;
    // Reset may be a kind's override; it runs before the copy, so the kept outputs survive it.
    Reset();
    // Growing from 2 outputs to 4 keeps the two old values and zeroes the rest; shrinking keeps
    // the first count values.
    std::copy_n(old.begin(), std::min<size_t>(old.size(), count), m_outputs.begin());
}

void COp::Connect(uint32_t i, COp* source, int32_t output) {
    ++SynthState::g_graphVersion;
    m_inputs[i].source = source;
    m_inputs[i].sourceOutput = source ? output : 0;
}

double COp::InDemand(uint32_t i) const {
    const CInput& in = m_inputs[i];
    COp* s = in.source;
    if (!s) return 0.0;
    s->Run();
    const auto idx = static_cast<uint32_t>(in.sourceOutput);
    // A negative sourceOutput becomes a large unsigned index, fails the bound check and reads 0.
    return idx < s->m_outputCount ? s->m_outputs[idx] : 0.0;
}

void COp::PullDemand(uint32_t i) const {
    if (COp* s = m_inputs[i].source) s->Run();
}

void COp::BindInputs() {
    // A static zero gives every unconnected input a lasting address for the flat read.
    static const double kZero = 0.0;
    for (CInput& in : m_inputs) {
        const auto idx = static_cast<uint32_t>(in.sourceOutput);
        in.value = in.source && idx < in.source->m_outputCount ? &in.source->m_outputs[idx] : &kZero;
    }
}

void COp::Defer() {
    // A second deferral in the same sample is dropped; a missing or full list also drops it, and
    // the operator waits for a later sample.
    if (m_deferredAt == SynthState::g_sampleCounter) return;
    m_deferredAt = SynthState::g_sampleCounter;
    std::vector<COp*>* list = SynthState::g_deferred;
    if (list && list->size() < list->capacity()) list->push_back(this); // never grown while rendering
}

void COp::TraceRun() {
    COpTrace& trace = *SynthState::g_trace;
    // Already run, or running: a cycle entered here. Its reader takes the outputs of the previous
    // sample, and the schedule reproduces that, since the reader finishes (and so runs) before it.
    if (m_lastTick == SynthState::g_sampleCounter) return;
    // Passive operators are marked for the sample but not put in the order, since they change
    // nothing when run.
    if (m_passive) {
        m_lastTick = SynthState::g_sampleCounter;
        return;
    }
    if (SynthState::g_walkDepth >= SynthState::kMaxWalkDepth) {
        trace.flat = false; // read a sample late, as in a cycle: only the walk does that
        Defer();
        return;
    }
    ++SynthState::g_walkDepth;
    Process();
    --SynthState::g_walkDepth;
    // Invalid operators stay out of the order, so the flat schedule holds only valid ones.
    if (m_invalid) return; // it read nothing and changed nothing
    if (Lazy()) trace.flat = false;
    std::vector<COp*>& order = *trace.order;
    if (order.size() == order.capacity())
        trace.flat = false; // an operator the manager does not own; never grow the list while rendering
    else
        order.push_back(this);
}

void COp::CopyFrom(const COp& other) {
    ++SynthState::g_graphVersion;
    m_inputs = other.m_inputs;
    m_outputs = other.m_outputs;
    m_outputCount = other.m_outputCount;
    // The id is not copied, so the copy keeps its own.
    m_lastTick = other.m_lastTick;
    m_invalid = other.m_invalid;
    m_flags = other.m_flags;
    // Registered values are copied pair by pair up to the shorter list; their pointed-to fields
    // change, not the pointers.
    const size_t ni = std::min(m_intValues.size(), other.m_intValues.size());
    for (size_t i = 0; i < ni; ++i) *m_intValues[i] = *other.m_intValues[i];
    const size_t nu = std::min(m_unsignedValues.size(), other.m_unsignedValues.size());
    for (size_t i = 0; i < nu; ++i) *m_unsignedValues[i] = *other.m_unsignedValues[i];
    const size_t nd = std::min(m_doubleValues.size(), other.m_doubleValues.size());
    for (size_t i = 0; i < nd; ++i) *m_doubleValues[i] = *other.m_doubleValues[i];
}
