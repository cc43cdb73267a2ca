// Text files: the whole file followed by one terminating zero byte, with a read cursor.
#pragma once

#include "res/FileBlock.h"

class CFileBlockTxt : public CFileBlock {
  public:
    ~CFileBlockTxt() override;
    // The file plus a zero byte; cursor at the start. True when the file opened.
    bool Load(const char* path) override;
    // Also clears the cursor.
    void Free() override;

    // The same from bytes in memory.
    bool LoadFromMemory(const void* bytes, size_t n);

    char* cursor = nullptr;
};
