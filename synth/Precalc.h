// Start-up rendering of synthesizer patches: every "*.txt" patch of a directory without a whole WAV
// beside it (non-empty, its header agreeing with its length) is run until it asks to stop, or for
// kMaxRenderSeconds at most, and written as 16-bit PCM at 44100 Hz. A rendering is written to a
// temporary file and renamed into place when complete, so a killed start or a full disk never leaves
// a cut-off rendering that a later start would keep.
#pragma once

#include <functional>
#include <string>

// Shows a status line on the loading screen; true when the user aborts (Escape).
using PrecalcStatus = std::function<bool(const std::string& detail)>;

// Renders the patches of the directory with 1 or 2 channels, from the last listed to the first, each
// to "<name>.wav" in `outDirectory` (the patches' own directory when empty). A rendering beside its
// patch is kept whatever its age; one elsewhere (in the user's cache) is made again when its patch is
// newer. False for bad arguments or when the user aborted (the patch being written is then left
// empty); true otherwise, also when the directory holds no patch.
bool PrecalcPatches(const std::string& directory, const PrecalcStatus& status, int channels,
                    const std::string& outDirectory = {});

// The longest rendering: a patch that never asks to stop (no stop request, a stop value that is never
// reached) is cut here, and what was rendered is kept. Ten minutes of stereo is about 100 MB.
inline constexpr double kMaxRenderSeconds = 600.0;

enum class RenderResult {
    Done,    // rendered until the patch asked to stop
    Capped,  // rendered for the longest time allowed without a stop request; kept
    Skipped, // unreadable patch, a patch that does not load, or an output that cannot be written
    Aborted, // the user aborted: the output is left empty
};

// Renders one patch file to a WAV file for at most `maxSeconds`; the progress lines name it `name`.
RenderResult RenderPatch(const std::string& patch, const std::string& wavPath, const std::string& name,
                         int channels, const PrecalcStatus& status, double maxSeconds = kMaxRenderSeconds);

// value × 32760, truncated towards zero and held to the 16-bit range.
short PrecalcSample(double value);
