// Start-up rendering of synthesizer patches: every "*.txt" patch of a directory without a non-empty
// WAV beside it is run until it asks to stop and written as 16-bit PCM at 44100 Hz.
#pragma once

#include <functional>
#include <string>

// Shows a status line on the loading screen; true when the user aborts (Escape).
using PrecalcStatus = std::function<bool(const std::string& detail)>;

// Renders the patches of the directory with 1 or 2 channels, from the last listed to the first.
// False for bad arguments or when the user aborted (the patch being written is then left empty);
// true otherwise, also when the directory holds no patch.
bool PrecalcPatches(const std::string& directory, const PrecalcStatus& status, int channels);

enum class RenderResult {
    Done,    // rendered until the patch asked to stop
    Skipped, // unreadable patch, a patch that does not load, or an output that cannot be opened
    Aborted, // the user aborted: the output is left empty
};

// Renders one patch file to a WAV file; the progress lines name it `name`.
RenderResult RenderPatch(const std::string& patch, const std::string& wavPath, const std::string& name,
                         int channels, const PrecalcStatus& status);

// value × 32760, truncated towards zero and held to the 16-bit range.
short PrecalcSample(double value);
