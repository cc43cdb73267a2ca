// CFile (open modes, stream operations, byte helpers), the base block and the text block.
#include "FileTestUtil.h"
#include "res/FileBlock.h"
#include "res/FileBlockTxt.h"

#include <cstring>
#include <filesystem>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace filetest;

namespace {

struct ModeCase {
    uint32_t flags;
    bool exists;
    const char* mode;
};

// Reading alone gives "rb". Writing without truncation appends to an existing file and creates one
// with "w+b" otherwise. Truncation with reading gives "w+b", and with writing alone gives "wb".
// Truncation without read or write opens nothing.
TEST(FileTest, ModeFollowsTheFlagTable) {
    const uint32_t r = CFile::kRead, w = CFile::kWrite, t = CFile::kTruncate;
    const ModeCase cases[] = {
        {r, true, "rb"},     {r | t, true, "w+b"},  {w, true, "ab"},     {w, false, "w+b"},
        {r | w, true, "ab"}, {r | w, false, "w+b"}, {w | t, true, "wb"}, {r | w | t, true, "w+b"},
        {0, true, nullptr},  {t, true, nullptr},
    };
    for (const auto& c : cases) {
        const char* mode = CFile::ModeFor(c.flags, c.exists);
        if (!c.mode) {
            EXPECT_EQ(mode, nullptr) << c.flags;
        } else {
            ASSERT_NE(mode, nullptr) << c.flags;
            EXPECT_STREQ(mode, c.mode) << "flags " << c.flags << " exists " << c.exists;
        }
    }
}

// What each flag combination does to an existing three-byte file "abc" after writing "XY" at the stream's
// start, and what reading from the start gives.
struct EffectCase {
    uint32_t flags;
    bool opens;
    std::string contentAfter;
};

TEST(FileTest, OpenModesActOnTheFile) {
    TempDir dir;
    const uint32_t r = CFile::kRead, w = CFile::kWrite, t = CFile::kTruncate;
    const EffectCase cases[] = {
        {r, true, "abc"},                           // read only: writing fails, nothing changes
        {w, true, "abcXY"},                         // appends
        {r | w, true, "abcXY"},                     // appends too
        {w | t, true, "XY"},                        // truncates
        {r | t, true, "XY"},                        // truncating read opens "w+b"
        {r | w | t, true, "XY"}, {0, false, "abc"}, // neither read nor write: nothing opens
    };
    // The file is rewritten to "abc" before each case, so no case depends on the one before.
    for (const auto& c : cases) {
        const std::string path = dir / "f.bin";
        WriteAll(path, {'a', 'b', 'c'});
        CFile f;
        EXPECT_EQ(f.Open(path.c_str(), c.flags), c.opens) << c.flags;
        EXPECT_EQ(f.read, c.opens && (c.flags & r) != 0);
        EXPECT_EQ(f.write, c.opens && (c.flags & w) != 0);
        // Write is called even when nothing opened, and it must leave the file unchanged.
        f.Write("XY", 2);
        // Close reports whether a file was open.
        EXPECT_EQ(f.Close(), c.opens);
        // Closing clears all three mode flags.
        EXPECT_FALSE(f.read || f.write || f.truncate);
        const auto bytes = ReadAll(path);
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), c.contentAfter) << "flags " << c.flags;
    }
}

// Only regular files open, and a FIFO is refused at once instead of waiting for a writer: in a child
// with an alarm, so that a regression fails the test instead of hanging it. Links to regular files
// are followed as before.
TEST(FileTest, OnlyRegularFilesOpen) {
    TempDir dir;
    const std::string fifo = dir / "fifo.txt", folder = dir / "folder.xml", plain = dir / "plain.bin";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    std::filesystem::create_directory(folder);
    WriteAll(plain, {'a'});
    std::filesystem::create_symlink(plain, dir / "link.bin");
    // The child runs every open and exits with the count of wrong results, while the parent only
    // reads the exit status.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        alarm(20);
        int wrong = 0;
        // A FIFO, a directory and a character device are each tried for reading, writing and
        // truncating writing. Exists and text loading must also refuse them.
        for (const std::string& path : {fifo, folder, std::string("/dev/zero")}) {
            for (uint32_t flags : {CFile::kRead, CFile::kWrite, CFile::kWrite | CFile::kTruncate}) {
                CFile f;
                wrong += f.Open(path.c_str(), flags);
            }
            wrong += CFile::Exists(path.c_str());
            CFileBlockTxt text;
            wrong += text.Load(path.c_str());
        }
        CFile f;
        wrong += !f.Open((dir / "link.bin").c_str(), CFile::kRead) || !CFile::Exists(plain.c_str());
        // _exit ends the child without running the test framework's exit handlers inherited from
        // the parent.
        _exit(wrong);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // A child that did not exit normally was killed by a signal, such as the alarm.
    ASSERT_TRUE(WIFEXITED(status)) << "an open blocked (killed by the alarm)";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "opens that went wrong";
}

TEST(FileTest, StreamOperationsOnOpenAndClosedFiles) {
    TempDir dir;
    const std::string path = dir / "s.bin";
    CFile f;
    char buf[8] = {};
    // Every operation on a never-opened file returns false or 0 instead of touching a stream.
    EXPECT_FALSE(f.Close());
    EXPECT_EQ(f.Size(), 0u);
    EXPECT_EQ(f.Read(buf, 4), 0u);
    EXPECT_EQ(f.Write("x", 1), 0u);
    EXPECT_FALSE(f.Seek(0, SEEK_SET));
    EXPECT_FALSE(CFile::Exists(path.c_str()));
    EXPECT_FALSE(f.Open(path.c_str(), CFile::kRead)); // missing file

    ASSERT_TRUE(f.Open(path.c_str(), CFile::kRead | CFile::kWrite | CFile::kTruncate));
    EXPECT_TRUE(f.truncate);
    EXPECT_EQ(f.Write("0123456789", 10), 10u);
    ASSERT_TRUE(f.Seek(3, SEEK_SET));
    EXPECT_EQ(f.Size(), 10u);
    EXPECT_EQ(f.Read(buf, 4), 4u); // Size kept the position
    EXPECT_EQ(std::string(buf, 4), "3456");
    // A null buffer or a zero count reads nothing.
    EXPECT_EQ(f.Read(nullptr, 4), 0u);
    EXPECT_EQ(f.Read(buf, 0), 0u);
    f.swapBytes = false;
    EXPECT_TRUE(f.Close());
    EXPECT_FALSE(f.swapBytes); // closing keeps swapBytes
    EXPECT_TRUE(CFile::Exists(path.c_str()));
    // A new CFile starts with swapBytes set.
    EXPECT_TRUE(CFile().swapBytes);
}

TEST(FileTest, SwapReversesBytesInPlace) {
    uint8_t two[2] = {0x12, 0x34};
    uint8_t four[4] = {0x01, 0x02, 0x03, 0x04};
    CFile::Swap16(two);
    CFile::Swap32(four);
    EXPECT_EQ(two[0], 0x34);
    EXPECT_EQ(two[1], 0x12);
    EXPECT_EQ(four[0], 0x04);
    EXPECT_EQ(four[1], 0x03);
    EXPECT_EQ(four[2], 0x02);
    EXPECT_EQ(four[3], 0x01);
}

struct VarLenCase {
    std::vector<uint8_t> bytes;
    uint32_t count; // 0: runs past the end
    uint32_t value;
};

// ReadVarLen returns the bytes consumed, or 0 when the quantity runs past the end. For example,
// 0xC0 0x00 gives 0x40 << 7 = 0x2000, and 0x81 0x80 0x00 gives 1 << 14 = 0x4000.
TEST(FileTest, ReadVarLenReadsMidiQuantities) {
    const VarLenCase cases[] = {
        {{0x00}, 1, 0},
        {{0x7F}, 1, 0x7F},
        {{0x81, 0x00}, 2, 0x80},
        {{0xC0, 0x00}, 2, 0x2000},
        {{0xFF, 0x7F}, 2, 0x3FFF},
        {{0x81, 0x80, 0x00}, 3, 0x4000},
        {{0xFF, 0xFF, 0xFF, 0x7F}, 4, 0x0FFFFFFF},
        {{0xFF, 0xFF, 0xFF, 0xFF, 0x7F}, 4, 0x0FFFFFFF}, // never more than 4 bytes
        {{0x81}, 0, 0},                                  // cut off
        {{0xFF, 0xFF}, 0, 0},
        {{}, 0, 0},
    };
    for (const auto& c : cases) {
        uint32_t value = 12345;
        const uint8_t* p = c.bytes.data();
        EXPECT_EQ(CFile::ReadVarLen(p, p + c.bytes.size(), &value), c.count);
        // The value is checked only when a quantity was read.
        if (c.count) {
            EXPECT_EQ(value, c.value);
        }
        // The overload without an end pointer is tried only when at least four bytes exist, the
        // most it reads.
        if (c.bytes.size() >= 4) {
            uint32_t unbounded = 0;
            EXPECT_EQ(CFile::ReadVarLen(p, &unbounded), c.count);
            EXPECT_EQ(unbounded, c.value);
        }
    }
}

TEST(FileBlockTest, LoadSaveAndCopy) {
    TempDir dir;
    const std::vector<uint8_t> bytes = {1, 2, 3, 0, 255, 7};
    WriteAll(dir / "in.bin", bytes);
    CFileBlock block;
    EXPECT_FALSE(block.Load((dir / "missing.bin").c_str()));
    ASSERT_TRUE(block.Load((dir / "in.bin").c_str()));
    ASSERT_EQ(block.size, bytes.size());
    EXPECT_EQ(std::vector<uint8_t>(block.data.get(), block.data.get() + block.size), bytes);
    // A null handle shows the stream is closed once Load returns.
    EXPECT_EQ(block.handle, nullptr); // the stream is open only inside Load

    CFileBlock copy(block);
    block.data[0] = 99;
    EXPECT_EQ(copy.data[0], 1); // deep copy
    ASSERT_TRUE(copy.Save((dir / "out.bin").c_str()));
    EXPECT_EQ(ReadAll(dir / "out.bin"), bytes);
    EXPECT_FALSE(copy.Save((dir / "no/such/dir.bin").c_str()));

    block.Free();
    EXPECT_EQ(block.size, 0u);
    EXPECT_EQ(block.data, nullptr);
    // A request over kMaxSize is refused and leaves size at 0, while a small request succeeds
    // afterwards.
    EXPECT_FALSE(block.Alloc(CFileBlock::kMaxSize + 1));
    EXPECT_EQ(block.size, 0u);
    ASSERT_TRUE(block.Alloc(10));
    EXPECT_EQ(block.size, 10u);
}

TEST(FileBlockTxtTest, HoldsTheFileAndATerminatingZero) {
    TempDir dir;
    // The cases cover an empty file, one byte, text with newlines, and a file with an embedded
    // zero.
    for (const std::string& content : {std::string(), std::string("a"), std::string("line 1\nline 2 3.5\n"),
                                       std::string("with\0zero", 9)}) {
        WriteAll(dir / "t.txt", std::vector<uint8_t>(content.begin(), content.end()));
        CFileBlockTxt txt;
        ASSERT_TRUE(txt.Load((dir / "t.txt").c_str()));
        // The size is the file length plus one for the added terminating zero, so an empty file
        // gives a size of 1.
        ASSERT_EQ(txt.size, content.size() + 1);
        EXPECT_EQ(std::memcmp(txt.data.get(), content.data(), content.size()), 0);
        EXPECT_EQ(txt.data[content.size()], 0);
        // After loading, the cursor points at the start of the data.
        EXPECT_EQ(txt.cursor, reinterpret_cast<char*>(txt.data.get()));
        txt.Free();
        EXPECT_EQ(txt.cursor, nullptr);
        EXPECT_EQ(txt.size, 0u);
    }
    CFileBlockTxt missing;
    EXPECT_FALSE(missing.Load((dir / "missing.txt").c_str()));
    // A failed load leaves the cursor null.
    EXPECT_EQ(missing.cursor, nullptr);
}

} // namespace
