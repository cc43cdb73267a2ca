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
// registry in a fixed order, independent of static initialisation order.
#define QV_OP_KINDS(X)                                                                                       \
    X(Accum)                                                                                                 \
    X(Add)                                                                                                   \
    X(AMU)                                                                                                   \
    X(Bit)                                                                                                   \
    X(Cmp)                                                                                                   \
    X(Combiner)                                                                                              \
    X(Converter)                                                                                             \
    X(Detect)                                                                                                \
    X(Diff)                                                                                                  \
    X(Div)                                                                                                   \
    X(Fader)                                                                                                 \
    X(If)                                                                                                    \
    X(Inter)                                                                                                 \
    X(Logic)                                                                                                 \
    X(MAD)                                                                                                   \
    X(MathArcus)                                                                                             \
    X(MathExp)                                                                                               \
    X(MathFmod)                                                                                              \
    X(MathLog)                                                                                               \
    X(MathModf)                                                                                              \
    X(MathNum)                                                                                               \
    X(MathPow)                                                                                               \
    X(MathSqrt)                                                                                              \
    X(MathTrigo)                                                                                             \
    X(Mix)                                                                                                   \
    X(Mul)                                                                                                   \
    X(Nop)                                                                                                   \
    X(Retrigger)                                                                                             \
    X(Sto)                                                                                                   \
    X(Sub)                                                                                                   \
    X(Sys)                                                                                                   \
    X(Time)                                                                                                  \
    X(Trigger)                                                                                               \
    X(Value)

#define QV_OP_DECLARE(name) COp* CreateOp##name();
QV_OP_KINDS(QV_OP_DECLARE)
#undef QV_OP_DECLARE

void RegisterAllKinds(COpRegistry& registry) {
#define QV_OP_REGISTER(name) registry.Register(#name, &CreateOp##name);
    QV_OP_KINDS(QV_OP_REGISTER)
#undef QV_OP_REGISTER
}
