// Runs every file of the given directories through the fuzz target once, so the seed corpus and saved crash
// inputs are checked by the normal (non-fuzzing) test build. Hidden files (.gitkeep) are skipped. The first
// directory is the seed corpus and must hold at least one file.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t n);

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s corpus-dir [more-dirs...]\n", argv[0]);
        return 2;
    }
    size_t seeds = 0;
    for (int i = 1; i < argc; ++i) {
        std::error_code ec;
        if (!fs::is_directory(argv[i], ec)) {
            std::fprintf(stderr, "not a directory: %s\n", argv[i]);
            return 2;
        }
        for (const auto& entry : fs::directory_iterator(argv[i])) {
            if (!entry.is_regular_file() || entry.path().filename().string().starts_with(".")) continue;
            std::ifstream in(entry.path(), std::ios::binary);
            const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                             std::istreambuf_iterator<char>());
            std::printf("%s (%zu bytes)\n", entry.path().c_str(), bytes.size());
            std::fflush(stdout);
            LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
            if (i == 1) ++seeds;
        }
    }
    if (seeds == 0) {
        std::fprintf(stderr, "no seed files in %s\n", argv[1]);
        return 1;
    }
    return 0;
}
