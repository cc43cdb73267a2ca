// qsynth: the synthesizer's tool for sound designers.
//
//   qsynth render PATCH.txt OUT.wav [--channels 1|2]   render as the game's start-up does
//   qsynth check PATCH.txt                              list what is wrong, with line numbers
//   qsynth kinds                                        list the operator kinds with their ports
//   qsynth play PATCH.txt [--channels 1|2]              hear it, reloaded whenever the file changes
//   qsynth graph PATCH.txt                              its operator graph in Graphviz DOT
//   qsynth --help | --version                           the usage or the version on standard output
//
// The game's loader stays silent about bad patches; this is where the words go.
#include "QSynthTool.h"

#include "res/FileBlockTxt.h"
#include "synth/OpMan.h"
#include "synth/Patch.h"
#include "synth/Precalc.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

const char* const kUsage = "usage: qsynth render PATCH.txt OUT.wav [--channels 1|2] [--max-seconds S]\n"
                           "       qsynth check PATCH.txt\n"
                           "       qsynth kinds\n"
                           "       qsynth play PATCH.txt [--channels 1|2]\n"
                           "       qsynth graph PATCH.txt\n"
                           "       qsynth --help | --version\n";

// A usage error: the usage goes to standard error and the status is 2.
int Usage() {
    std::fputs(kUsage, stderr);
    return 2;
}

int Render(const char* patch, const char* out, int channels, double maxSeconds) {
    const std::string path = patch;
    const std::string name = path.substr(path.rfind('/') == std::string::npos ? 0 : path.rfind('/') + 1);
    std::string last;
    const RenderResult r = RenderPatch(patch, out, name, channels, [&](const std::string& line) {
        last = line;
        return false;
    }, maxSeconds);
    if (r != RenderResult::Done && r != RenderResult::Capped) {
        std::fprintf(stderr, "%s: not rendered\n", patch);
        Check(patch);
        return 1;
    }
    std::printf("%s -> %s: %s\n", patch, out, last.c_str());
    return 0;
}

int Kinds() {
    for (const std::string& name : OpMan().Registry().Names()) {
        std::unique_ptr<COp> op(OpMan().Registry().Create(name));
        if (!op) continue;
        std::string optional;
        for (uint32_t i = 0; i < op->InputCount(); ++i)
            if (op->Input(i).flags & COp::kInputOptional) {
                if (!optional.empty()) optional += ',';
                optional += std::to_string(i);
            }
        std::printf("%-12s inputs %u%s%s%s  outputs %u  flags %x  values %u/%u/%u\n", name.c_str(),
                    op->InputCount(), optional.empty() ? "" : " (optional ", optional.c_str(),
                    optional.empty() ? "" : ")", op->OutputCount(), op->Flags(), op->IntValueCount(),
                    op->UnsignedValueCount(), op->DoubleValueCount());
    }
    return 0;
}

} // namespace

bool ReadPatch(const char* path, std::string& text) {
    CFileBlockTxt block;
    if (!block.Load(path)) {
        std::fprintf(stderr, "%s: cannot be read\n", path);
        return false;
    }
    text = block.Text();
    return true;
}

bool CheckText(const char* path, const std::string& text, FILE* out) {
    PatchReport report;
    size_t operators = 0;
    const bool ok = CheckPatch(text, report, &operators);
    for (const std::string& e : report.errors)
        std::fprintf(out, "%s:%s\n", path, e.c_str() + 5); // "line N: ..." becomes "PATH:N: ..."
    for (const std::string& w : report.warnings) std::fprintf(out, "%s:%s (warning)\n", path, w.c_str() + 5);
    std::fprintf(out, "%s: %s, %zu operators, %zu errors, %zu warnings\n", path, ok ? "loads" : "refused",
                 operators, report.errors.size(), report.warnings.size());
    return ok;
}

bool Check(const char* path, FILE* out) {
    std::string text;
    if (!ReadPatch(path, text)) return false;
    return CheckText(path, text, out);
}

int main(int argc, char** argv) {
    if (argc < 2) return Usage();
    const std::string command = argv[1];
    // Asked for, the usage and the version are the answer, not an error.
    if ((command == "--help" || command == "-h") && argc == 2) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (command == "--version" && argc == 2) {
        std::printf("qsynth %s\n", QV_VERSION);
        return 0;
    }
    if (command == "kinds" && argc == 2) return Kinds();
    if (command == "check" && argc == 3) return Check(argv[2]) ? 0 : 1;
    if (command == "graph" && argc == 3) return Graph(argv[2]);
    if (command == "play" && (argc == 3 || (argc == 5 && std::strcmp(argv[3], "--channels") == 0))) {
        const int channels = argc == 5 ? std::atoi(argv[4]) : 1;
        if (channels != 1 && channels != 2) return Usage();
        return Play(argv[2], channels);
    }
    if (command == "render" && argc >= 4 && argc % 2 == 0) {
        int channels = 1;
        double maxSeconds = kMaxRenderSeconds;
        for (int i = 4; i < argc; i += 2) {
            char* end = nullptr;
            if (std::strcmp(argv[i], "--channels") == 0) {
                channels = std::atoi(argv[i + 1]);
                if (channels != 1 && channels != 2) return Usage();
            } else if (std::strcmp(argv[i], "--max-seconds") == 0) {
                maxSeconds = std::strtod(argv[i + 1], &end);
                if (end == argv[i + 1] || *end != 0 || !(maxSeconds > 0) || maxSeconds > 86400) return Usage();
            } else {
                return Usage();
            }
        }
        return Render(argv[2], argv[3], channels, maxSeconds);
    }
    return Usage();
}
