// Patch text through the synthesizer's loader as the game uses it: checked, loaded into the process's
// operator manager, restarted and run for a few hundred samples, then cleared. The check must agree
// with the load and name a line for every problem, and a loaded patch has its two outputs first.
#include "FuzzCheck.h"
#include "synth/OpMan.h"
#include "synth/Patch.h"

#include <string>
#include <string_view>

namespace {

// Enough samples to run every operator through its first trace and a stretch of the flat schedule,
// few enough that one input stays in the milliseconds.
constexpr int kSteps = 256;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t n) {
    const std::string_view text(reinterpret_cast<const char*>(bytes), n);
    PatchReport report;
    size_t operators = 0;
    const bool accepted = CheckPatch(text, report, &operators);
    for (const auto* lines : {&report.errors, &report.warnings})
        for (const std::string& line : *lines) FUZZ_CHECK(line.starts_with("line ")); // "line L: ..."

    COpMan& man = OpMan();
    const bool loaded = LoadPatch(text);
    FUZZ_CHECK(loaded == accepted);
    if (!loaded) {
        FUZZ_CHECK(man.OpCount() == 0 && !man.Left() && !man.Right());
        return 0;
    }
    FUZZ_CHECK(man.OpCount() == operators && man.Left() == man.Op(0) && man.Right() == man.Op(1));
    RestartPatch();
    double left = 0, right = 0;
    for (int i = 0; i < kSteps; ++i)
        if (StepPatch(left, right)) break; // the patch asked to stop
    man.Clear(); // the next input starts from an empty manager (an interface operator is one per process)
    return 0;
}
