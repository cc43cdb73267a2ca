// Uncompressed 24- and 32-bit BMP files with the 40-byte info header.
#pragma once

#include "res/FileBlockImg.h"

class CFileBlockImgBmp : public CFileBlockImg {
  public:
    ~CFileBlockImgBmp() override = default;
    // Base Load, then the header checks; a file failing any of them is freed and refused.
    bool Load(const char* path) override;
    // bytesPerPixel 3 or 4, length at most width * height * bytesPerPixel; the first length bytes of the
    // bottom-up picture, converted to R, G, B (, A).
    bool GetPixels(void* buffer, uint32_t length) override;
    // Builds an uncompressed BMP of width x height from bottom-up R, G, B (, A) pixels (bytesPerPixel 3 or
    // 4, length at least width * height * bytesPerPixel).
    bool SetPixels(const void* pixels, uint32_t length) override;

    // Load from bytes in memory, with the same checks.
    bool LoadFromMemory(const void* bytes, size_t n);

    // Row stride of the file: width * bytes rounded up to a multiple of 4.
    static uint64_t Stride(uint64_t width, uint32_t bytes) { return (width * bytes + 3) & ~uint64_t(3); }

  private:
    bool Validate();
};
