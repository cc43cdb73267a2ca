// A thin wrapper round one buffered stdio stream with read / write / truncate open flags, plus the
// byte helpers the binary readers share.
#pragma once

#include <cstdint>
#include <cstdio>

class CFile {
  public:
    // Open flags.
    static constexpr uint32_t kRead = 1;
    static constexpr uint32_t kWrite = 2;
    static constexpr uint32_t kTruncate = 4;

    CFile() = default;
    // A copy shares nothing: it starts closed and keeps only swapBytes.
    CFile(const CFile& other) : swapBytes(other.swapBytes) {}
    CFile& operator=(const CFile& other);
    ~CFile();

    // Closes any open stream first; the mode follows from the flags (see ModeFor). With neither read nor
    // write nothing is opened and the result is false. Only a regular file is opened: a FIFO, a device
    // or a folder fails at once (see OpenRegularFile).
    bool Open(const char* path, uint32_t flags);
    // Closes the stream and resets the flags; false when nothing was open.
    bool Close();
    // Length of the open file (the position is kept); 0 when closed. Clamped to 0xFFFFFFFF.
    uint32_t Size();
    uint32_t Read(void* buffer, uint32_t n);
    uint32_t Write(const void* buffer, uint32_t n);
    bool Seek(long offset, int origin);

    // The path is a regular file that can be opened for binary reading.
    static bool Exists(const char* path);
    // The stdio mode Open uses for the flags, or nullptr when neither read nor write is set.
    static const char* ModeFor(uint32_t flags, bool exists);

    // Reverse the byte order of a 2- or 4-byte field in place.
    static void Swap16(void* p);
    static void Swap32(void* p);
    // Little-endian fields of a byte buffer, whatever the host order.
    static uint16_t GetLe16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
    static uint32_t GetLe32(const uint8_t* p) {
        return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24;
    }
    static void PutLe16(uint8_t* p, uint32_t v) {
        p[0] = v & 0xFF;
        p[1] = (v >> 8) & 0xFF;
    }
    static void PutLe32(uint8_t* p, uint32_t v) {
        PutLe16(p, v);
        PutLe16(p + 2, v >> 16);
    }
    // A MIDI variable-length quantity: up to 4 bytes of 7 bits, most significant first, continuing while
    // bit 7 is set. Returns the number of bytes consumed. The first form trusts the caller to have 4
    // readable bytes; the bounded form reads nothing at or past `end` and returns 0 when the quantity
    // does not finish before it.
    static uint32_t ReadVarLen(const uint8_t* p, uint32_t* value);
    static uint32_t ReadVarLen(const uint8_t* p, const uint8_t* end, uint32_t* value);

    bool read = false;
    bool write = false;
    bool truncate = false;
    bool swapBytes = true; // multi-byte fields of the file are big-endian
    FILE* handle = nullptr;

  protected:
    // Adopts an already open stream (a memory stream for in-memory parsing) as if opened with flags.
    void Adopt(FILE* stream, uint32_t flags);
};
