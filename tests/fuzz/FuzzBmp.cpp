/*
 * Runs the BMP reader on fuzzed bytes through the shared image checks.
 */
#include "FuzzImg.h"
#include "res/FileBlockImgBmp.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t n) {
    // Passing true requires GetPixels to succeed on every BMP that loads.
    FuzzImage<CFileBlockImgBmp>(bytes, n, true);
    return 0;
}
