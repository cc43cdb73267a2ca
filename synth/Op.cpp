#include "synth/Op.h"

#include <algorithm>

namespace {
uint32_t g_stopCounter = 0;
uint32_t g_idCounter = 1;
bool g_exitRequested = false;
} // namespace

namespace SynthState {
uint32_t StopCounter() {
    return g_stopCounter;
}
void RaiseStop() {
    ++g_stopCounter;
}
void ClearStop() {
    g_stopCounter = 0;
}
bool ExitRequested() {
    return g_exitRequested;
}
void RequestExit() {
    g_exitRequested = true;
    ++g_stopCounter;
}
uint32_t NextId() {
    return g_idCounter;
}
} // namespace SynthState

COp::COp(uint32_t inputs, uint32_t outputs)
    : m_inputs(inputs), m_outputs(outputs, 0.0), m_outputCount(outputs), m_id(g_idCounter++) {}

COp::~COp() = default;

void COp::Reset() {
    std::fill(m_outputs.begin(), m_outputs.end(), 0.0);
}

void COp::Validate() {
    m_invalid = false;
    for (auto it = m_inputs.rbegin(); it != m_inputs.rend(); ++it) {
        if (!(it->flags & kInputOptional) && !it->source) {
            m_invalid = true;
            return;
        }
    }
}

void COp::SetId(uint32_t id) {
    m_id = id;
    if (id >= g_idCounter) g_idCounter = id + 1;
}

void COp::ResizeInputs(uint32_t count) {
    if (!(m_flags & kFlagInputsVary) || count == 0 || count == InputCount()) return;
    m_inputs.resize(count); // new entries are unconnected and required
}

void COp::ResizeOutputs(uint32_t count) {
    if (!(m_flags & kFlagOutputsVary) || count == 0 || count == OutputCount()) return;
    std::vector<double> old;
    old.swap(m_outputs);
    m_outputs.assign(count, 0.0);
    m_outputCount = count;
    Reset();
    std::copy_n(old.begin(), std::min<size_t>(old.size(), count), m_outputs.begin());
}

void COp::Connect(uint32_t i, COp* source, int32_t output) {
    m_inputs[i].source = source;
    m_inputs[i].sourceOutput = source ? output : 0;
}

void COp::CopyFrom(const COp& other) {
    m_inputs = other.m_inputs;
    m_outputs = other.m_outputs;
    m_outputCount = other.m_outputCount;
    m_lastTick = other.m_lastTick;
    m_invalid = other.m_invalid;
    m_flags = other.m_flags;
    const size_t ni = std::min(m_intValues.size(), other.m_intValues.size());
    for (size_t i = 0; i < ni; ++i) *m_intValues[i] = *other.m_intValues[i];
    const size_t nu = std::min(m_unsignedValues.size(), other.m_unsignedValues.size());
    for (size_t i = 0; i < nu; ++i) *m_unsignedValues[i] = *other.m_unsignedValues[i];
    const size_t nd = std::min(m_doubleValues.size(), other.m_doubleValues.size());
    for (size_t i = 0; i < nd; ++i) *m_doubleValues[i] = *other.m_doubleValues[i];
}
