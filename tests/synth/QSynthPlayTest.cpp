// qsynth play as a sound designer runs it, heard through OpenAL Soft's wave-file backend: the file the
// backend writes holds what the device was given, which is compared with what `qsynth render` writes for
// the same patch; a patch rewritten while it plays is heard changing; Ctrl+C ends it cleanly.
#include "../res/FileTestUtil.h"
#include "../support/RunProgram.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Result = testsupport::ProgramResult;

// A program that does not end is killed after this, so a hanging player fails instead of blocking.
const std::string kLimit = "timeout -s KILL 120 ";

std::string Number(double v) {
    char b[32];
    std::snprintf(b, sizeof b, "%.9g", v);
    return b;
}

// A sine of amplitude 0.5 at `freq` on the left output, stopping after `seconds`; the right output is
// the left one, or a sine of amplitude 0.25 at `rightFreq` when that is given.
std::string Sine(double freq, double seconds, double rightFreq = 0) {
    std::string p = "0:COpAdd:left:1:10:2:20:0:0:6:6:0:1:0:0:0:0:\n"
                    "1:COpNop:right:2:0:1:" +
                    std::string(rightFreq > 0 ? "30" : "1") +
                    ":0:0:1:0:0:0:0:\n"
                    "3:COpTime:clock:4:0:1:6:2:1:1:0:0:0:1:0:\n"
                    "5:COpSys:sys:6:0:4:0:0:1:7:0:1:0:0:1:0:0:1:7:0:0:0:0:0:0:0:0:0:0:\n"
                    "6:COpSub:over:7:10:2:4:0:0:8:0:0:1:0:0:0:0:\n"
                    "7:COpValue:length:8:c:0:1:" +
                    Number(seconds) +
                    ":0:0:0:\n"
                    "20:COpMul:tone:20:10:2:21:0:0:22:0:0:1:0:0:0:0:\n"
                    "21:COpOscSin:sine:21:0:3:23:0:0:0:0:1:0:0:1:2:0:0:1:0:0:1:0:\n"
                    "22:COpValue:half:22:c:0:1:0.5:0:0:0:\n"
                    "23:COpValue:freq:23:c:0:1:" +
                    Number(freq) + ":0:0:0:\n";
    if (rightFreq > 0)
        p += "30:COpMul:tone2:30:10:2:31:0:0:32:0:0:1:0:0:0:0:\n"
             "31:COpOscSin:sine2:31:0:3:33:0:0:0:0:1:0:0:1:2:0:0:1:0:0:1:0:\n"
             "32:COpValue:quarter:32:c:0:1:0.25:0:0:0:\n"
             "33:COpValue:freq2:33:c:0:1:" +
             Number(rightFreq) + ":0:0:0:\n";
    return p;
}

// The environment that sends OpenAL Soft's output to `dir`/out.wav, as 16-bit samples at 44100 Hz with
// the given channels, without dithering or limiting (which would change the samples).
std::string WaveBackend(const filetest::TempDir& dir, int channels) {
    std::ofstream(dir / "alsoft.conf") << "[general]\nchannels = " << (channels == 2 ? "stereo" : "mono")
                                       << "\nsample-type = int16\nfrequency = 44100\ndither = false\n"
                                          "output-limiter = false\nhrtf = false\n[wave]\nfile = "
                                       << (dir / "out.wav") << "\n";
    return "ALSOFT_DRIVERS=wave ALSOFT_CONF=" + (dir / "alsoft.conf") + " ";
}

struct Wav {
    int channels = 0;
    std::vector<int16_t> samples; // interleaved
    bool whole = false;           // the data chunk's size agrees with the file
    size_t Frames() const { return channels ? samples.size() / static_cast<size_t>(channels) : 0; }
    int16_t At(size_t frame, int channel) const { return samples[frame * static_cast<size_t>(channels) + static_cast<size_t>(channel)]; }
};

// A 16-bit PCM WAV file, plain or extensible; a data chunk whose size is not filled in yet is read to the
// end of the file.
bool ReadWav(const std::string& path, Wav& wav) {
    const std::vector<uint8_t> b = filetest::ReadAll(path);
    if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0)
        return false;
    int bits = 0;
    for (size_t at = 12; at + 8 <= b.size();) {
        const uint32_t size = filetest::Le32(b, at + 4);
        if (std::memcmp(b.data() + at, "fmt ", 4) == 0 && at + 24 <= b.size()) {
            wav.channels = b[at + 10] | b[at + 11] << 8;
            bits = b[at + 22] | b[at + 23] << 8;
        } else if (std::memcmp(b.data() + at, "data", 4) == 0) {
            if (bits != 16 || wav.channels < 1) return false;
            const size_t available = b.size() - at - 8;
            wav.whole = size == available;
            const size_t n = std::min<size_t>(size, available) / 2;
            wav.samples.resize(n);
            for (size_t i = 0; i < n; ++i)
                wav.samples[i] = static_cast<int16_t>(b[at + 8 + 2 * i] | b[at + 9 + 2 * i] << 8);
            return true;
        }
        at += 8 + size + (size & 1);
    }
    return false;
}

// The first frame and one past the last frame with a non-zero sample.
std::pair<size_t, size_t> Sounding(const Wav& w) {
    size_t first = w.Frames(), last = 0;
    for (size_t f = 0; f < w.Frames(); ++f)
        for (int c = 0; c < w.channels; ++c)
            if (w.At(f, c) != 0) {
                first = std::min(first, f);
                last = f + 1;
            }
    return {first, std::max(first, last)};
}

// Sign changes of the left channel per second in frames [from, to).
double CrossingsPerSecond(const Wav& w, size_t from, size_t to) {
    int crossings = 0;
    for (size_t f = from + 1; f < to; ++f)
        if ((w.At(f - 1, 0) < 0) != (w.At(f, 0) < 0)) ++crossings;
    return crossings * 44100.0 / static_cast<double>(to - from);
}

// qsynth play started in the background, its standard output and error read through a pipe.
class CPlayer {
  public:
    CPlayer(const std::string& environment, const std::string& args) {
        int fds[2];
        if (pipe(fds) != 0) return;
        m_pid = fork();
        if (m_pid == 0) {
            dup2(fds[1], 1);
            dup2(fds[1], 2);
            close(fds[0]);
            close(fds[1]);
            const std::string command = "exec env " + environment + kLimit + QV_QSYNTH + " play " + args;
            execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        m_out = fdopen(fds[0], "r");
    }
    ~CPlayer() {
        if (m_pid > 0 && m_status == kRunning) kill(m_pid, SIGKILL);
        Wait();
    }
    bool Started() const { return m_pid > 0 && m_out; }

    // Reads the output until it holds `text` after what was read before; false when the program ends
    // first.
    bool WaitFor(const std::string& text) {
        const size_t from = m_seen;
        while (m_text.find(text, from) == std::string::npos) {
            const int c = m_out ? std::fgetc(m_out) : EOF;
            if (c == EOF) return false;
            m_text += static_cast<char>(c);
        }
        m_seen = m_text.find(text, from) + text.size();
        return true;
    }
    void Signal(int signal) const { kill(m_pid, signal); }
    // Reads the rest of the output, then the exit status (-1 when it did not exit normally).
    int Wait() {
        if (m_out) {
            for (int c; (c = std::fgetc(m_out)) != EOF;) m_text += static_cast<char>(c);
            std::fclose(m_out);
            m_out = nullptr;
        }
        if (m_pid > 0 && m_status == kRunning) {
            int s = 0;
            waitpid(m_pid, &s, 0);
            m_status = WIFEXITED(s) ? WEXITSTATUS(s) : -1;
        }
        return m_status;
    }
    const std::string& Output() const { return m_text; }

  private:
    static constexpr int kRunning = -2;
    pid_t m_pid = -1;
    FILE* m_out = nullptr;
    std::string m_text;
    size_t m_seen = 0;
    int m_status = kRunning;
};

// Replaces the file the way an editor saving it does: a new file renamed over the old one.
void Replace(const std::string& path, const std::string& text) {
    std::ofstream(path + ".new") << text;
    std::filesystem::rename(path + ".new", path);
}

} // namespace

// The device receives exactly the samples `render` writes, mono and stereo, and the program ends by
// itself when the patch asks to stop.
TEST(QSynthPlay, PlaysTheSamplesRenderWrites) {
    const struct {
        const char* name;
        int channels;
        std::string patch;
    } cases[] = {
        {"mono", 1, Sine(440, 0.5)},
        {"stereo", 2, Sine(440, 0.5, 1000)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        filetest::TempDir dir;
        std::ofstream(dir / "p.txt") << c.patch;
        const std::string ch = " --channels " + std::to_string(c.channels);
        const Result render =
            testsupport::RunProgram(std::string(QV_QSYNTH) + " render " + (dir / "p.txt") + " " + (dir / "r.wav") + ch);
        ASSERT_EQ(render.status, 0) << render.out;
        const Result play =
            testsupport::RunProgram(WaveBackend(dir, c.channels) + kLimit + QV_QSYNTH + " play " + (dir / "p.txt") + ch);
        ASSERT_EQ(play.status, 0) << play.out;
        EXPECT_NE(play.out.find("dBFS"), std::string::npos) << play.out;
        EXPECT_NE(play.out.find("load"), std::string::npos) << play.out;
        EXPECT_EQ(play.out.back(), '\n') << "the status line is ended";

        Wav rendered, played;
        ASSERT_TRUE(ReadWav(dir / "r.wav", rendered));
        ASSERT_TRUE(ReadWav(dir / "out.wav", played));
        ASSERT_EQ(rendered.channels, c.channels);
        ASSERT_EQ(played.channels, c.channels);
        EXPECT_TRUE(played.whole) << "the device was closed";
        ASSERT_NEAR(static_cast<double>(rendered.Frames()), 22050, 3) << "half a second";

        // The backend plays silence before and after: the rendering must sit inside it, whole.
        const auto [renderedFirst, renderedEnd] = Sounding(rendered);
        const auto [playedFirst, playedEnd] = Sounding(played);
        ASSERT_LT(renderedFirst, renderedEnd);
        ASSERT_GE(playedFirst, renderedFirst);
        const size_t offset = playedFirst - renderedFirst;
        ASSERT_GE(played.Frames(), offset + rendered.Frames());
        size_t differing = 0;
        for (size_t f = 0; f < rendered.Frames(); ++f)
            for (int k = 0; k < c.channels; ++k)
                if (std::abs(rendered.At(f, k) - played.At(f + offset, k)) > 1) ++differing;
        EXPECT_EQ(differing, 0u);
        EXPECT_LE(playedEnd, offset + rendered.Frames()) << "nothing is played after the rendering";
    }
}

// A patch rewritten while it plays: a version that does not load is reported and the old patch plays
// on; the next version that loads is heard from then on, and plays to its own end.
TEST(QSynthPlay, ReloadsThePatchWhenItsFileChanges) {
    filetest::TempDir dir;
    const std::string patch = dir / "p.txt";
    std::ofstream(patch) << Sine(440, 6);
    CPlayer player(WaveBackend(dir, 1), patch);
    ASSERT_TRUE(player.Started());
    ASSERT_TRUE(player.WaitFor("dBFS")) << player.Output(); // playing
    std::this_thread::sleep_for(std::chrono::milliseconds(500));

    std::ofstream(patch) << "0:COpNop:left:1:0:1:3:0:0:1:0:0:0:0:\n1:COpFoo:x:2:0:\n"; // in place
    ASSERT_TRUE(player.WaitFor(":2: unknown kind \"COpFoo\"")) << player.Output();
    ASSERT_TRUE(player.WaitFor("previous version plays on")) << player.Output();

    Replace(patch, Sine(880, 1));
    ASSERT_TRUE(player.WaitFor("reloaded")) << player.Output();
    EXPECT_EQ(player.Wait(), 0) << player.Output();

    Wav played;
    ASSERT_TRUE(ReadWav(dir / "out.wav", played));
    ASSERT_EQ(played.channels, 1);
    const auto [first, end] = Sounding(played);
    ASSERT_GT(end - first, 44100u * 3 / 2) << "at least half a second of the first version, then the second";
    // A sine at f changes sign 2f times a second.
    EXPECT_NEAR(CrossingsPerSecond(played, first, first + 22050), 880, 20) << "the first version";
    EXPECT_NEAR(CrossingsPerSecond(played, end - 22050, end), 1760, 20) << "the second version";
    // The old patch played on without a gap while the broken version was on disk.
    size_t longestSilence = 0;
    for (size_t f = first, run = 0; f < end; ++f) {
        run = played.At(f, 0) == 0 ? run + 1 : 0;
        longestSilence = std::max(longestSilence, run);
    }
    EXPECT_LT(longestSilence, 8u);
}

// Ctrl+C ends the program cleanly: the status line is ended, the device closed (its file is whole),
// and the status is 0.
TEST(QSynthPlay, CtrlCEndsCleanly) {
    filetest::TempDir dir;
    std::ofstream(dir / "p.txt") << Sine(440, 1000);
    CPlayer player(WaveBackend(dir, 1), dir / "p.txt");
    ASSERT_TRUE(player.Started());
    ASSERT_TRUE(player.WaitFor("dBFS")) << player.Output();
    player.Signal(SIGINT);
    EXPECT_EQ(player.Wait(), 0) << player.Output();
    EXPECT_NE(player.Output().find("\nqsynth: interrupted\n"), std::string::npos) << player.Output();
    Wav played;
    ASSERT_TRUE(ReadWav(dir / "out.wav", played));
    EXPECT_TRUE(played.whole);
}

// What ends the program before it plays: no audio device, a patch that does not load, bad arguments.
TEST(QSynthPlay, RefusesWhatItCannotPlay) {
    filetest::TempDir dir;
    std::ofstream(dir / "good.txt") << Sine(440, 0.1);
    std::ofstream(dir / "bad.txt") << "0:COpNop:left:1:0:1:3:0:0:1:0:0:0:0:\n1:COpFoo:x:2:0:\n";
    const struct {
        const char* name;
        std::string command;
        int status;
        const char* message;
    } cases[] = {
        {"no audio device", "ALSOFT_DRIVERS=nosuchdriver play " + (dir / "good.txt"), 1, "qsynth: no audio device"},
        {"does not load", "ALSOFT_DRIVERS=null play " + (dir / "bad.txt"), 1, ":2: unknown kind \"COpFoo\""},
        {"no file", "ALSOFT_DRIVERS=null play " + (dir / "absent.txt"), 1, "cannot be read"},
        {"three channels", "play " + (dir / "good.txt") + " --channels 3", 2, "usage:"},
        {"unknown option", "play " + (dir / "good.txt") + " --loud 1", 2, "usage:"},
        {"no patch", "play", 2, "usage:"},
    };
    for (const auto& c : cases) {
        std::string command = c.command;
        const size_t play = command.find("play");
        command.insert(play, kLimit + QV_QSYNTH + " ");
        const Result r = testsupport::RunProgram(command);
        EXPECT_EQ(r.status, c.status) << c.name << "\n" << r.out;
        EXPECT_NE(r.out.find(c.message), std::string::npos) << c.name << "\n" << r.out;
    }
}
