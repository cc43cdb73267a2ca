/*
 * Holds a file's bytes in one owned buffer, loaded whole from disk or from memory and saved back.
 * Copies duplicate the bytes but never the stream.
 */
#include "res/FileBlock.h"

#include <cstring>
#include <new>

CFileBlock::CFileBlock(const CFileBlock& other) : CFile(other) {
    if (other.size && Alloc(other.size)) std::memcpy(data.get(), other.data.get(), size);
}

CFileBlock& CFileBlock::operator=(const CFileBlock& other) {
    if (this != &other) {
        CFile::operator=(other);
        // Qualified calls keep any derived Free or Alloc override out of the copy.
        CFileBlock::Free();
        if (other.size && CFileBlock::Alloc(other.size)) std::memcpy(data.get(), other.data.get(), size);
    }
    return *this;
}

CFileBlock::~CFileBlock() {
    data.reset();
    size = 0;
    Close();
}

bool CFileBlock::Alloc(uint32_t n) {
    Free();
    if (n > kMaxSize) return false;
    // A zero-byte block still gets a buffer, so data is non-null whenever Alloc succeeds.
    data.reset(new (std::nothrow) uint8_t[n ? n : 1]);
    if (!data) return false;
    size = n;
    return true;
}

void CFileBlock::Free() {
    data.reset();
    size = 0;
}

bool CFileBlock::ReadWholeFile(const char* path, uint32_t extra) {
    Close();
    if (!Open(path, kRead)) return false;
    const uint32_t fileSize = Size();
    // The extra bytes count against kMaxSize too.
    if (fileSize > kMaxSize - extra || !Alloc(fileSize + extra)) {
        Close();
        return false;
    }
    const uint32_t got = fileSize ? Read(data.get(), fileSize) : 0;
    Close();
    // A file that shrank while being read keeps what was there.
    std::memset(data.get() + got, 0, size - got);
    size = got + extra;
    return true;
}

bool CFileBlock::Load(const char* path) {
    return ReadWholeFile(path, 0);
}

bool CFileBlock::LoadFromMemory(const void* bytes, size_t n) {
    if (n > kMaxSize || !CFileBlock::Alloc(static_cast<uint32_t>(n))) return false;
    if (n) std::memcpy(data.get(), bytes, n);
    return true;
}

bool CFileBlock::Save(const char* path) {
    if (!Open(path, kWrite | kTruncate)) return false;
    if (size) Write(data.get(), size);
    Close();
    return true;
}
