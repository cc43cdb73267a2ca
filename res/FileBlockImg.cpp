/*
 * Checks image dimensions against the caps in 64-bit arithmetic, refusing any zero dimension or
 * channel count.
 */
#include "res/FileBlockImg.h"

void CFileBlockImg::Free() {
    CFileBlock::Free();
    width = height = bytesPerPixel = 0;
}

bool CFileBlockImg::FitsCaps(uint64_t w, uint64_t h, uint64_t channels) {
    return w && h && channels && w <= kMaxSide && h <= kMaxSide && w * h * channels <= kMaxPixelBytes;
}
