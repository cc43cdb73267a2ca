// The Ogg Vorbis reader against files encoded by oggenc and decoded by oggdec.
#include "FileTestUtil.h"
#include "res/FileBlockOgg.h"

using namespace filetest;

namespace {

// One encoding run: sample rate, channel count, and the duration passed to sox as text.
struct OggCase {
    uint32_t rate, channels;
    const char* seconds;
};

// sox synthesizes a 16-bit two-tone WAV and oggenc encodes it. oggdec then writes raw signed
// 16-bit little-endian PCM, which the reader's output must match byte for byte.
TEST(FileBlockOggTest, MatchesOggdecDecode) {
    TempDir dir;
    const OggCase cases[] = {{44100, 1, "0.3"}, {22050, 2, "0.5"}, {8000, 1, "0.05"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rate << " Hz, " << c.channels << " channels");
        const std::string wav = dir / "in.wav", ogg = dir / "s.ogg", raw = dir / "s.raw";
        ASSERT_TRUE(Shell("sox -n -r " + std::to_string(c.rate) + " -c " + std::to_string(c.channels) +
                          " -b 16 " + wav + " synth " + c.seconds + " sine 440 sine 660 gain -3"));
        ASSERT_TRUE(Shell("oggenc -Q -q 2 -o " + ogg + " " + wav));
        ASSERT_TRUE(Shell("oggdec -Q -R -e 0 -b 16 -s 1 -o " + raw + " " + ogg));
        const auto expect = ReadAll(raw);
        ASSERT_FALSE(expect.empty());
        CFileBlockOgg sound;
        ASSERT_TRUE(sound.Load(ogg.c_str()));
        EXPECT_EQ(sound.rate, c.rate);
        EXPECT_EQ(sound.channels, c.channels);
        // The decoded buffer holds only PCM, so its size equals pcmBytes.
        EXPECT_EQ(sound.pcmBytes, sound.size);
        ASSERT_EQ(sound.size, expect.size());
        EXPECT_EQ(std::vector<uint8_t>(sound.data.get(), sound.data.get() + sound.size), expect);
        sound.Free();
        // Free resets every unsigned field to 0, so their sum is 0.
        EXPECT_EQ(sound.channels + sound.rate + sound.pcmBytes + sound.size, 0u);
    }
}

TEST(FileBlockOggTest, StreamsWithoutSoundFail) {
    TempDir dir;
    ASSERT_TRUE(Shell("sox -n -r 8000 -c 1 -b 16 " + (dir / "in.wav") + " synth 0.2 sine 300"));
    ASSERT_TRUE(Shell("oggenc -Q -o " + (dir / "good.ogg") + " " + (dir / "in.wav")));
    const auto good = ReadAll(dir / "good.ogg");
    ASSERT_GT(good.size(), 200u);
    auto noSetup = good;
    // Damage the setup header, which follows the two short headers in the first pages.
    for (size_t i = 120; i < 200; ++i) noSetup[i] ^= 0xA5;
    struct Damage {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    // Each damaged stream must be refused both from a file and from memory.
    const std::vector<Damage> cases = {
        {"empty", {}},
        {"not Ogg", std::vector<uint8_t>(300, 'x')},
        {"first page only", std::vector<uint8_t>(good.begin(), good.begin() + 58)},
        {"damaged headers", noSetup},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteAll(dir / "bad.ogg", c.bytes);
        CFileBlockOgg sound;
        EXPECT_FALSE(sound.Load((dir / "bad.ogg").c_str()));
        // A refused load leaves size and the format fields at zero.
        EXPECT_EQ(sound.size, 0u);
        EXPECT_EQ(sound.channels + sound.rate + sound.pcmBytes, 0u);
        EXPECT_FALSE(sound.LoadFromMemory(c.bytes.data(), c.bytes.size()));
    }
    CFileBlockOgg sound;
    EXPECT_FALSE(sound.Load((dir / "missing.ogg").c_str()));
    // The same object that failed on a missing file then loads the good stream from memory.
    EXPECT_TRUE(sound.LoadFromMemory(good.data(), good.size()));
}

} // namespace
