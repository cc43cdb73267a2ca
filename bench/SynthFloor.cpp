// bench_floor: renders a benchmark patch through its hand-written loop (SynthFloors.h) into a WAV
// file, the counterpart of `qsynth render` for the ratio script: same samples, same 16-bit conversion,
// same blocks of 2048 values.
//
//   bench_floor NAME OUT.wav [--channels 1|2]     NAME: sine_fade, sine_loop, saw_lowpass,
//                                                 drum, big or echo_room
#include "SynthFloors.h"

#include "res/FileWav.h"
#include "synth/Precalc.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

int Usage() {
    std::fprintf(stderr, "usage: bench_floor NAME OUT.wav [--channels 1|2]\n       NAME:");
    for (const floors::Patch& p : floors::kPatches) std::fprintf(stderr, " %s", p.name);
    std::fprintf(stderr, "\n");
    return 2;
}

// Converts frames to 16-bit samples and writes them a block at a time.
class CWavSink {
  public:
    CWavSink(CFileWav& wav, int channels) : m_wav(wav), m_channels(channels) {}
    ~CWavSink() { Flush(); }
    void operator()(double left, double right) {
        CFile::PutLe16(m_block + 2 * m_n++, static_cast<uint16_t>(PrecalcSample(left)));
        if (m_channels == 2) CFile::PutLe16(m_block + 2 * m_n++, static_cast<uint16_t>(PrecalcSample(right)));
        if (m_n == kBlockValues) Flush();
    }
    void Flush() {
        if (m_n) m_wav.Write(m_block, static_cast<uint32_t>(m_n * 2));
        m_n = 0;
    }

  private:
    static constexpr size_t kBlockValues = 2048;
    CFileWav& m_wav;
    int m_channels;
    size_t m_n = 0;
    uint8_t m_block[kBlockValues * 2];
};

} // namespace

int main(int argc, char** argv) {
    if (argc != 3 && argc != 5) return Usage();
    int channels = 1;
    if (argc == 5) {
        if (std::strcmp(argv[3], "--channels") != 0) return Usage();
        channels = std::atoi(argv[4]);
        if (channels != 1 && channels != 2) return Usage();
    }
    bool known = false;
    for (const floors::Patch& p : floors::kPatches) known = known || std::strcmp(p.name, argv[1]) == 0;
    if (!known) return Usage();
    CFileWav wav;
    wav.channels = static_cast<uint32_t>(channels);
    wav.rate = 44100;
    if (!wav.Open(argv[2], CFile::kWrite | CFile::kTruncate)) {
        std::fprintf(stderr, "%s: cannot be written\n", argv[2]);
        return 1;
    }
    {
        CWavSink sink(wav, channels);
        floors::Render(argv[1], sink);
    }
    return wav.Close() ? 0 : 1;
}
