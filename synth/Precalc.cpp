#include "synth/Precalc.h"

#include "res/DataDir.h"
#include "res/FileBlockTxt.h"
#include "res/FileWav.h"
#include "res/ResourceSet.h"
#include "synth/OpMan.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace {

constexpr size_t kBlockValues = 2048;

} // namespace

short PrecalcSample(double value) {
    const double scaled = std::trunc(value * 32760.0);
    if (!(scaled > -32767.0)) return scaled < 0 ? -32767 : 0; // also NaN -> 0
    if (scaled > 32767.0) return 32767;
    return static_cast<short>(scaled);
}

RenderResult RenderPatch(const std::string& patch, const std::string& wavPath, const std::string& name,
                         int channels, const PrecalcStatus& status, double maxSeconds) {
    CFileBlockTxt text;
    if (!text.Load(patch.c_str())) return RenderResult::Skipped;
    if (!LoadPatch(text.Text())) return RenderResult::Skipped;
    RestartPatch();
    CWavWholeWriter wav;
    if (!wav.Begin(wavPath, static_cast<uint32_t>(channels), 44100)) return RenderResult::Skipped;
    const double cap = std::max(0.0, std::min(maxSeconds, kMaxRenderSeconds * 1000)) * 44100;
    const uint64_t maxFrames = std::max<uint64_t>(1, static_cast<uint64_t>(cap));

    // One block of interleaved samples, little-endian, reused for every patch.
    static uint8_t block[kBlockValues * 2];
    uint64_t frames = 0;
    bool capped = false;
    for (bool stop = false; !stop;) {
        size_t n = 0;
        while (n < kBlockValues && !stop) {
            double left = 0, right = 0;
            stop = StepPatch(left, right); // the frame that asks to stop is still written
            CFile::PutLe16(block + 2 * n++, static_cast<uint16_t>(PrecalcSample(left)));
            if (channels == 2) CFile::PutLe16(block + 2 * n++, static_cast<uint16_t>(PrecalcSample(right)));
            if (++frames >= maxFrames && !stop) stop = capped = true;
        }
        if (!wav.Write(block, n * 2)) return RenderResult::Skipped; // a full disk: nothing is left behind
        const float kb = static_cast<float>(frames) * 2.0f / 1024.0f * static_cast<float>(channels);
        char progress[512];
        std::snprintf(progress, sizeof progress, "%s (%g KB)", name.c_str(), static_cast<double>(kb));
        if (status(progress)) {
            wav.Abandon();
            // Left empty, so the next start renders that patch again; a link there is replaced.
            ReplaceWithEmptyFile(wavPath);
            return RenderResult::Aborted;
        }
    }
    if (!wav.Commit()) return RenderResult::Skipped;
    if (SynthState::ExitRequested()) std::exit(0); // the patch asked to end the program: its file is whole
    if (capped) {
        std::fprintf(stderr, "%s: no stop request after %g s; the rendering is cut there and kept\n",
                     name.c_str(), static_cast<double>(frames) / 44100);
        return RenderResult::Capped;
    }
    return RenderResult::Done;
}

bool PrecalcPatches(const std::string& directory, const PrecalcStatus& status, int channels,
                    const std::string& outDirectory) {
    if (directory.empty() || (channels != 1 && channels != 2)) return false;
    auto withSlash = [](std::string d) { return d.empty() || d.back() == '/' ? d : d + '/'; };
    const std::string out = withSlash(outDirectory);
    const bool beside = out.empty() || out == withSlash(directory);
    std::vector<std::string> patches;
    if (!ListFiles(directory, "*.txt", patches)) return true;
    bool whole = true;
    for (auto it = patches.rbegin(); it != patches.rend() && whole; ++it) {
        const std::string& patch = *it;
        const size_t slash = patch.rfind('/') + 1; // ListFiles puts the directory and a '/' first
        const std::string name = patch.substr(slash);
        const std::string wavPath = (beside ? patch.substr(0, slash) : out) + name.substr(0, name.size() - 4) + ".wav";
        if (MadeWavCurrent(wavPath, patch, !beside)) continue; // an empty or cut-off file is made again
        whole = !status(name) && RenderPatch(patch, wavPath, name, channels, status) != RenderResult::Aborted;
    }
    // The last patch rendered is not needed any more; its delay lines can hold tens of megabytes.
    OpMan().Clear();
    return whole;
}
