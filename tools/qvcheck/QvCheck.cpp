// qvcheck: the data checker for content authors.
//
//   qvcheck [DATA_DIR]          (default "data")
//   qvcheck --help | --version  the usage or the version on standard output
//
// Loads DATA_DIR/game.xml and everything the game reaches from it, through the game's own readers,
// and prints each problem as "file:line: message" with the file relative to DATA_DIR (line 0 when no
// line fits). Exits 1 when anything is wrong, 0 otherwise. Needs neither a display nor a sound device.
#include "tools/qvcheck/Check.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

const char* const kUsage = "usage: qvcheck [DATA_DIR]   (default: data)\n"
                           "       qvcheck --help | --version\n";

} // namespace

int main(int argc, char** argv) {
    if (argc == 2 && (std::strcmp(argv[1], "-h") == 0 || std::strcmp(argv[1], "--help") == 0)) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("qvcheck %s\n", QV_VERSION);
        return 0;
    }
    // More than one argument, or an option this program does not have: a usage error. A data
    // directory whose name starts with '-' is given as ./-name.
    if (argc > 2 || (argc == 2 && argv[1][0] == '-')) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    const std::string dir = argc == 2 ? argv[1] : "data";
    std::error_code ec;
    if (!std::filesystem::is_directory(dir, ec)) {
        std::printf("qvcheck: %s: not a directory\n", dir.c_str());
        return 1;
    }
    Checker checker(dir);
    checker.Run();
    const size_t problems = checker.Problems();
    const std::string verdict = problems == 0   ? "no problems"
                                : problems == 1 ? "1 problem"
                                                : std::to_string(problems) + " problems";
    std::printf("qvcheck: %s: %zu files checked, %s\n", dir.c_str(), checker.FilesChecked(), verdict.c_str());
    return problems == 0 ? 0 : 1;
}
