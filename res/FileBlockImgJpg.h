// JPEG pictures decoded through libjpeg.
#pragma once

#include "res/FileBlockImg.h"

class CFileBlockImgJpg : public CFileBlockImg {
  public:
    ~CFileBlockImgJpg() override = default;
    // Decodes the file into bottom-up rows of the decoder's output components; false when the file cannot
    // be opened or the decoder reports an error (the block is then empty).
    bool Load(const char* path) override;
    // bytesPerPixel 1, 2 or 3, length at most size; the first length bytes of the block.
    bool GetPixels(void* buffer, uint32_t length) override;
    // JPEG encoding is not offered: stores nothing.
    bool SetPixels(const void* pixels, uint32_t length) override;

    // Decode bytes in memory the same way.
    bool LoadFromMemory(const void* bytes, size_t n);

  private:
    bool Decode(FILE* file, const void* bytes, size_t n);
};
