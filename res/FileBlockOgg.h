// Ogg Vorbis sounds, decoded whole to interleaved signed 16-bit little-endian PCM.
#pragma once

#include "res/FileBlock.h"

class CFileBlockOgg : public CFileBlock {
  public:
    // Decoded sounds larger than this are refused.
    static constexpr uint32_t kMaxPcmBytes = 64u << 20;

    ~CFileBlockOgg() override;
    // True when at least one byte of PCM was decoded; channels and rate from the current logical stream.
    bool Load(const char* path) override;
    // Also clears channels, rate and pcmBytes.
    void Free() override;

    // Decode bytes in memory the same way.
    bool LoadFromMemory(const void* bytes, size_t n);

    uint32_t channels = 0;
    uint32_t rate = 0;
    uint32_t pcmBytes = 0;

  private:
    bool Decode(FILE* file, const void* bytes, size_t n);
};
