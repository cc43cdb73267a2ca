// Inter: the exchange point between a patch and a host. At most one exists at a time.
#include "synth/OpMan.h"

#include <algorithm>

namespace {
// Constant-initialised, so they outlive the manager whose operators use them at exit.
constinit std::vector<double> g_incoming;
constinit std::vector<double> g_outgoing;
constinit bool g_exists = false;

class COpInter final : public COp {
  public:
    COpInter() : COp(1, 1) {
        g_exists = true;
        SetFlags(0x23);
        SetOptional(0);
        Finish();
    }
    ~COpInter() override {
        g_exists = false;
        std::vector<double>().swap(g_incoming);
        std::vector<double>().swap(g_outgoing);
    }
    // Only one may exist, so a copy is never made.
    COp* Clone() const override { return nullptr; }

    void Prepare() override {
        g_outgoing.assign(InputCount(), 0.0);
        g_incoming.assign(OutputCount(), 0.0);
        Reset();
    }
    void Reset() override {
        COp::Reset();
        std::fill(g_incoming.begin(), g_incoming.end(), 0.0);
        std::fill(g_outgoing.begin(), g_outgoing.end(), 0.0);
    }
    void Process() override {
        if (!BeginProcess()) return;
        const size_t ni = std::min<size_t>(InputCount(), g_outgoing.size());
        for (uint32_t i = 0; i < ni; ++i)
            if (Connected(i)) g_outgoing[i] = In(i);
        const size_t no = std::min<size_t>(OutputCount(), g_incoming.size());
        for (uint32_t i = 0; i < no; ++i) m_outputs[i] = g_incoming[i];
    }
};
} // namespace

namespace OpInterExchange {
std::vector<double>& Incoming() {
    return g_incoming;
}
std::vector<double>& Outgoing() {
    return g_outgoing;
}
} // namespace OpInterExchange

COp* CreateOpInter() {
    return g_exists ? nullptr : new COpInter();
}
