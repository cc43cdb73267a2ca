// The skeleton, curve and font readers over the same document (they take a path: the input goes through
// one scratch file per process).
#include "FuzzCheck.h"
#include "gfx/TextRenderer.h"
#include "res/XmlCurves.h"
#include "res/XmlFont.h"
#include "res/XmlSkeleton.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t n) {
    static const std::string path = "/tmp/qv-fuzz-xml-" + std::to_string(getpid()) + ".xml";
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
    std::remove(path.c_str());
    return 0;
}
