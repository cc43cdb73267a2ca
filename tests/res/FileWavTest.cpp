// The WAV header reader and writer, against files written and decoded by sox.
#include "FileTestUtil.h"
#include "res/FileWav.h"

#include <csignal>
#include <cstring>
#include <filesystem>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace filetest;

namespace {

// Short names for the CFile open flags, so the flag combinations in the case tables below stay
// readable.
const uint32_t R = CFile::kRead, W = CFile::kWrite, T = CFile::kTruncate;

// Sizes the buffer from the header's data size, then shrinks it to the count Read returns, so a
// short read shows up as a shorter vector rather than as trailing zeros.
std::vector<uint8_t> ReadSamples(CFileWav& wav) {
    std::vector<uint8_t> out(wav.dataBytes);
    out.resize(wav.Read(out.data(), static_cast<uint32_t>(out.size())));
    return out;
}

// 1000 samples of 2 bytes give 2000 data bytes after a 44-byte header, so 2044 bytes in all. The
// RIFF size at offset 4 is 2044 - 8 = 2036, and the data size at 40 is 2000.
TEST(FileWavTest, WritesTheCanonicalHeaderAndPatchesSizes) {
    TempDir dir;
    const std::string path = dir / "out.wav";
    std::vector<int16_t> samples(1000);
    // Values run from -30000 up to 999 * 61 - 30000 = 30939, inside the int16 range.
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = int16_t(i * 61 - 30000);
    CFileWav wav;
    wav.rate = 44100;
    wav.channels = 1;
    // Truncate with write makes the writer put a fresh header first; its sizes get filled in only
    // by Close.
    ASSERT_TRUE(wav.Open(path.c_str(), W | T));
    EXPECT_EQ(wav.Write(samples.data(), 2000), 2000u);
    EXPECT_TRUE(wav.Close());
    const auto bytes = ReadAll(path);
    ASSERT_EQ(bytes.size(), 2044u);
    EXPECT_EQ(Le32(bytes, 4), 2036u);
    EXPECT_EQ(Le32(bytes, 40), 2000u);
    EXPECT_EQ(std::string(bytes.begin() + 8, bytes.begin() + 16), "WAVEfmt ");
    // Byte rate is rate * channels * 2 bytes per sample: 44100 * 1 * 2 = 88200.
    EXPECT_EQ(Le32(bytes, 28), 88200u); // byte rate
    EXPECT_EQ(std::memcmp(bytes.data() + 44, samples.data(), 2000), 0);

    // sox reads it back to the same samples.
    ASSERT_TRUE(Shell("sox " + path + " -t raw -e signed -b 16 -L " + (dir / "out.raw")));
    // Decoded as signed 16-bit little-endian raw, sox must produce exactly the bytes after the
    // 44-byte header.
    EXPECT_EQ(ReadAll(dir / "out.raw"), std::vector<uint8_t>(bytes.begin() + 44, bytes.end()));
    // grep -x demands the whole line printed by soxi -r equal the rate, so a rate such as 441000
    // would not pass.
    ASSERT_TRUE(Shell("soxi -r " + path + " | grep -qx 44100"));

    CFileWav in;
    ASSERT_TRUE(in.Open(path.c_str(), R));
    EXPECT_EQ(in.rate, 44100u);
    EXPECT_EQ(in.channels, 1u);
    EXPECT_EQ(in.dataBytes, 2000u);
    EXPECT_EQ(ReadSamples(in), std::vector<uint8_t>(bytes.begin() + 44, bytes.end()));
    // Close patches sizes only for a file opened for writing, and reports false otherwise.
    EXPECT_FALSE(in.Close()); // not opened for writing
}

struct SoxCase {
    uint32_t rate, channels;
};

// Each case makes 0.1 s of tone with sox and uses sox's own raw decode as the reference for what
// CFileWav must read.
TEST(FileWavTest, ReadsSoxFilesLikeSox) {
    TempDir dir;
    // With three channels sox writes the extensible format: a 40-byte fmt chunk and a fact chunk before the
    // data, which must be found by walking the chunks.
    const SoxCase cases[] = {{44100, 1}, {22050, 2}, {8000, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rate << " Hz, " << c.channels << " channels");
        const std::string path = dir / "s.wav";
        ASSERT_TRUE(Shell("sox -n -r " + std::to_string(c.rate) + " -c " + std::to_string(c.channels) +
                          " -b 16 -e signed " + path + " synth 0.1 sine 440 sine 550 sine 660"));
        ASSERT_TRUE(Shell("sox " + path + " -t raw -e signed -b 16 -L " + (dir / "s.raw")));
        const auto expect = ReadAll(dir / "s.raw");
        // Integer division gives rate / 10 frames: at 22050 Hz with 2 channels that is 2205 * 2 *
        // 2 = 8820 bytes, and at 8000 Hz with 3 channels 800 * 3 * 2 = 4800.
        ASSERT_EQ(expect.size(), size_t(c.rate / 10) * c.channels * 2);
        CFileWav wav;
        ASSERT_TRUE(wav.Open(path.c_str(), R));
        EXPECT_EQ(wav.rate, c.rate);
        EXPECT_EQ(wav.channels, c.channels);
        EXPECT_EQ(wav.dataBytes, expect.size());
        EXPECT_EQ(ReadSamples(wav), expect);
    }
}

// fmt and data as a chunk walk finds them, with a LIST chunk (odd-sized, so padded) in front.
std::vector<uint8_t> ListFirstWav(const std::vector<uint8_t>& canonical) {
    // The LIST size 13 counts INFO, the ISFT tag, its size field and the one byte 'q'. The
    // trailing 0 pads that odd size, so the whole chunk is 8 + 13 + 1 = 22 bytes.
    std::vector<uint8_t> list = {'L', 'I', 'S', 'T', 13,  0, 0, 0, 'I', 'N', 'F',
                                 'O', 'I', 'S', 'F', 'T', 1, 0, 0, 0,   'q', 0};
    std::vector<uint8_t> out;
    out.reserve(canonical.size() + list.size());
    // Byte 12 is just after "RIFF", the size and "WAVE", so the LIST chunk lands before fmt and
    // shifts every later offset by 22.
    for (size_t i = 0; i < canonical.size(); ++i) {
        if (i == 12) {
            for (const uint8_t b : list) out.push_back(b);
        }
        out.push_back(canonical[i]);
    }
    // The RIFF size must cover the inserted chunk: the new length minus the 8 bytes of the RIFF
    // tag and size.
    PutLe32(out, 4, uint32_t(out.size() - 8));
    return out;
}

TEST(FileWavTest, NonCanonicalLayoutsAreReadByChunks) {
    TempDir dir;
    const std::string path = dir / "s.wav";
    ASSERT_TRUE(Shell("sox -n -r 16000 -c 2 -b 16 -e signed " + path + " synth 0.05 sine 440 sine 880"));
    const auto canonical = ReadAll(path);
    // Confirms sox wrote the canonical layout, so the samples start at offset 44.
    ASSERT_EQ(std::string(canonical.begin() + 36, canonical.begin() + 40), "data");
    const std::vector<uint8_t> samples(canonical.begin() + 44, canonical.end());

    auto listFirst = ListFirstWav(canonical);
    // A junk chunk follows the data and lies outside the RIFF size patched by ListFirstWav; the
    // reader must stop at the data chunk's own size, so the 9, 9 bytes never appear in the
    // samples.
    listFirst.insert(listFirst.end(), {'j', 'u', 'n', 'k', 2, 0, 0, 0, 9, 9});
    WriteAll(path, listFirst);
    ASSERT_TRUE(Shell("sox " + path + " -t raw -e signed -b 16 -L " + (dir / "ref.raw")));
    EXPECT_EQ(ReadAll(dir / "ref.raw"), samples) << "sox reads the rebuilt file the same";

    CFileWav wav;
    ASSERT_TRUE(wav.Open(path.c_str(), R));
    EXPECT_EQ(wav.rate, 16000u);
    EXPECT_EQ(wav.channels, 2u);
    EXPECT_EQ(wav.dataBytes, samples.size());
    EXPECT_EQ(ReadSamples(wav), samples);
    wav.Close();

    // A chunk walk that finds no usable fmt and data fails.
    auto eightBit = ListFirstWav(canonical);
    // Bits per sample sits at canonical offset 34, moved by the 22-byte LIST chunk. A value of 8
    // is refused, as the 8-bit case of the open test also shows.
    PutLe16(eightBit, 22 + 34, 8);
    auto noData = ListFirstWav(canonical);
    // Renaming the data tag (canonical offset 36, plus 22) leaves the walk with no data chunk.
    std::memcpy(noData.data() + 22 + 36, "dat?", 4);
    for (const auto& bad : {eightBit, noData}) {
        WriteAll(path, bad);
        CFileWav w;
        EXPECT_FALSE(w.Open(path.c_str(), R));
        // A failed Open must leave no stream behind.
        EXPECT_EQ(w.handle, nullptr);
    }
}

struct OpenCase {
    const char* what;
    std::vector<uint8_t> existing; // empty with `create` false: no file
    bool create;
    uint32_t flags;
    bool opens;
};

// The hand-built header has RIFF size 36 (44 - 8), fmt size 16, PCM format 1, one channel, 8000
// Hz, 16 bits and a data size of zero. Byte rate and block align stay zero, yet the canonical case
// still opens.
TEST(FileWavTest, OpenFlagsAndHeaderChecks) {
    TempDir dir;
    std::vector<uint8_t> header(44, 0);
    std::memcpy(header.data(), "RIFF\x24\0\0\0WAVEfmt \x10\0\0\0", 20);
    PutLe16(header, 20, 1);
    PutLe16(header, 22, 1);
    PutLe32(header, 24, 8000);
    PutLe16(header, 34, 16);
    std::memcpy(header.data() + 36, "data", 4);
    auto eightBit = header;
    PutLe16(eightBit, 34, 8);
    const OpenCase cases[] = {
        {"read, canonical", header, true, R, true},
        {"read, 43 bytes", std::vector<uint8_t>(header.begin(), header.end() - 1), true, R, false},
        {"read, 8 bit", eightBit, true, R, false},
        {"read, empty file", {}, true, R, false},
        {"read, missing file", {}, false, R, false},
        {"read and write, empty file", {}, true, R | W, true},
        // Appending stream: the header cannot be read back.
        {"read and write, existing file", header, true, R | W, false},
        {"write without read or truncate", header, true, W, false},
        {"read with truncate", header, true, R | T, false},
        {"write with truncate", header, true, W | T, true},
        {"everything", header, true, R | W | T, true},
        {"no read, no write", header, true, T, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = dir / "f.wav";
        std::filesystem::remove(path);
        if (c.create) WriteAll(path, c.existing);
        CFileWav wav;
        // These values differ from the header's, so the check below can tell that Open replaced
        // them with what it read.
        wav.rate = 22050;
        wav.channels = 2;
        EXPECT_EQ(wav.Open(path.c_str(), c.flags), c.opens);
        EXPECT_EQ(wav.handle != nullptr, c.opens);
        // A header is read only when the file opened without truncate and already had content; the
        // other opening cases write their own.
        if (c.opens && !(c.flags & T) && !c.existing.empty()) {
            EXPECT_EQ(wav.rate, 8000u);
            EXPECT_EQ(wav.channels, 1u);
            EXPECT_EQ(wav.dataBytes, 0u);
        }
        // Close runs after failed opens too; with nothing open it just returns false.
        wav.Close();
    }
}

// 6 data bytes after a 44-byte header give 50 bytes, a RIFF size of 50 - 8 = 42 and a data size of
// 6.
TEST(FileWavTest, AppendingStreamStillGetsItsSizesPatched) {
    // Read and write on an empty existing file opens an appending stream and writes a new header there.
    TempDir dir;
    const std::string path = dir / "a.wav";
    WriteAll(path, {});
    CFileWav wav;
    wav.rate = 8000;
    wav.channels = 1;
    ASSERT_TRUE(wav.Open(path.c_str(), R | W));
    const int16_t samples[3] = {1, -2, 3};
    EXPECT_EQ(wav.Write(samples, 6), 6u);
    EXPECT_TRUE(wav.Close());
    const auto bytes = ReadAll(path);
    ASSERT_EQ(bytes.size(), 50u);
    EXPECT_EQ(Le32(bytes, 4), 42u);
    EXPECT_EQ(Le32(bytes, 40), 6u);
    ASSERT_TRUE(Shell("sox " + path + " -t raw -e signed -b 16 -L " + (dir / "a.raw")));
    EXPECT_EQ(ReadAll(dir / "a.raw"), std::vector<uint8_t>(bytes.begin() + 44, bytes.end()));
}

TEST(FileWavTest, CloseReportsWhatWasPatched) {
    TempDir dir;
    CFileWav wav;
    // With nothing opened, Close has nothing to patch.
    EXPECT_FALSE(wav.Close()); // nothing open
    wav.channels = 0;
    wav.rate = 8000;
    // Zero channels does not stop Open from writing the 44-byte header, but Close declines to
    // patch its sizes.
    ASSERT_TRUE(wav.Open((dir / "z.wav").c_str(), W | T));
    EXPECT_FALSE(wav.Close()); // channels 0: no patch
    EXPECT_EQ(wav.handle, nullptr);
    const auto bytes = ReadAll(dir / "z.wav");
    ASSERT_EQ(bytes.size(), 44u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 8), "RIFF0000"); // placeholder left as written
}

// On a full disk the buffered header never reaches the file: closing must not patch sizes computed
// from a length shorter than the header (they wrapped to 0xfffffff8).
TEST(FileWavTest, CloseOfAFileThatLostItsHeaderPatchesNothing) {
    TempDir dir;
    const std::string path = dir / "full.wav";
    // Only the child lowers its file-size limit, so the limit does not reach the parent or later
    // tests.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // By default, exceeding RLIMIT_FSIZE raises SIGXFSZ and kills the process; ignored, the
        // writes fail with an error instead.
        signal(SIGXFSZ, SIG_IGN);
        const rlimit none{0, 0}; // every write fails, as on a full disk
        setrlimit(RLIMIT_FSIZE, &none);
        CFileWav wav;
        wav.channels = 1;
        wav.rate = 8000;
        const bool opened = wav.Open(path.c_str(), W | T); // the header waits in the stream's buffer
        // _exit skips the atexit handlers and stdio flushing inherited from the test process, and
        // the exit code carries the result to the parent.
        _exit(opened && !wav.Close() ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the close reports that nothing was patched";
    // Truncating open created the file, but no byte of the header reached it.
    EXPECT_TRUE(ReadAll(path).empty());
}

// Begin writes away from the final path and Commit renames into place. The checks show nothing at
// the path until Commit and no ".part" file left after a commit or after abandoning.
TEST(FileWavTest, WholeWriterRenamesIntoPlaceOrLeavesThePreviousFile) {
    TempDir dir;
    const std::string path = dir / "w.wav";
    const uint8_t samples[6] = {1, 0, 2, 0, 3, 0};
    {
        CWavWholeWriter w;
        ASSERT_TRUE(w.Begin(path, 1, 8000));
        ASSERT_TRUE(w.Write(samples, sizeof samples));
        EXPECT_FALSE(std::filesystem::exists(path)) << "nothing at the path before the commit";
        ASSERT_TRUE(w.Commit());
    }
    const auto whole = ReadAll(path);
    // 44-byte header plus the 6 sample bytes; RIFF size 42 and data size 6, as for the other
    // writers.
    ASSERT_EQ(whole.size(), 50u);
    EXPECT_EQ(Le32(whole, 4), 42u);
    EXPECT_EQ(Le32(whole, 40), 6u);
    EXPECT_TRUE(WavIsWhole(path));
    EXPECT_FALSE(std::filesystem::exists(path + ".part"));
    {
        CWavWholeWriter w; // abandoned half-way (by the destructor): the earlier file stays
        ASSERT_TRUE(w.Begin(path, 2, 44100));
        ASSERT_TRUE(w.Write(samples, 4));
    }
    // Destroying the writer without Commit discards its partial output and leaves the earlier
    // committed file byte for byte.
    EXPECT_EQ(ReadAll(path), whole);
    EXPECT_FALSE(std::filesystem::exists(path + ".part"));
    CWavWholeWriter w;
    EXPECT_FALSE(w.Begin(dir / "absent/x.wav", 1, 8000)); // a directory that is not there
    // After a failed Begin, Commit also fails.
    EXPECT_FALSE(w.Commit());
}

TEST(FileWavTest, WholeMeansTheHeaderAgreesWithTheLength) {
    TempDir dir;
    // The canonical file is 52 bytes with RIFF size 0x2c = 44 = 52 - 8 and a data size of 8. Every
    // fmt field is zero, and it still counts as whole.
    std::vector<uint8_t> canonical(44 + 8, 0);
    std::memcpy(canonical.data(), "RIFF\x2c\0\0\0WAVEfmt \x10\0\0\0", 20);
    std::memcpy(canonical.data() + 36, "data\x08\0\0\0", 8);
    // Copies the canonical bytes and overwrites the given bytes starting at the given offset.
    auto with = [&](size_t at, const std::vector<uint8_t>& bytes) {
        std::vector<uint8_t> b = canonical;
        std::copy(bytes.begin(), bytes.end(), b.begin() + static_cast<long>(at));
        return b;
    };
    std::vector<uint8_t> cut = canonical;
    // 48 bytes hold only 4 of the 8 data bytes the header promises.
    cut.resize(48);
    std::vector<uint8_t> longer = canonical;
    longer.push_back(0);
    // A chunk before the data, as other writers put it.
    std::vector<uint8_t> listed(canonical.begin(), canonical.begin() + 36);
    const uint8_t list[] = {'L', 'I', 'S', 'T', 2, 0, 0, 0, 'a', 'b'};
    listed.insert(listed.end(), std::begin(list), std::end(list));
    listed.insert(listed.end(), canonical.begin() + 36, canonical.end());
    // 36 header bytes, a 10-byte LIST chunk and a 16-byte data chunk give 62 bytes, so the RIFF
    // size is 54; it fits in the low byte alone.
    listed[4] = static_cast<uint8_t>(listed.size() - 8);
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        bool whole;
    };
    const Case cases[] = {
        {"canonical", canonical, true},
        {"RIFF size too small", with(4, {36}), false},
        {"empty", {}, false},
        {"cut off (a killed start)", cut, false},
        {"sizes never patched", with(4, {'0', '0', '0', '0'}), false},
        {"longer than it says", longer, false},
        {"data size wrong", with(40, {9}), false},
        {"not RIFF", with(0, {'R', 'I', 'F', 'X'}), false},
        {"a chunk before the data", listed, true},
    };
    for (const Case& c : cases) {
        WriteAll(dir / "c.wav", c.bytes);
        EXPECT_EQ(WavIsWhole(dir / "c.wav"), c.whole) << c.what;
    }
    EXPECT_FALSE(WavIsWhole(dir / "absent.wav"));
}

} // namespace
