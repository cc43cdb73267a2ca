// WAV file kinds: the file reader on small WAV files written here into a temporary directory (whole,
// stereo, cut off, with lying sizes), the interpolated and wrapping table read, the stored file name,
// and the pass-through of the output kind.
#include "SynthTestUtil.h"

#include "res/File.h"
#include "synth/kinds/OpFileName.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

enum { OUT_SAMPLE, OUT_LENGTH };

// The bytes of a canonical 16-bit PCM WAV file.
std::vector<uint8_t> WavBytes(const std::vector<int16_t>& samples, uint32_t channels = 1,
                              uint32_t bits = 16) {
    const auto data = static_cast<uint32_t>(2 * samples.size());
    std::vector<uint8_t> b(44 + data);
    std::copy_n("RIFF", 4, b.begin());
    CFile::PutLe32(&b[4], 36 + data);
    std::copy_n("WAVEfmt ", 8, b.begin() + 8);
    CFile::PutLe32(&b[16], 16);
    CFile::PutLe16(&b[20], 1);
    CFile::PutLe16(&b[22], channels);
    CFile::PutLe32(&b[24], 44100);
    CFile::PutLe32(&b[28], 44100 * channels * bits / 8);
    CFile::PutLe16(&b[32], channels * bits / 8);
    CFile::PutLe16(&b[34], bits);
    std::copy_n("data", 4, b.begin() + 36);
    CFile::PutLe32(&b[40], data);
    for (size_t i = 0; i < samples.size(); ++i)
        CFile::PutLe16(&b[44 + 2 * i], static_cast<uint16_t>(samples[i]));
    return b;
}

// Samples of the given signal values (value × 32700).
std::vector<int16_t> Samples(const std::vector<double>& values) {
    std::vector<int16_t> s;
    for (double v : values) s.push_back(static_cast<int16_t>(std::lround(v * 32700)));
    return s;
}

class FileWavInTest : public ::testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/qv-wav-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
    }
    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    std::string Write(const std::string& name, const std::vector<uint8_t>& bytes) const {
        const std::string path = dir + "/" + name;
        FILE* f = std::fopen(path.c_str(), "wb");
        EXPECT_NE(f, nullptr) << path;
        if (f) {
            if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
            std::fclose(f);
        }
        return path;
    }
    // A FileWavIn of the named file read at `index` for one sample (after a restart).
    static std::unique_ptr<KindRig> Reader(const std::string& name, double index) {
        auto r = std::make_unique<KindRig>("FileWavIn", std::vector<double>{index});
        PackFileName(*r->op, name);
        r->Run(1);
        return r;
    }

    std::string dir;
};

} // namespace

TEST_F(FileWavInTest, InterpolatesBetweenSamples) {
    auto r = Reader(Write("peak.wav", WavBytes(Samples({0, 1, 0}))), 1.5);
    EXPECT_NEAR(r->op->Output(OUT_SAMPLE), 0.5, 1e-12);
    EXPECT_EQ(r->op->Output(OUT_LENGTH), 3);
}

TEST_F(FileWavInTest, IndicesWrapAtBothEnds) {
    const std::string path = Write("ramp.wav", WavBytes(Samples({0.1, 0.2, 0.3})));
    const struct {
        double index, value;
    } cases[] = {
        {0, 0.1},  {1, 0.2},     {2.5, 0.2},     {3, 0.1},  {7.25, 0.225},     {1e9 + 1, 0.3},
        {-3, 0.1}, {-1, 0.3},    {std::nan(""), 0},          {HUGE_VAL, 0},
        // Below 0 the integer part is truncated, as Buffer reads its table, and the fraction is
        // negative: -0.5 reads 1.5 x sample 0 - 0.5 x sample 1, -1.5 the same about sample 2.
        {-0.5, 0.05}, {-1.5, 0.4}, {-2.5, 0.15},
    };
    auto r = Reader(path, 0);
    for (const auto& c : cases) {
        r->Set(0, c.index);
        EXPECT_NEAR(r->More(1)[0], c.value, 1e-4) << c.index; // 16-bit samples
        EXPECT_EQ(r->op->Output(OUT_LENGTH), 3);
    }
}

TEST_F(FileWavInTest, RefusedFilesGiveAnEmptyTableAndSilence) {
    const std::vector<int16_t> s = Samples({0.5, 0.5, 0.5, 0.5});
    std::vector<uint8_t> cut = WavBytes(s);
    cut.resize(cut.size() - 3); // the header still claims all four samples
    std::vector<uint8_t> claimsMore = WavBytes(s);
    CFile::PutLe32(&claimsMore[4], 0x7FFFFFF0); // sizes far beyond the file
    CFile::PutLe32(&claimsMore[40], 0x7FFFFFC8);
    std::vector<uint8_t> claimsLess = WavBytes(s);
    CFile::PutLe32(&claimsLess[4], 36 + 2);
    CFile::PutLe32(&claimsLess[40], 2);
    std::vector<uint8_t> dataBeyond = WavBytes(s);
    CFile::PutLe32(&dataBeyond[40], 0xFFFFFFF0); // only the data size lies
    std::vector<uint8_t> headerOnly = WavBytes(s);
    headerOnly.resize(20);
    const struct {
        const char* what;
        std::string name;
    } cases[] = {
        {"stereo", Write("stereo.wav", WavBytes(s, 2))},
        {"8-bit", Write("eight.wav", WavBytes(s, 1, 8))},
        {"missing", dir + "/missing.wav"},
        {"cut off", Write("cut.wav", cut)},
        {"claims more", Write("more.wav", claimsMore)},
        {"claims less", Write("less.wav", claimsLess)},
        {"data beyond the end", Write("beyond.wav", dataBeyond)},
        {"shorter than a header", Write("short.wav", headerOnly)},
        {"empty", Write("empty.wav", {})},
        {"a directory", dir},
        {"no name", ""},
    };
    for (const auto& c : cases) {
        auto r = Reader(c.name, 1);
        EXPECT_EQ(r->op->Output(OUT_SAMPLE), 0) << c.what;
        EXPECT_EQ(r->op->Output(OUT_LENGTH), 0) << c.what;
    }
}

TEST_F(FileWavInTest, AFileThatCannotBeReadEmptiesATableLoadedBefore) {
    const std::string path = Write("a.wav", WavBytes(Samples({0.5, 0.5})));
    auto r = Reader(path, 0);
    EXPECT_EQ(r->op->Output(OUT_LENGTH), 2);
    Write("a.wav", WavBytes(Samples({0.5, 0.5}), 2)); // now stereo
    r->Run(1);
    EXPECT_EQ(r->op->Output(OUT_SAMPLE), 0);
    EXPECT_EQ(r->op->Output(OUT_LENGTH), 0);
}

TEST_F(FileWavInTest, ChunkedFilesAreReadAndResetClearsTheValues) {
    // "fmt ", a list chunk, then the data: the chunks are walked.
    const std::vector<uint8_t> plain = WavBytes(Samples({0.25, 0.75}));
    std::vector<uint8_t> b(plain.begin(), plain.begin() + 36);
    const uint8_t list[] = {'L', 'I', 'S', 'T', 4, 0, 0, 0, 'a', 'b', 'c', 'd'};
    b.insert(b.end(), std::begin(list), std::end(list));
    b.insert(b.end(), plain.begin() + 36, plain.end());
    CFile::PutLe32(&b[4], static_cast<uint32_t>(b.size() - 8));
    auto r = Reader(Write("chunks.wav", b), 1);
    EXPECT_NEAR(r->op->Output(OUT_SAMPLE), 0.75, 1e-4);
    EXPECT_EQ(r->op->Output(OUT_LENGTH), 2);

    r->op->Reset(); // the values are cleared, the length stays
    EXPECT_EQ(r->More(1)[0], 0);
    EXPECT_EQ(r->op->Output(OUT_LENGTH), 2);
}

TEST_F(FileWavInTest, TheNameIsAPathRelativeToTheWorkingDirectory) {
    Write("here.wav", WavBytes(Samples({0.5})));
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(dir);
    auto r = Reader("here.wav", 0);
    std::filesystem::current_path(before);
    EXPECT_NEAR(r->op->Output(OUT_SAMPLE), 0.5, 1e-4);
}

TEST(FileNameTest, UnpackedWithinTheLengthTheWordsAndAZeroByte) {
    KindRig r("FileWavIn", {0});
    COp& op = *r.op;
    PackFileName(op, "abcdefg");
    EXPECT_EQ(op.UnsignedValue(0), 7u);
    EXPECT_EQ(op.UnsignedValue(1), 0x64636261u); // "abcd", the lowest byte first
    EXPECT_EQ(UnpackFileName(op), "abcdefg");

    op.UnsignedValue(0) = 3;
    EXPECT_EQ(UnpackFileName(op), "abc");
    op.UnsignedValue(0) = 7;
    op.UnsignedValue(1) = 0x00636261u; // a zero byte ends the name
    EXPECT_EQ(UnpackFileName(op), "abc");

    const std::string longest(300, 'x');
    PackFileName(op, longest);
    EXPECT_EQ(op.UnsignedValue(0), 256u);
    op.UnsignedValue(0) = 0xFFFFFFFFu; // a length beyond the words
    EXPECT_EQ(UnpackFileName(op), std::string(256, 'x'));

    // An operator with fewer values: the name stops at its last word.
    KindRig chorus("Chorus", {0, kNone, 1, 0});
    chorus.op->UnsignedValue(0) = 1000;
    EXPECT_EQ(UnpackFileName(*chorus.op), "");
    EXPECT_EQ(UnpackFileName(*chorus.op, 5), "");
}

TEST(FileWavOutTest, PassesTheInputsAndWritesNothing) {
    KindRig connected("FileWavOut", {0.25, -0.5, 1});
    EXPECT_EQ(connected.Run(2, 0), (std::vector<double>{0.25, 0.25}));
    EXPECT_EQ(connected.op->Output(1), -0.5);
    KindRig open("FileWavOut", {kNone, kNone, kNone});
    EXPECT_FALSE(open.op->Invalid());
    EXPECT_EQ(open.Run(1, 0), (std::vector<double>{0}));
    EXPECT_EQ(open.op->Output(1), 0);
}
