#include "FuzzImg.h"
#include "res/FileBlockImgJpg.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t n) {
    // CMYK output (4 components) loads but is not handed out.
    FuzzImage<CFileBlockImgJpg>(bytes, n, false);
    return 0;
}
