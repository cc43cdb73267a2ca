/*
 * Opens, reads and writes one stdio stream through CFile. Open picks the stdio mode from the read,
 * write and truncate flags and opens only through OpenRegularFile. The static helpers swap byte
 * order and read MIDI variable-length quantities without needing an open stream.
 */
#include "res/File.h"

#include "res/RegularFile.h"

#include <climits>

CFile& CFile::operator=(const CFile& other) {
    if (this != &other) {
        Close();
        // The stream itself is never shared: this object is closed and only swapBytes is copied
        // over.
        swapBytes = other.swapBytes;
    }
    return *this;
}

CFile::~CFile() {
    Close();
}

const char* CFile::ModeFor(uint32_t flags, bool exists) {
    const bool r = flags & kRead, w = flags & kWrite, t = flags & kTruncate;
    if (!r && !w) return nullptr;
    // Truncate without write still opens the file for writing.
    if (!w) return t ? "w+b" : "rb";
    // Writing without truncating appends to an existing file, using "ab" even when read was also
    // requested; a missing file is created.
    if (!t) return exists ? "ab" : "w+b";
    return r ? "w+b" : "wb";
}

bool CFile::Open(const char* path, uint32_t flags) {
    Close();
    if (!path) return false;
    // Existence is checked only when it can change the mode.
    const char* mode = ModeFor(flags, (flags & kWrite) && !(flags & kTruncate) ? Exists(path) : false);
    if (!mode) return false;
    FILE* f = OpenRegularFile(path, mode);
    if (!f) return false;
    Adopt(f, flags);
    return true;
}

void CFile::Adopt(FILE* stream, uint32_t flags) {
    handle = stream;
    read = flags & kRead;
    write = flags & kWrite;
    truncate = flags & kTruncate;
}

bool CFile::Close() {
    read = write = truncate = false;
    if (!handle) return false;
    std::fclose(handle);
    handle = nullptr;
    return true;
}

uint32_t CFile::Size() {
    if (!handle) return 0;
    // Remembers the current position and restores it after measuring the end.
    const long pos = std::ftell(handle);
    if (pos < 0 || std::fseek(handle, 0, SEEK_END) != 0) return 0;
    const long end = std::ftell(handle);
    std::fseek(handle, pos, SEEK_SET);
    if (end < 0) return 0;
    return static_cast<unsigned long>(end) > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(end);
}

uint32_t CFile::Read(void* buffer, uint32_t n) {
    if (!buffer || n == 0 || !handle) return 0;
    return static_cast<uint32_t>(std::fread(buffer, 1, n, handle));
}

uint32_t CFile::Write(const void* buffer, uint32_t n) {
    if (!buffer || n == 0 || !handle) return 0;
    return static_cast<uint32_t>(std::fwrite(buffer, 1, n, handle));
}

bool CFile::Seek(long offset, int origin) {
    return handle && std::fseek(handle, offset, origin) == 0;
}

bool CFile::Exists(const char* path) {
    if (!path) return false;
    FILE* f = OpenRegularFile(path, "rb");
    if (!f) return false;
    std::fclose(f);
    return true;
}

void CFile::Swap16(void* p) {
    auto* b = static_cast<uint8_t*>(p);
    const uint8_t t = b[0];
    b[0] = b[1];
    b[1] = t;
}

void CFile::Swap32(void* p) {
    auto* b = static_cast<uint8_t*>(p);
    uint8_t t = b[0];
    b[0] = b[3];
    b[3] = t;
    t = b[1];
    b[1] = b[2];
    b[2] = t;
}

uint32_t CFile::ReadVarLen(const uint8_t* p, uint32_t* value) {
    return ReadVarLen(p, p + 4, value);
}

uint32_t CFile::ReadVarLen(const uint8_t* p, const uint8_t* end, uint32_t* value) {
    uint32_t v = 0;
    for (uint32_t i = 0; i < 4; ++i) {
        // If end is reached before a byte without bit 7, the result is 0 and value is left
        // untouched.
        if (p + i >= end) return 0;
        v = (v << 7) | (p[i] & 0x7F);
        // The fourth byte ends the quantity whatever its bit 7; bytes 0x81 0x00 give 128 in two
        // bytes.
        if (!(p[i] & 0x80) || i == 3) {
            if (value) *value = v;
            return i + 1;
        }
    }
    return 0;
}
