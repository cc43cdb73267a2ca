// Text files: the whole file followed by one terminating zero byte, with a read cursor.
#pragma once

#include "res/FileBlock.h"

#include <string_view>

class CFileBlockTxt : public CFileBlock {
  public:
    ~CFileBlockTxt() override;
    // The file plus a zero byte; cursor at the start. True when the file opened.
    bool Load(const char* path) override;
    // Also clears the cursor.
    void Free() override;

    // The same from bytes in memory.
    bool LoadFromMemory(const void* bytes, size_t n);

    // The file's bytes without the terminating zero, zero bytes inside it included.
    std::string_view Text() const {
        return size ? std::string_view(reinterpret_cast<const char*>(data.get()), size - 1) : std::string_view();
    }

    char* cursor = nullptr;
};
