// FileWavIn: a mono 16-bit WAV file loaded into a table and played by index (input 0), interpolated
// and wrapping at both ends. Output 1 reports the table length. The file name is in the unsigned
// values (see OpFileName.h).
//
// The file is taken only when it is a regular file whose header agrees with its length (a RIFF size of
// the length less 8 and a data chunk ending at the end of the file) and has one channel; anything else
// (missing, stereo, cut off, or sizes that lie) leaves the table empty, and the kind outputs silence
// with length 0. The table holds at most kMaxSamples samples; a longer file is cut there.
#include "synth/kinds/OpFileName.h"
#include "synth/kinds/OpKind.h"

#include "res/FileWav.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

namespace {
class COpFileWavIn final : public COp {
  public:
    enum EInput { IN_INDEX, INPUTS };
    enum EOutput { OUT_SAMPLE, OUT_LENGTH, OUTPUTS };

    // The longest table: 2^24 samples (about 6.3 minutes at 44100 Hz, 32 MB).
    static constexpr uint32_t kMaxSamples = 1u << 24;
    // 16-bit sample to signal.
    static constexpr double kScale = 3.0581039755351684e-05; // 1/32700

    COpFileWavIn() : COp(INPUTS, OUTPUTS) {
        AddValue(m_nameLength);
        for (uint32_t& w : m_nameWords) AddValue(w);
        Finish();
    }
    COp* Clone() const override { return CloneOf(*this); }

    void Prepare() override {
        if (!Load(UnpackFileName(*this))) m_table.clear();
    }
    // Clears the samples; the length stays.
    void Reset() override {
        COp::Reset();
        std::fill(m_table.begin(), m_table.end(), int16_t{0});
    }
    void Process() override {
        if (!BeginProcess()) return;
        const double index = In(IN_INDEX);
        m_outputs[OUT_SAMPLE] = Read(index);
        m_outputs[OUT_LENGTH] = static_cast<double>(m_table.size());
    }

  private:
    // The table read at i: n = the integer part of i (truncated, as Buffer reads its table) wrapped
    // into the table, f = i − n (negative below 0), interpolated towards the next sample (the first
    // after the last).
    double Read(double i) const {
        const size_t c = m_table.size();
        if (c == 0 || !std::isfinite(i)) return 0.0;
        double n = std::trunc(i);
        const double f = i - n;
        const double length = static_cast<double>(c);
        if (std::fabs(n) >= length) n = std::fmod(n, length);
        if (n < 0) n += length;
        const size_t a = std::min(static_cast<size_t>(n), c - 1), b = a + 1 == c ? 0 : a + 1;
        return ((1.0 - f) * m_table[a] + f * m_table[b]) * kScale;
    }

    bool Load(const std::string& name) {
        if (name.empty()) return false;
        std::error_code ec;
        // Only a regular file: a pipe or a device named here could block the program or never end.
        if (!std::filesystem::is_regular_file(name, ec) || !WavIsWhole(name)) return false;
        CFileWav wav;
        if (!wav.Open(name.c_str(), CFile::kRead) || wav.channels != 1) return false;
        // dataBytes is bounded by the real file length; the cap bounds the table further.
        const uint32_t count = std::min(wav.dataBytes / 2, kMaxSamples);
        m_table.assign(count, 0);
        uint8_t block[4096];
        for (uint32_t done = 0; done < count;) {
            const uint32_t n = std::min<uint32_t>(count - done, sizeof block / 2);
            if (wav.Read(block, 2 * n) != 2 * n) return false; // shorter than it was a moment ago
            for (uint32_t k = 0; k < n; ++k)
                m_table[done + k] = static_cast<int16_t>(CFile::GetLe16(block + 2 * k));
            done += n;
        }
        return true;
    }

    std::vector<int16_t> m_table; // the samples as stored; scaled when read
    uint32_t m_nameLength = 0;
    uint32_t m_nameWords[kFileNameWords] = {};
};
} // namespace

QV_OP_CREATOR(FileWavIn, COpFileWavIn)
