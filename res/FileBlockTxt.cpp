/*
 * Holds a whole text, from a file or from memory, followed by one zero byte, with cursor at its
 * start; Free also clears cursor.
 */
#include "res/FileBlockTxt.h"

#include <cstring>

CFileBlockTxt::~CFileBlockTxt() {
    CFileBlockTxt::Free();
}

void CFileBlockTxt::Free() {
    CFileBlock::Free();
    cursor = nullptr;
}

bool CFileBlockTxt::Load(const char* path) {
    Free();
    if (!ReadWholeFile(path, 1)) return false;
    cursor = reinterpret_cast<char*>(data.get());
    return true;
}

bool CFileBlockTxt::LoadFromMemory(const void* bytes, size_t n) {
    Free();
    // One more byte than n is allocated for the zero, so n must stay below kMaxSize.
    if (n >= kMaxSize || !Alloc(static_cast<uint32_t>(n + 1))) return false;
    if (n) std::memcpy(data.get(), bytes, n);
    data[n] = 0;
    cursor = reinterpret_cast<char*>(data.get());
    return true;
}
