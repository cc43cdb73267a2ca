// Start-up rendering of patches into WAV files: what is rendered, block writing, progress and abort.
#include "../res/FileTestUtil.h"

#include "res/FileWav.h"
#include "synth/OpMan.h"
#include "synth/Precalc.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A ramp of 0.5 × seconds on both outputs that stops once the clock passes `seconds`.
std::string RampPatch(double seconds) {
    char threshold[64];
    std::snprintf(threshold, sizeof threshold, "%.17g", seconds);
    return std::string("0:COpNop:left:1:0:1:3:0:0:1:0:0:0:0:\n"
                       "1:COpNop:right:2:0:1:3:0:0:1:0:0:0:0:\n"
                       "2:COpMul:gain:3:10:2:4:0:0:5:0:0:1:0:0:0:0:\n"
                       "3:COpTime:clock:4:0:1:6:2:1:1:0:0:0:1:0:\n"
                       "4:COpValue:level:5:c:0:1:0.5:0:0:0:\n"
                       "5:COpSys:sys:6:0:4:0:0:1:7:0:1:0:0:1:0:0:1:7:0:0:0:0:0:0:0:0:0:0:\n"
                       "6:COpSub:over:7:10:2:4:0:0:8:0:0:1:0:0:0:0:\n"
                       "7:COpValue:one:8:c:0:1:") +
           threshold + ":0:0:0:\n";
}

// Frames the patch renders before it asks to stop, stepped directly.
size_t FramesOf(const std::string& patch) {
    EXPECT_TRUE(LoadPatch(patch));
    RestartPatch();
    size_t frames = 0;
    for (double l = 0, r = 0; frames < 10'000'000;) {
        ++frames;
        if (StepPatch(l, r)) break;
    }
    return frames;
}

class PrecalcTest : public ::testing::Test {
  protected:
    std::string Dir() const { return dir.path + "/"; }
    void Write(const std::string& name, const std::string& text) { std::ofstream(dir / name) << text; }
    // Runs a pass, recording every status line; aborts when a line contains abortOn.
    bool Run(int channels, const std::string& abortOn = "") {
        return PrecalcPatches(
            Dir(),
            [&](const std::string& s) {
                lines.push_back(s);
                return !abortOn.empty() && s.find(abortOn) != std::string::npos;
            },
            channels);
    }
    filetest::TempDir dir;
    std::vector<std::string> lines;
};

} // namespace

TEST_F(PrecalcTest, WorkedExampleRendersOneSecondOfRamp) {
    Write("ramp.txt", RampPatch(1.0));
    ASSERT_TRUE(Run(1));
    CFileWav wav;
    ASSERT_TRUE(wav.Open((dir / "ramp.wav").c_str(), CFile::kRead));
    EXPECT_EQ(wav.rate, 44100u);
    EXPECT_EQ(wav.channels, 1u);
    const size_t frames = wav.dataBytes / 2;
    EXPECT_NEAR(static_cast<double>(frames), 44100, 2);
    std::vector<int16_t> pcm(frames);
    ASSERT_EQ(wav.Read(pcm.data(), static_cast<uint32_t>(frames * 2)), frames * 2);
    EXPECT_EQ(pcm.front(), 0);
    EXPECT_NEAR(pcm[frames / 2], 0.25 * 32760, 20); // rising ...
    EXPECT_NEAR(pcm.back(), 0.5 * 32760, 20);       // ... towards 0.5
    EXPECT_EQ(lines.front(), "ramp.txt");
}

TEST_F(PrecalcTest, BlocksProgressAndChannels) {
    for (int channels : {1, 2}) {
        SCOPED_TRACE(channels);
        const std::string patch = RampPatch(4607.5 / 44100.0);
        const size_t frames = FramesOf(patch);
        Write("p.txt", patch);
        std::remove((dir / "p.wav").c_str());
        lines.clear();
        ASSERT_TRUE(Run(channels));
        EXPECT_EQ(filetest::ReadAll(dir / "p.wav").size(), 44 + frames * 2 * channels);
        // One progress line per block of 2048 values, in single-precision kilobytes.
        std::vector<std::string> expected = {"p.txt"};
        const size_t perBlock = 2048 / channels;
        for (size_t done = 0; done < frames;) {
            done = std::min(frames, done + perBlock);
            char text[64];
            std::snprintf(text, sizeof text, "p.txt (%g KB)",
                          static_cast<double>(static_cast<float>(done) * 2.0f / 1024.0f * channels));
            expected.push_back(text);
        }
        EXPECT_EQ(lines, expected);
        if (frames == 4608 && channels == 1) {
            EXPECT_EQ(lines,
                      (std::vector<std::string>{"p.txt", "p.txt (4 KB)", "p.txt (8 KB)", "p.txt (9 KB)"}));
        }
    }
}

TEST_F(PrecalcTest, StereoInterleavesAndMonoKeepsTheLeft) {
    // Left rises, right is a constant -0.25.
    const std::string patch = "0:COpMul:left:1:10:2:4:0:0:3:0:0:1:0:0:0:0:\n"
                              "1:COpValue:right:2:c:0:1:-0.25:0:0:0:\n"
                              "2:COpTime:clock:4:0:1:6:2:1:1:0:0:0:1:0:\n"
                              "3:COpValue:gain:3:c:0:1:0.5:0:0:0:\n"
                              "4:COpSys:sys:6:0:4:0:0:1:7:0:1:0:0:1:0:0:1:7:0:0:0:0:0:0:0:0:0:0:\n"
                              "5:COpSub:over:7:10:2:4:0:0:8:0:0:1:0:0:0:0:\n"
                              "6:COpValue:one:8:c:0:1:0.01:0:0:0:\n";
    Write("s.txt", patch);
    ASSERT_TRUE(Run(2));
    const std::vector<uint8_t> bytes = filetest::ReadAll(dir / "s.wav");
    ASSERT_GT(bytes.size(), 44u + 8);
    auto at = [&](size_t i) { return static_cast<int16_t>(bytes[44 + 2 * i] | bytes[45 + 2 * i] << 8); };
    EXPECT_EQ(at(1), -8190);       // right of frame 0
    EXPECT_EQ(at(3), -8190);       // right of frame 1
    EXPECT_GT(at(2 * 100), at(0)); // the left rises
}

TEST_F(PrecalcTest, WhatIsRenderedAndWhatIsSkipped) {
    Write("a.txt", RampPatch(0.001));
    Write("a.wav", std::string("RIFF\x26\0\0\0WAVEfmt \x10\0\0\0", 20) + std::string(16, '\0') +
                       std::string("data\x02\0\0\0\0\0", 10)); // whole: kept, whatever it holds
    Write("b.txt", RampPatch(0.001));
    Write("b.wav", ""); // empty: rendered again
    Write("c.txt", "0:COpNoSuchKind:x:1:0:0:0:0:0:0:\n1:COpNop:y:2:0:1:3:0:0:1:0:0:0:0:\n"); // does not load
    // Cut off by a start that was killed, its sizes never written: rendered again.
    Write("d.txt", RampPatch(0.001));
    Write("d.wav", std::string("RIFF0000WAVEfmt \x10\0\0\0", 20) + std::string(16, '\0') + "data0000" +
                       std::string(100, '\x7f'));
    ASSERT_TRUE(Run(1));
    EXPECT_EQ(filetest::ReadAll(dir / "a.wav").size(), 46u);
    EXPECT_GT(filetest::ReadAll(dir / "b.wav").size(), 44u);
    EXPECT_FALSE(std::filesystem::exists(dir / "c.wav"));
    EXPECT_TRUE(WavIsWhole(dir / "d.wav"));
    EXPECT_EQ(filetest::ReadAll(dir / "d.wav").size(), filetest::ReadAll(dir / "b.wav").size());
    EXPECT_EQ(OpMan().OpCount(), 0u) << "the last patch rendered is let go";
    // The listing is walked from its last entry to its first.
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], "d.txt");
    lines.erase(lines.begin(), std::find(lines.begin(), lines.end(), "c.txt"));
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], "c.txt");
    EXPECT_EQ(lines[1], "b.txt");

    EXPECT_FALSE(PrecalcPatches(
        "", [](const std::string&) { return false; }, 1));
    EXPECT_FALSE(PrecalcPatches(
        Dir(), [](const std::string&) { return false; }, 3));
    EXPECT_TRUE(PrecalcPatches(
        Dir() + "absent/", [](const std::string&) { return false; }, 1));
}

// Renderings kept elsewhere (the user's cache, when the data is read-only): written there, whole, and
// made again when their patch is newer; a rendering beside its patch is kept whatever its age.
TEST_F(PrecalcTest, RenderingsElsewhereAreMadeAgainWhenTheirPatchIsNewer) {
    std::filesystem::create_directory(dir / "cache");
    const std::string out = dir / "cache"; // no '/' at the end: added
    auto pass = [&] {
        lines.clear();
        return PrecalcPatches(Dir(), [&](const std::string& s) { lines.push_back(s); return false; }, 1, out);
    };
    auto age = [](const std::string& path, time_t seconds) {
        std::filesystem::last_write_time(path, std::filesystem::file_time_type::clock::now() +
                                                   std::chrono::seconds(seconds));
    };
    Write("a.txt", RampPatch(0.01));
    ASSERT_TRUE(pass());
    EXPECT_TRUE(WavIsWhole(out + "/a.wav"));
    EXPECT_FALSE(std::filesystem::exists(dir / "a.wav")) << "nothing beside the patch";
    EXPECT_FALSE(lines.empty());

    ASSERT_TRUE(pass());
    EXPECT_TRUE(lines.empty()) << "up to date: not rendered again";

    age(dir / "a.txt", 60); // the patch edited after its rendering
    ASSERT_TRUE(pass());
    EXPECT_FALSE(lines.empty()) << "an older rendering is made again";
    EXPECT_TRUE(WavIsWhole(out + "/a.wav"));

    // Beside the patch, the age does not count (a checkout's renderings stay until removed).
    ASSERT_TRUE(Run(1));
    ASSERT_TRUE(WavIsWhole(dir / "a.wav"));
    age(dir / "a.txt", 120);
    lines.clear();
    ASSERT_TRUE(Run(1));
    EXPECT_TRUE(lines.empty());
}

TEST_F(PrecalcTest, AbortLeavesAnEmptyRendering) {
    Write("long.txt", RampPatch(2.0));
    EXPECT_FALSE(Run(1, "KB")); // Escape during the first block
    EXPECT_EQ(filetest::ReadAll(dir / "long.wav").size(), 0u);
    lines.clear();
    EXPECT_FALSE(Run(1, "long.txt")); // Escape before the patch starts: nothing written at all
    EXPECT_EQ(lines.size(), 1u);
}

TEST_F(PrecalcTest, ExitRequestEndsTheProcessWithAWholeFile) {
    std::string patch = RampPatch(0.01);
    // The system operator's exit input (not its stop input) takes the clock-over-threshold signal.
    const std::string stopWiring = "6:0:4:0:0:1:7:0:1:0:0:1:0:0:1:7:";
    patch.replace(patch.find(stopWiring), stopWiring.size(), "6:0:4:7:0:1:0:0:1:0:0:1:0:0:1:7:");
    Write("bye.txt", patch);
    EXPECT_EXIT(Run(1), ::testing::ExitedWithCode(0), "");
    const std::vector<uint8_t> bytes = filetest::ReadAll(dir / "bye.wav");
    ASSERT_GT(bytes.size(), 44u);
    EXPECT_NEAR(static_cast<double>(bytes.size() - 44), 441 * 2, 8);
    // The header's sizes were written before the process ended.
    EXPECT_EQ(CFile::GetLe32(bytes.data() + 4), bytes.size() - 8);
    EXPECT_EQ(CFile::GetLe32(bytes.data() + 40), bytes.size() - 44);
}

// A data directory may hold links planted next to its patches. The rendering never writes through
// one: not through a link in place of its temporary file, and not through a link at its own path,
// neither when it completes nor when the user aborts it (the link is replaced, its target untouched).
TEST_F(PrecalcTest, RenderingNeverWritesThroughALink) {
    filetest::TempDir outside;
    const std::string victim = outside / "precious.txt";
    const std::vector<uint8_t> precious = {'k', 'e', 'e', 'p'};
    filetest::WriteAll(victim, precious);

    Write("a.txt", RampPatch(0.01));
    std::filesystem::create_symlink(victim, dir / "a.wav.part");
    ASSERT_TRUE(Run(1));
    EXPECT_EQ(filetest::ReadAll(victim), precious) << "written through the temporary file's link";
    EXPECT_FALSE(std::filesystem::is_symlink(dir / "a.wav"));
    EXPECT_TRUE(WavIsWhole(dir / "a.wav"));
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(dir / "a.wav.part")));

    Write("b.txt", RampPatch(2.0));
    std::filesystem::create_symlink(victim, dir / "b.wav"); // a link to a non-empty file: not whole
    EXPECT_FALSE(Run(1, "b.txt (")); // Escape during the first block of b
    EXPECT_EQ(filetest::ReadAll(victim), precious) << "the abort truncated the link's target";
    EXPECT_FALSE(std::filesystem::is_symlink(dir / "b.wav"));
    EXPECT_EQ(filetest::ReadAll(dir / "b.wav").size(), 0u) << "left empty, to be made again";
}

// A FIFO (or a folder) named like a patch or a rendering would block an ordinary open for ever, waiting
// for a writer. It is passed over at once; the run happens in a child with an alarm so that a
// regression fails the test instead of hanging it.
TEST_F(PrecalcTest, FifosAndFoldersAreNeverOpened) {
    Write("a.txt", RampPatch(0.01));
    ASSERT_EQ(mkfifo((dir / "b.txt").c_str(), 0644), 0);
    std::filesystem::create_directory(dir / "c.txt");
    Write("d.txt", RampPatch(0.01));
    ASSERT_EQ(mkfifo((dir / "d.wav").c_str(), 0644), 0); // where d's rendering goes
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        alarm(20);
        _exit(Run(1) ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status)) << "blocked (killed by the alarm)";
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(WavIsWhole(dir / "a.wav"));
    EXPECT_FALSE(std::filesystem::exists(dir / "b.wav"));
    EXPECT_FALSE(std::filesystem::exists(dir / "c.wav"));
    EXPECT_TRUE(WavIsWhole(dir / "d.wav")) << "the FIFO is replaced by the rendering";
}

// A start killed at any moment of a rendering leaves nothing the next start keeps: the rendering is
// either not at its path at all or whole, and the next start makes it.
TEST_F(PrecalcTest, KilledRenderingIsMadeAgain) {
    Write("k.txt", RampPatch(20.0));
    const size_t frames = FramesOf(RampPatch(20.0));
    for (int ms : {1, 30, 200}) {
        SCOPED_TRACE(ms);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            PrecalcPatches(Dir(), [](const std::string&) { return false; }, 2);
            _exit(0);
        }
        usleep(static_cast<useconds_t>(ms * 1000));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        const std::string wav = dir / "k.wav";
        EXPECT_TRUE(!std::filesystem::exists(wav) || WavIsWhole(wav));
    }
    ASSERT_TRUE(Run(2));
    EXPECT_EQ(filetest::ReadAll(dir / "k.wav").size(), 44 + frames * 4);
    EXPECT_FALSE(std::filesystem::exists(dir / "k.wav.part"));
}

// A write that fails (here: the process may not write files larger than 64 KB, as a full disk
// refuses them) leaves the previous rendering as it was and no temporary file, and the start goes on.
TEST_F(PrecalcTest, FailedWriteLeavesThePreviousRendering) {
    Write("f.txt", RampPatch(0.01));
    ASSERT_TRUE(Run(1));
    const std::vector<uint8_t> before = filetest::ReadAll(dir / "f.wav");
    ASSERT_TRUE(WavIsWhole(dir / "f.wav"));
    Write("f.txt", RampPatch(5.0)); // about 430 KB
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{64 * 1024, 64 * 1024};
        setrlimit(RLIMIT_FSIZE, &limit);
        const RenderResult r = RenderPatch(Dir() + "f.txt", Dir() + "f.wav", "f.txt",
                                           1, [](const std::string&) { return false; });
        Write("g.txt", RampPatch(5.0)); // not rendered yet: the start-up's pass meets the full disk too
        const bool going = PrecalcPatches(Dir(), [](const std::string&) { return false; }, 1);
        _exit(r == RenderResult::Skipped && going && !std::filesystem::exists(dir / "g.wav") ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the failed write is reported";
    EXPECT_EQ(filetest::ReadAll(dir / "f.wav"), before);
    EXPECT_FALSE(std::filesystem::exists(dir / "f.wav.part"));
}

// A patch that never asks to stop is cut at the cap, and what was rendered is kept, whole.
TEST_F(PrecalcTest, CapEndsANeverEndingPatch) {
    Write("n.txt", RampPatch(1e9));
    EXPECT_EQ(RenderPatch(Dir() + "n.txt", Dir() + "n.wav", "n.txt", 2, [](const std::string&) { return false; },
                          0.05),
              RenderResult::Capped);
    EXPECT_TRUE(WavIsWhole(dir / "n.wav"));
    EXPECT_EQ(filetest::ReadAll(dir / "n.wav").size(), 44u + 2205 * 4);
    Write("s.txt", RampPatch(0.01)); // one that stops before the cap is done as before
    EXPECT_EQ(RenderPatch(Dir() + "s.txt", Dir() + "s.wav", "s.txt", 1, [](const std::string&) { return false; },
                          0.05),
              RenderResult::Done);
}

TEST(PrecalcSample, ScalesTruncatesAndSaturates) {
    struct Case {
        double in;
        short out;
    };
    for (const Case& c : {Case{1.0, 32760}, Case{-1.0, -32760}, Case{0.5, 16380}, Case{0.99999, 32759},
                          Case{-0.00001, 0}, Case{1.5, 32767}, Case{-7.0, -32767}, Case{0.0, 0}})
        EXPECT_EQ(PrecalcSample(c.in), c.out) << c.in;
}
