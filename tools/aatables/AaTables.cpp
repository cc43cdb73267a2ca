// aatables: designs the anti-aliasing tables of the oversampled oscillators and writes them as C++
// constants.
//
// Usage: aatables <output file>   (the project's file is synth/tk/TkFltAA44100Tables.inc)
#include "AaDesign.h"

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: aatables <output file>\n");
        return 2;
    }
    const std::string text = aatables::RenderInc();
    std::FILE* f = std::fopen(argv[1], "wb");
    if (!f) {
        std::perror(argv[1]);
        return 1;
    }
    const bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    if (std::fclose(f) != 0 || !ok) {
        std::perror(argv[1]);
        return 1;
    }
    return 0;
}
