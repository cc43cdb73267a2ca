// The skeleton, curve, font and game.xml readers over the same document (they take a path: the input goes
// through one scratch file per process, named game.xml in a scratch data directory for the last reader).
#include "FuzzCheck.h"
#include "gfx/TextRenderer.h"
#include "res/ResourceSet.h"
#include "res/XmlCurves.h"
#include "res/XmlFont.h"
#include "res/XmlSkeleton.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// The process's scratch directory, removed (empty) at exit.
struct ScratchDir {
    ScratchDir() { FUZZ_CHECK(mkdir(dir.c_str(), 0700) == 0); }
    ~ScratchDir() { rmdir(dir.c_str()); }
    const std::string dir = "/tmp/qv-fuzz-xml-" + std::to_string(getpid()) + "/";
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t n) {
    static const ScratchDir scratch;
    const std::string& dir = scratch.dir;
    static const std::string path = dir + "game.xml";
    FILE* f = std::fopen(path.c_str(), "wb");
    FUZZ_CHECK(f);
    FUZZ_CHECK(n == 0 || std::fwrite(bytes, 1, n, f) == n); // an empty input may come as a null pointer
    std::fclose(f);

    Skeleton skeleton;
    LoadSkeleton(path.c_str(), skeleton);
    CurveList curves;
    LoadCurves(path.c_str(), curves);
    for (const auto& c : curves) {
        const CVector4 p = c->Evaluate(-7.25f); // wraps in both directions without leaving the segments
        FUZZ_CHECK(!c->segments.empty() || (p.x == 0 && p.y == 0 && p.z == 0));
    }
    Font font;
    LoadFont(path.c_str(), font);
    FUZZ_CHECK(!font.valid || font.charLast <= 256);
    gDataRoot = dir;
    std::vector<std::string> levels{"stale"};
    std::string gameName = "stale";
    if (!LoadGameXml(levels, &gameName)) FUZZ_CHECK(levels.empty() && gameName == "stale");
    FUZZ_CHECK(gameName.size() <= 255);
    std::remove(path.c_str());
    return 0;
}
