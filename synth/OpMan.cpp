/*
 * Holds the process's single loaded patch and runs it one sample at a time. Load parses the text
 * into operators, takes the first two as the left and right outputs, publishes m_deferred through
 * SynthState::g_deferred, then prepares and validates every operator. Step runs a traced,
 * demand-driven sample that records a schedule. While that trace may run flat and the graph
 * version is unchanged, the following samples just process the schedule in order. The free host
 * functions all act on the one static manager.
 */
#include "synth/OpMan.h"

#include "synth/Patch.h"

#include <string>

namespace {

// A patch needs its left and right output operators.
constexpr size_t kMinPatchOps = 2;

} // namespace

COpMan::COpMan() {
    RegisterAllKinds(m_registry);
}

COpMan::~COpMan() {
    Clear();
    // The global deferred list is unset only while it still points at this manager's vector, so no
    // pointer into the destroyed vector remains.
    if (SynthState::g_deferred == &m_deferred) SynthState::g_deferred = nullptr;
}

void COpMan::Clear() {
    m_left = m_right = nullptr;
    m_schedule.clear();
    m_deferred.clear();
    m_traced = m_flat = false;
    m_ops.clear();
}

bool COpMan::Load(std::string_view text) {
    Clear();
    std::vector<std::unique_ptr<COp>> ops;
    ParsePatch(text, 0, m_registry, ops); // a failed parse leaves `ops` empty
    // On a short or failed parse, m_ops stays empty after Clear and left and right stay null, so
    // StepPatch outputs silence.
    if (ops.size() < kMinPatchOps) return false;
    m_ops = std::move(ops);
    m_schedule.reserve(m_ops.size());
    m_deferred.clear();
    m_deferred.reserve(m_ops.size());
    SynthState::g_deferred = &m_deferred;
    m_left = m_ops[0].get();
    m_right = m_ops[1].get();
    PrepareAll();
    ValidateAll();
    return true;
}

void COpMan::Step() {
    using SynthState::EMode;
    // A missing trace or a changed graph version makes this a tracing sample, which walks the
    // graph on demand, so it never counts as flat.
    if (!m_traced || m_scheduleVersion != SynthState::g_graphVersion) {
        m_ranFlat = false;
        Trace();
        return;
    }
    m_ranFlat = m_flat;
    if (m_flat) {
        SynthState::g_mode = EMode::FLAT;
        for (COp* op : m_schedule) op->Process();
        SynthState::g_mode = EMode::DEMAND;
    } else {
        m_left->Run();
        m_right->Run();
        RunDeferred();
    }
}

void COpMan::RunDeferred() {
    // Indexed, because a Run may append to m_deferred; size() is read again on each pass, so the
    // appended operators also run.
    for (size_t i = 0; i < m_deferred.size(); ++i) m_deferred[i]->Run(); // may defer more, at the end
    m_deferred.clear();
}

void COpMan::Trace() {
    using SynthState::EMode;
    m_schedule.clear();
    COpTrace trace{&m_schedule, m_flatAllowed};
    m_scheduleVersion = SynthState::g_graphVersion; // a change while tracing makes the next sample trace again
    SynthState::g_trace = &trace;
    SynthState::g_mode = EMode::TRACE;
    m_left->Run();
    m_right->Run();
    RunDeferred();
    SynthState::g_mode = EMode::DEMAND;
    SynthState::g_trace = nullptr;
    m_flat = trace.flat;
    if (m_flat)
        for (COp* op : m_schedule) op->BindInputs();
    m_traced = true;
}

void COpMan::SetFlatAllowed(bool allowed) {
    m_flatAllowed = allowed;
    m_traced = false;
}

void COpMan::ResetAll() {
    m_traced = false; // the next sample records the order afresh
    for (auto& op : m_ops) op->Reset();
}

void COpMan::PrepareAll() {
    for (auto& op : m_ops) op->Prepare();
}

void COpMan::ValidateAll() {
    for (auto& op : m_ops) op->Validate();
}

COpMan& OpMan() {
    static COpMan man;
    return man;
}

bool LoadPatch(std::string_view text) {
    return OpMan().Load(text);
}

bool CheckPatch(std::string_view text, PatchReport& report, size_t* operators) {
    std::vector<std::unique_ptr<COp>> ops;
    // Only the manager's registry is used; the parsed operators are local, so the loaded patch is
    // untouched.
    const bool parsed = ParsePatch(text, 0, OpMan().Registry(), ops, &report);
    if (parsed && ops.size() < kMinPatchOps)
        report.errors.push_back("line 0: the patch needs at least two operators (its left and right "
                                "outputs), it has " +
                                std::to_string(ops.size()));
    if (operators) *operators = ops.size();
    return report.errors.empty();
}

void RestartPatch() {
    COpMan& man = OpMan();
    man.ResetAll();
    // The stop request is cleared after the reset and before the prepare.
    SynthState::ClearStop();
    man.PrepareAll();
}

bool StepPatch(double& left, double& right) {
    static COpMan& man = OpMan(); // taken once: this runs for every sample
    SynthState::AdvanceSample();
    COp* l = man.Left();
    COp* r = man.Right();
    // Before any successful load, the sample is silence, but the stop counter is still reported.
    if (!l || !r) {
        left = right = 0.0;
        return SynthState::StopCounter() > 0;
    }
    man.Step();
    left = l->OutputCount() ? l->Output(0) : 0.0;
    right = r->OutputCount() ? r->Output(0) : 0.0;
    return SynthState::StopCounter() > 0;
}
