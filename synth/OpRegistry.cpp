#include "synth/OpRegistry.h"

void COpRegistry::Register(const char* name, Creator creator) {
    if (!name || !creator) return;
    m_names.emplace_back(name);
    m_creators.push_back(creator);
}

COp* COpRegistry::Create(std::string_view name) const {
    for (size_t i = 0; i < m_names.size(); ++i)
        if (m_names[i] == name) return m_creators[i]();
    return nullptr;
}

bool COpRegistry::Has(std::string_view name) const {
    for (const std::string& n : m_names)
        if (n == name) return true;
    return false;
}

// Each kind's file defines `COp* CreateOp<Name>()`. Listing them here (rather than registering from
// static objects in the kind files) keeps every kind linked in from the static library and fills the
// registry in a fixed order, independent of static initialisation order. Each family keeps its list
// in its own file of QV_OP_KIND lines.
#define QV_OP_KIND(name) COp* CreateOp##name();
#include "synth/kinds/KindsArith.inc"
#include "synth/kinds/KindsEnv.inc"
#include "synth/kinds/KindsFlt.inc"
#include "synth/kinds/KindsFx.inc"
#include "synth/kinds/KindsMidi.inc"
#include "synth/kinds/KindsOsc.inc"
#include "synth/kinds/KindsSeq.inc"
#include "synth/kinds/KindsWav.inc"
#undef QV_OP_KIND

void RegisterAllKinds(COpRegistry& registry) {
#define QV_OP_KIND(name) registry.Register(#name, &CreateOp##name);
#include "synth/kinds/KindsArith.inc"
#include "synth/kinds/KindsEnv.inc"
#include "synth/kinds/KindsFlt.inc"
#include "synth/kinds/KindsFx.inc"
#include "synth/kinds/KindsMidi.inc"
#include "synth/kinds/KindsOsc.inc"
#include "synth/kinds/KindsSeq.inc"
#include "synth/kinds/KindsWav.inc"
#undef QV_OP_KIND
}
