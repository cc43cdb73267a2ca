#include "synth/OpMan.h"

#include "synth/Patch.h"

COpMan::COpMan() {
    RegisterAllKinds(m_registry);
}

COpMan::~COpMan() {
    Clear();
}

void COpMan::Clear() {
    m_left = m_right = nullptr;
    m_ops.clear();
}

bool COpMan::Load(std::string_view text) {
    Clear();
    std::vector<std::unique_ptr<COp>> ops;
    ParsePatch(text, 0, m_registry, ops); // a failed parse leaves `ops` empty
    if (ops.size() < 2) return false;
    m_ops = std::move(ops);
    m_left = m_ops[0].get();
    m_right = m_ops[1].get();
    PrepareAll();
    ValidateAll();
    return true;
}

void COpMan::ResetAll() {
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

void RestartPatch() {
    COpMan& man = OpMan();
    man.ResetAll();
    SynthState::ClearStop();
    man.PrepareAll();
}

bool StepPatch(double& left, double& right) {
    static COpMan& man = OpMan(); // taken once: this runs for every sample
    SynthState::AdvanceSample();
    COp* l = man.Left();
    COp* r = man.Right();
    if (!l || !r) {
        left = right = 0.0;
        return SynthState::StopCounter() > 0;
    }
    l->Process();
    r->Process();
    left = l->OutputCount() ? l->Output(0) : 0.0;
    right = r->OutputCount() ? r->Output(0) : 0.0;
    return SynthState::StopCounter() > 0;
}
