// The image readers' common base. Pixels are handed over bottom row first, tightly packed, channels R, G,
// B (, A).
#pragma once

#include "res/FileBlock.h"

class CFileBlockImg : public CFileBlock {
  public:
    // Largest decoded picture any image reader accepts (bytes of tightly packed pixels) and its longest
    // side.
    static constexpr uint64_t kMaxPixelBytes = 64u << 20;
    static constexpr uint32_t kMaxSide = 16384;

    // Also zeroes width, height and bytesPerPixel.
    void Free() override;
    // Copies decoded pixels to the caller.
    virtual bool GetPixels(void* buffer, uint32_t length) = 0;
    // Makes the block hold an encoded file built from width x height raw pixels of bytesPerPixel bytes.
    virtual bool SetPixels(const void* pixels, uint32_t length) = 0;

    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t bytesPerPixel = 0;

  protected:
    // The dimensions fit under the caps, so width * height * channels cannot overflow.
    static bool FitsCaps(uint64_t w, uint64_t h, uint64_t channels);
};
