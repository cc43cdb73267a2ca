// The operator manager: owns the operators of the one loaded patch and the kind registry, and the
// host entry points that the rest of the system calls.
#pragma once

#include "synth/Op.h"
#include "synth/OpRegistry.h"

#include <memory>
#include <string_view>
#include <vector>

class COpMan {
  public:
    COpMan(); // fills the registry
    ~COpMan();
    COpMan(const COpMan&) = delete;
    COpMan& operator=(const COpMan&) = delete;

    // Deletes every operator.
    void Clear();
    // Loads a patch from its whole text; true when it holds at least two operators.
    bool Load(std::string_view text);
    void ResetAll();
    void PrepareAll();
    void ValidateAll();
    // One sample of the loaded patch: the left output operator, then the right one. The first sample
    // after a load, a restart or any change to the graph records a trace; while the trace allows it,
    // the following samples run its flat schedule.
    void Step();
    // Whether the last sample ran from the flat schedule.
    bool RanFlat() const { return m_ranFlat; }
    // Tests turn the flat schedule off to compare it with the demand-driven walk.
    void SetFlatAllowed(bool allowed);

    // A new operator of the named kind (registry name, without "COp"), or null.
    COp* Create(std::string_view name) const { return m_registry.Create(name); }

    const COpRegistry& Registry() const { return m_registry; }
    size_t OpCount() const { return m_ops.size(); }
    COp* Op(size_t i) const { return m_ops[i].get(); }
    COp* Left() const { return m_left; }
    COp* Right() const { return m_right; }

  private:
    void Trace();
    // Runs the operators deferred in this sample, and those they defer in turn.
    void RunDeferred();

    std::vector<std::unique_ptr<COp>> m_ops;
    // The operators in the order they finished in the traced sample; reserved for all of them.
    std::vector<COp*> m_schedule;
    // The operators deferred in the current sample (see SynthState::kMaxWalkDepth); reserved for all.
    std::vector<COp*> m_deferred;
    bool m_traced = false;      // m_schedule holds a trace of the graph as of m_scheduleVersion
    bool m_flat = false;        // and that trace may be run flat
    bool m_flatAllowed = true;
    bool m_ranFlat = false;
    uint32_t m_scheduleVersion = 0;
    COpRegistry m_registry;
    COp* m_left = nullptr;
    COp* m_right = nullptr;
};

// The process's manager.
COpMan& OpMan();

struct PatchReport;

// Host entry points.
bool LoadPatch(std::string_view text);
// What LoadPatch would make of the text, without loading it: every problem goes to the report
// ("line L: ..."; line 0 for the patch as a whole). True when LoadPatch would accept the patch;
// `operators`, when given, receives the number of operators read.
bool CheckPatch(std::string_view text, PatchReport& report, size_t* operators = nullptr);
// Resets every operator, clears the stop request, then prepares every operator.
void RestartPatch();
// One sample: true when the patch has asked to stop.
bool StepPatch(double& left, double& right);

// The interface operator's exchange arrays: what a host sends into a patch and receives from it.
// Empty while no interface operator exists.
namespace OpInterExchange {
std::vector<double>& Incoming(); // copied to the operator's outputs
std::vector<double>& Outgoing(); // filled from the operator's connected inputs
} // namespace OpInterExchange
