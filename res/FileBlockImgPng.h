// PNG pictures decoded and encoded through libpng.
#pragma once

#include "res/FileBlockImg.h"

#include <vector>

class CFileBlockImgPng : public CFileBlockImg {
  public:
    ~CFileBlockImgPng() override = default;
    // Decodes to 8-bit R, G, B, A, then keeps the first bytesPerPixel bytes of each pixel, where
    // bytesPerPixel is the channel count of the stored colour type (1 grey or palette, 2 grey + alpha,
    // 3 RGB, 4 RGBA); rows bottom-up. False (block empty) when the file cannot be opened or decoded.
    bool Load(const char* path) override;
    // bytesPerPixel 3 or 4, length at most size; the first length bytes of the block.
    bool GetPixels(void* buffer, uint32_t length) override;
    // Encodes width x height bottom-up pixels of bytesPerPixel 3 (RGB) or 4 (RGBA) as a PNG in the block.
    bool SetPixels(const void* pixels, uint32_t length) override;

    // Decode bytes in memory the same way.
    bool LoadFromMemory(const void* bytes, size_t n);

  private:
    // Decodes to top-down RGBA; false on any decoder error or a picture beyond the caps.
    static bool DecodeRgba(const uint8_t* bytes, size_t n, std::vector<uint8_t>& rgba, uint32_t& w,
                           uint32_t& h, uint32_t& colourType);
};
