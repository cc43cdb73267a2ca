// qvcontent: makes the game's content.
//
//   qvcontent OUTDIR [--font FONTDIR]
//
// Writes every level, model, texture, weapon, patch and sound under OUTDIR (normally data/), the
// same bytes every run. The 3D text is extruded from the pixel font in FONTDIR (default
// OUTDIR/font, made by tools/fontgen). Lists the files it wrote with --list.
#include "Content.h"

#include <cstdio>
#include <cstring>
#include <exception>

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: qvcontent OUTDIR [--font FONTDIR] [--list]\n");
        return 2;
    }
    const std::string out = argv[1];
    std::string font = out + "/font";
    bool list = false;
    for (int i = 2; i < argc; ++i) {
        if (std::strcmp(argv[i], "--font") == 0 && i + 1 < argc)
            font = argv[++i];
        else if (std::strcmp(argv[i], "--list") == 0)
            list = true;
        else {
            std::fprintf(stderr, "qvcontent: unknown argument %s\n", argv[i]);
            return 2;
        }
    }
    try {
        content::FileStore fs;
        content::MakeTextures(fs);
        content::MakeText(fs, font);
        content::MakeCockpit(fs);
        content::MakeLevels(fs);
        content::MakeWeapons(fs);
        content::MakeEnemies(fs);
        content::MakeItems(fs);
        content::MakeSounds(fs);
        if (!fs.WriteAll(out)) return 1;
        if (list)
            for (const auto& [path, bytes] : fs.Files()) std::printf("%s\n", path.c_str());
        std::fprintf(stderr, "qvcontent: %zu files written to %s\n", fs.Files().size(), out.c_str());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "qvcontent: %s\n", e.what());
        return 1;
    }
    return 0;
}
