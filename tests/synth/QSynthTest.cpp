// The patch tool as a sound designer runs it: renders read back by sox, checks with their messages and
// exit statuses, and the list of kinds.
#include "../res/FileTestUtil.h"
#include "../support/RunProgram.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Result = testsupport::ProgramResult;

Result Exec(const std::string& args) {
    return testsupport::RunProgram(std::string(QV_QSYNTH) + " " + args);
}

// The ramp that stops after one second; `one` is the threshold operator's record.
const char* const kRamp = "0:COpNop:left:1:0:1:3:0:0:1:0:0:0:0:\n"
                          "1:COpNop:right:2:0:1:3:0:0:1:0:0:0:0:\n"
                          "2:COpMul:gain:3:10:2:4:0:0:5:0:0:1:0:0:0:0:\n"
                          "3:COpTime:clock:4:0:1:6:2:1:1:0:0:0:1:0:\n"
                          "4:COpValue:level:5:c:0:1:0.5:0:0:0:\n"
                          "5:COpSys:sys:6:0:4:0:0:1:7:0:1:0:0:1:0:0:1:7:0:0:0:0:0:0:0:0:0:0:\n"
                          "6:COpSub:over:7:10:2:4:0:0:8:0:0:1:0:0:0:0:\n"
                          "7:COpValue:one:8:c:0:1:1:0:0:0:\n";

} // namespace

TEST(QSynth, RendersAPatchThatSoxReadsBack) {
    filetest::TempDir dir;
    std::ofstream(dir / "ramp.txt") << kRamp;
    const Result r = Exec("render " + (dir / "ramp.txt") + " " + (dir / "ramp.wav") + " --channels 2");
    ASSERT_EQ(r.status, 0) << r.out;
    FILE* p = popen(("soxi -s " + (dir / "ramp.wav") + " && soxi -c " + (dir / "ramp.wav") + " && sox " +
                     (dir / "ramp.wav") + " -n stat 2>&1 | grep 'Maximum amplitude'")
                        .c_str(),
                    "r");
    ASSERT_NE(p, nullptr);
    unsigned long samples = 0;
    int channels = 0;
    double maximum = 0;
    ASSERT_EQ(std::fscanf(p, "%lu %d Maximum amplitude: %lf", &samples, &channels, &maximum), 3);
    pclose(p);
    EXPECT_NEAR(static_cast<double>(samples), 44100, 4); // one second
    EXPECT_EQ(channels, 2);
    EXPECT_NEAR(maximum, 0.5, 0.001); // the ramp's top
}

// One second of a sound operator (id 10) on both outputs, a 0.5 sine at `freq` (id 20) to work on.
// The left output adds the system operator's constant 0, so that the stop request is seen.
std::string OneSecondOf(const std::string& sound, double freq) {
    return "0:COpAdd:left:1:10:2:10:0:0:6:6:0:1:0:0:0:0:\n"
           "1:COpNop:right:2:0:1:1:0:0:1:0:0:0:0:\n"
           "3:COpTime:clock:4:0:1:6:2:1:1:0:0:0:1:0:\n"
           "5:COpSys:sys:6:0:4:0:0:1:7:0:1:0:0:1:0:0:1:7:0:0:0:0:0:0:0:0:0:0:\n"
           "6:COpSub:over:7:10:2:4:0:0:8:0:0:1:0:0:0:0:\n"
           "7:COpValue:one:8:c:0:1:1:0:0:0:\n"
           "20:COpMul:tone:20:10:2:21:0:0:22:0:0:1:0:0:0:0:\n"
           "21:COpOscSin:sine:21:0:3:23:0:0:0:0:1:0:0:1:2:0:0:1:0:0:1:0:\n"
           "22:COpValue:half:22:c:0:1:0.5:0:0:0:\n"
           "23:COpValue:freq:23:c:0:1:" +
           std::to_string(freq) + ":0:0:0:\n" + sound;
}

// Reads the length in seconds and the RMS level sox finds in a rendering.
bool SoxStat(const std::string& wav, double& seconds, double& rms) {
    FILE* p = popen(("sox " + wav + " -n stat 2>&1").c_str(), "r");
    if (!p) return false;
    char line[256];
    int found = 0;
    while (std::fgets(line, sizeof line, p)) {
        found += std::sscanf(line, "Length (seconds): %lf", &seconds);
        found += std::sscanf(line, "RMS amplitude: %lf", &rms);
    }
    pclose(p);
    return found == 2;
}

// A file name as the file kinds store it: its length, then 64 words of four characters each, the
// lowest byte first.
std::string PackedName(const std::string& name) {
    std::string r = std::to_string(name.size()) + ":";
    for (size_t w = 0; w < 64; ++w) {
        uint32_t word = 0;
        for (size_t b = 0; b < 4; ++b)
            if (4 * w + b < name.size()) word |= uint32_t(uint8_t(name[4 * w + b])) << (8 * b);
        r += std::to_string(word) + ":";
    }
    return r;
}

// A patch of each family of kinds, rendered by the tool and measured by sox.
TEST(QSynth, RendersEveryFamilyThatSoxMeasures) {
    // Files the WAV and MIDI kinds read: a 0.5 sine made by sox, and a MIDI file whose key 60 sounds
    // for the first half second of every two (120 BPM, 96 ticks per quarter, tick 0 to 96 of 384).
    filetest::TempDir files;
    ASSERT_TRUE(filetest::Shell("sox -n -r 44100 -c 1 -b 16 " + (files / "in.wav") + " synth 1 sine 440 vol 0.5"));
    ASSERT_TRUE(filetest::Shell("python3 " QV_MAKE_MIDI " " + (files / "in.mid")));
    const std::vector<uint8_t> bench = filetest::ReadAll(std::string(QV_SOURCE_DIR) + "/bench/patches/echo_room.txt");
    const struct {
        const char* family;
        std::string text;
        double seconds, rmsLow, rmsHigh;
    } cases[] = {
        // A biquad low-pass at 8 kHz passes a 440 Hz sine (RMS 0.5/sqrt 2) and at 200 Hz stops a 5 kHz one.
        {"filter, pass band",
         OneSecondOf("10:COpFltBiquad:lp:10:0:5:20:0:0:30:0:0:31:0:0:32:0:0:0:0:1:1:0:0:1:0:4:0:0:0:0:\n"
                     "30:COpValue:f:30:c:0:1:8000:0:0:0:\n31:COpValue:bw:31:c:0:1:1:0:0:0:\n"
                     "32:COpValue:g:32:c:0:1:0:0:0:0:\n",
                     440),
         1, 0.34, 0.37},
        {"filter, stop band",
         OneSecondOf("10:COpFltBiquad:lp:10:0:5:20:0:0:30:0:0:31:0:0:32:0:0:0:0:1:1:0:0:1:0:4:0:0:0:0:\n"
                     "30:COpValue:f:30:c:0:1:200:0:0:0:\n31:COpValue:bw:31:c:0:1:1:0:0:0:\n"
                     "32:COpValue:g:32:c:0:1:0:0:0:0:\n",
                     5000),
         1, 0, 0.01},
        // Echo, ladder filter and reverb, with a cycle: the benchmark patch.
        {"effects", std::string(bench.begin(), bench.end()), 6, 0.3, 0.45},
        // The logistic map at r = 4, clocked in every sample: values spread over 0..1.
        {"sequencer",
         OneSecondOf("10:COpSeqLog:map:10:0:4:8:0:0:30:0:0:0:0:1:0:0:1:2:0:0:0:0:3:4:0:0.1:\n"
                     "30:COpValue:r:30:c:0:1:4:0:0:0:\n",
                     440),
         1, 0.5, 0.8},
        // The sox file played back by its index, a sample counter: the sine's RMS again.
        {"wav input",
         OneSecondOf("10:COpFileWavIn:w:10:0:1:30:0:0:2:0:0:0:41:" + PackedName(files / "in.wav") + "0:\n"
                     "30:COpAccum:i:30:0:2:0:0:1:0:0:1:1:0:0:1:0:1:0:\n",
                     440),
         1, 0.34, 0.37},
        // The sine gated by the MIDI file's note flag: on for half of the second, RMS 0.35 / sqrt 2.
        {"midi file",
         OneSecondOf("10:COpMul:gated:10:10:2:41:0:0:20:0:0:1:0:0:0:0:\n"
                     "40:COpMidiFileIn:f:40:0:1:0:0:1:7:0:0:0:0:0:0:0:0:41:" + PackedName(files / "in.mid") + "0:\n"
                     "41:COpMidiIn:flag:41:3:3:40:0:0:6:6:0:42:0:0:1:0:1:1:1:0:0:\n"
                     "42:COpValue:key:42:c:0:1:60:0:0:0:\n",
                     440),
         1, 0.23, 0.27},
        // A spectral filter that keeps every bin: the sine comes through, 63 samples late.
        {"spectral",
         OneSecondOf("10:COpFltFFT:fft:10:1:3:20:0:0:0:0:1:8:0:0:1:0:0:2:64:0:0:\n", 440), 1, 0.34, 0.37},
    };
    for (const auto& c : cases) {
        filetest::TempDir dir;
        std::ofstream(dir / "p.txt") << c.text;
        const Result r = Exec("render " + (dir / "p.txt") + " " + (dir / "p.wav") + " --channels 1");
        ASSERT_EQ(r.status, 0) << c.family << ": " << r.out;
        double seconds = 0, rms = 0;
        ASSERT_TRUE(SoxStat(dir / "p.wav", seconds, rms)) << c.family;
        EXPECT_NEAR(seconds, c.seconds, 0.01) << c.family;
        EXPECT_GE(rms, c.rmsLow) << c.family;
        EXPECT_LE(rms, c.rmsHigh) << c.family;
    }
}

// A patch that never asks to stop is cut at the cap the option sets, and the rendering is kept.
TEST(QSynth, MaxSecondsCutsANeverEndingPatch) {
    filetest::TempDir dir;
    std::string endless = kRamp;
    endless.replace(endless.find("0:1:1:0:0:0:\n", endless.find("one")), 13, "0:1:1e9:0:0:0:\n");
    std::ofstream(dir / "endless.txt") << endless;
    const Result r = Exec("render " + (dir / "endless.txt") + " " + (dir / "e.wav") + " --max-seconds 0.5");
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("no stop request after 0.5 s"), std::string::npos) << r.out;
    EXPECT_EQ(filetest::ReadAll(dir / "e.wav").size(), 44u + 22050 * 2);
    for (const char* bad : {"0", "-1", "x", "1e99"})
        EXPECT_EQ(Exec("render " + (dir / "endless.txt") + " " + (dir / "e.wav") + " --max-seconds " + bad).status, 2)
            << bad;
}

TEST(QSynth, CheckNamesEveryProblemWithItsLine) {
    filetest::TempDir dir;
    const std::string nop = "0:COpNop:left:1:0:1:3:0:0:1:0:0:0:0:\n";
    struct Case {
        const char* name;
        std::string text;
        int status;
        const char* message;
    };
    const Case cases[] = {
        {"good", kRamp, 0, "loads, 8 operators, 0 errors, 0 warnings"},
        {"unknown kind", nop + "1:COpFoo:x:2:0:\n", 1, ":2: unknown kind \"COpFoo\""},
        {"count mismatch", nop + "1:COpAdd:x:2:10:3:0:0:0:0:0:0:0:0:0:\n", 1,
         ":2: COpAdd: input count 3, but the kind has 2 inputs"},
        {"fixed ports made variable", nop + "1:COpAdd:x:2:11:2:0:0:0:0:0:0:\n", 1, "would let the ports"},
        {"value count", nop + "1:COpValue:x:2:c:0:1:0.5:0:0:2:1:2:\n", 1, "double value count"},
        {"one operator", nop, 1, "at least two operators"},
        {"unresolved source", nop + "1:COpNop:x:2:0:1:9:0:0:1:0:0:0:0:\n", 0,
         ":2: COpNop \"x\": input 0 names operator 9, which is not in the patch (warning)"},
        {"bad output index", nop + "1:COpNop:x:2:0:1:1:5:0:1:0:0:0:0:\n", 0,
         ":2: COpNop \"x\": input 0 reads output 5 of operator 1, which has 1 outputs (warning)"},
        {"left invalid", nop + "1:COpNop:x:2:0:1:9:0:0:1:0:0:0:0:\n", 0, "left invalid"},
    };
    for (const Case& c : cases) {
        const std::string path = dir / "p.txt";
        std::ofstream(path) << c.text;
        const Result r = Exec("check " + path);
        EXPECT_EQ(r.status, c.status) << c.name << "\n" << r.out;
        EXPECT_NE(r.out.find(c.message), std::string::npos) << c.name << "\n" << r.out;
    }
    EXPECT_EQ(Exec("check " + (dir / "absent.txt")).status, 1);
    EXPECT_EQ(Exec("render " + (dir / "absent.txt") + " " + (dir / "x.wav")).status, 1);
    EXPECT_EQ(Exec("render a b --channels 3").status, 2);
    EXPECT_EQ(Exec("").status, 2);
}

TEST(QSynth, ListsTheKindsWithTheirPorts) {
    const Result r = Exec("kinds");
    ASSERT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("Sys          inputs 4 (optional 0,1,2,3)  outputs 7  flags 0  values 0/0/0"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("Mix "), std::string::npos);
    size_t kinds = 0;
    for (size_t at = 0; (at = r.out.find(" inputs ", at)) != std::string::npos; ++at) ++kinds;
    EXPECT_EQ(kinds, 106u) << "every kind is listed";
}

namespace {

// What dot reads from a graph `qsynth graph` printed: whether it parses, and its nodes and edges.
struct DotGraph {
    bool parsed = false;
    int nodes = 0, edges = 0;
};

DotGraph ReadByDot(const std::string& dotFile) {
    DotGraph g;
    FILE* p = popen(("dot -Tplain " + dotFile + " 2>/dev/null; echo status $?").c_str(), "r");
    if (!p) return g;
    char line[4096];
    int status = -1;
    while (std::fgets(line, sizeof line, p)) {
        g.nodes += std::strncmp(line, "node ", 5) == 0;
        g.edges += std::strncmp(line, "edge ", 5) == 0;
        std::sscanf(line, "status %d", &status);
    }
    pclose(p);
    g.parsed = status == 0;
    return g;
}

size_t Occurrences(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = 0; (at = text.find(what, at)) != std::string::npos; at += what.size()) ++n;
    return n;
}

// The graph of a patch written to `dir`: the tool's output on stdout only, and what dot reads from it.
struct GraphRun {
    int status = -1;
    std::string dot;
    DotGraph read;
};

GraphRun Graph(const filetest::TempDir& dir, const std::string& patch) {
    GraphRun g;
    g.status = testsupport::RunProgram(std::string(QV_QSYNTH) + " graph " + patch + " >" + (dir / "g.dot")).status;
    const std::vector<uint8_t> bytes = filetest::ReadAll(dir / "g.dot");
    g.dot.assign(bytes.begin(), bytes.end());
    g.read = ReadByDot(dir / "g.dot");
    return g;
}

} // namespace

// A shipped patch with an echo loop: dot draws it, with a node per operator, an edge per connected
// input, and the loop marked.
TEST(QSynthGraph, DrawsAShippedPatchWithItsCycle) {
    filetest::TempDir dir;
    const std::string patch = std::string(QV_SOURCE_DIR) + "/data/audio/es_mono/lazer_00a.txt";
    const GraphRun g = Graph(dir, patch);
    ASSERT_EQ(g.status, 0) << g.dot;
    ASSERT_TRUE(g.read.parsed) << g.dot;
    EXPECT_TRUE(filetest::Shell("dot -Tsvg " + (dir / "g.dot") + " -o " + (dir / "g.svg")));

    // The operators as the loader counts them, and the connected inputs counted from the records: every
    // non-zero source id (the check confirms that each of them resolves).
    const Result check = Exec("check " + patch);
    size_t operators = 0;
    ASSERT_NE(check.out.find("loads, "), std::string::npos) << check.out;
    ASSERT_EQ(std::sscanf(check.out.c_str() + check.out.find("loads, "), "loads, %zu operators", &operators), 1);
    ASSERT_NE(check.out.find(", 0 warnings"), std::string::npos) << check.out;
    int connected = 0;
    std::ifstream in(patch);
    for (std::string line; std::getline(in, line);) {
        std::vector<std::string> f; // f[0] the prefix, f[1] the kind, f[5] the input count
        for (size_t at = 0, end; (end = line.find(':', at)) != std::string::npos; at = end + 1)
            f.push_back(line.substr(at, end - at));
        if (f.size() < 6) continue;
        const unsigned long inputs = std::stoul(f[5], nullptr, 16);
        for (unsigned long k = 0; k < inputs && 6 + 3 * k < f.size(); ++k)
            connected += std::stoul(f[6 + 3 * k], nullptr, 16) != 0;
    }
    EXPECT_EQ(g.read.nodes, static_cast<int>(operators));
    EXPECT_EQ(g.read.edges, connected);
    EXPECT_EQ(Occurrences(g.dot, "peripheries=2"), 2u) << "the two outputs";
    EXPECT_GE(Occurrences(g.dot, ", color=red"), 2u) << g.dot;
    EXPECT_GE(Occurrences(g.dot, "constraint=false"), 1u) << g.dot;
    EXPECT_NE(g.dot.find("[label=\"Add\\necho loop\"]"), std::string::npos) << g.dot;
}

// Which edges are marked as cycles, on small graphs of pass-through operators (id, one input).
TEST(QSynthGraph, MarksExactlyTheEdgesOfCycles) {
    const auto nop = [](int id, int source, const char* name = "n") {
        const std::string i = std::to_string(id);
        return i + ":COpNop:" + name + ":" + i + ":0:1:" + std::to_string(source) + ":0:0:1:0:0:0:0:\n";
    };
    const struct {
        const char* name;
        std::string patch;
        int nodes, edges;
        size_t inCycles, closing;
    } cases[] = {
        {"chain", nop(1, 3) + nop(2, 1) + nop(3, 4) + nop(4, 0), 4, 3, 0, 0},
        {"loop of two", nop(1, 3) + nop(2, 1) + nop(3, 4) + nop(4, 3), 4, 4, 2, 1},
        {"loop of three, and an operator on its own",
         nop(1, 3) + nop(2, 1) + nop(3, 4) + nop(4, 5) + nop(5, 3) + nop(6, 0), 6, 5, 3, 1},
        {"an operator reading itself", nop(1, 3) + nop(2, 1) + nop(3, 3), 3, 3, 1, 1},
        {"the outputs reading each other", nop(1, 2) + nop(2, 1), 2, 2, 2, 1},
        {"an id carried twice", nop(1, 3) + nop(2, 1) + nop(3, 0) + nop(3, 0), 4, 2, 0, 0},
    };
    for (const auto& c : cases) {
        filetest::TempDir dir;
        std::ofstream(dir / "p.txt") << c.patch;
        const GraphRun g = Graph(dir, dir / "p.txt");
        ASSERT_EQ(g.status, 0) << c.name;
        ASSERT_TRUE(g.read.parsed) << c.name << "\n" << g.dot;
        EXPECT_EQ(g.read.nodes, c.nodes) << c.name << "\n" << g.dot;
        EXPECT_EQ(g.read.edges, c.edges) << c.name << "\n" << g.dot;
        EXPECT_EQ(Occurrences(g.dot, ", color=red"), c.inCycles) << c.name << "\n" << g.dot;
        EXPECT_EQ(Occurrences(g.dot, "constraint=false"), c.closing) << c.name << "\n" << g.dot;
    }
}

// Labels are shown as they stand: quotes and backslashes escaped, a tab as a blank, a byte that is not
// UTF-8 as '?'; dot reads the graph back with the same text.
TEST(QSynthGraph, EscapesLabels) {
    filetest::TempDir dir;
    std::ofstream(dir / "p.txt") << "0:COpNop:say \"hi\" \\ there\tnow\xff:1:0:1:3:0:0:1:0:0:0:0:\n"
                                    "1:COpNop:caf\xc3\xa9:2:0:1:1:0:0:1:0:0:0:0:\n"
                                    "3:COpNop:ends in \\:3:0:1:0:0:0:1:0:0:0:0:\n";
    const GraphRun g = Graph(dir, dir / "p.txt");
    ASSERT_EQ(g.status, 0);
    ASSERT_TRUE(g.read.parsed) << g.dot;
    EXPECT_NE(g.dot.find("\"Nop\\nsay \\\"hi\\\" \\\\ there now?\\n(left output)\""), std::string::npos) << g.dot;
    EXPECT_NE(g.dot.find("\"Nop\\ncaf\xc3\xa9\\n(right output)\""), std::string::npos) << g.dot;
    EXPECT_NE(g.dot.find("\"Nop\\nends in \\\\\""), std::string::npos) << g.dot;
    ASSERT_TRUE(filetest::Shell("dot -Tsvg " + (dir / "g.dot") + " -o " + (dir / "g.svg")));
    const std::vector<uint8_t> svg = filetest::ReadAll(dir / "g.svg");
    const std::string text(svg.begin(), svg.end());
    EXPECT_NE(text.find(">say &quot;hi&quot; \\ there now?<"), std::string::npos) << text;
    EXPECT_NE(text.find(">ends in \\<"), std::string::npos) << text;
}

TEST(QSynthGraph, RefusesAPatchThatDoesNotLoad) {
    filetest::TempDir dir;
    std::ofstream(dir / "p.txt") << "0:COpNop:left:1:0:1:3:0:0:1:0:0:0:0:\n1:COpFoo:x:2:0:\n";
    const Result r = Exec("graph " + (dir / "p.txt"));
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_NE(r.out.find(":2: unknown kind \"COpFoo\""), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("digraph"), std::string::npos) << r.out;
    EXPECT_EQ(Exec("graph " + (dir / "absent.txt")).status, 1);
    EXPECT_EQ(Exec("graph").status, 2);
}
