// A whole file in one memory block; the base of the typed readers.
#pragma once

#include "res/File.h"

#include <cstddef>
#include <cstdint>
#include <memory>

class CFileBlock : public CFile {
  public:
    // No block grows beyond this; a larger file or decoded result is refused.
    static constexpr uint32_t kMaxSize = 256u << 20;

    CFileBlock() = default;
    CFileBlock(const CFileBlock& other);
    CFileBlock& operator=(const CFileBlock& other);
    virtual ~CFileBlock();

    // Reads the whole file ("rb") into the block; true when the file opened (and fits under kMaxSize).
    virtual bool Load(const char* path);
    // Writes size bytes of the block with write and truncate ("wb"); true when the file opened.
    virtual bool Save(const char* path);
    // Free, then a block of n bytes; false (and empty) when n exceeds kMaxSize or memory runs out.
    virtual bool Alloc(uint32_t n);
    // Releases the block.
    virtual void Free();

    // The in-memory form of the base Load: copies n bytes into the block.
    bool LoadFromMemory(const void* bytes, size_t n);

    uint32_t size = 0;
    std::unique_ptr<uint8_t[]> data;

  protected:
    // Opens path "rb" and reads it whole into the block, with `extra` zeroed bytes of room after it.
    bool ReadWholeFile(const char* path, uint32_t extra);
};
