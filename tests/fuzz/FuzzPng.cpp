#include "FuzzImg.h"
#include "res/FileBlockImgPng.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t n) {
    // Grey and palette pictures load with 1 or 2 bytes per pixel, which are not handed out.
    FuzzImage<CFileBlockImgPng>(bytes, n, false);
    return 0;
}
