/*
 * Reads and writes 16-bit PCM WAV files, and 8-bit ones too when accept8Bit is set. After opening,
 * AfterOpen either writes a fresh 44-byte header with placeholder sizes or reads the existing
 * header; a RIFF file laid out differently is walked chunk by chunk to its data chunk. Close
 * writes the real RIFF and data sizes from the final file length. CWavWholeWriter writes to a
 * ".part" file and renames it over the target only on Commit; WavIsWhole checks that a file's
 * recorded sizes match its length.
 */
#include "res/FileWav.h"

#include "res/RegularFile.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace {
uint16_t Le16(const uint8_t* p) {
    return CFile::GetLe16(p);
}
uint32_t Le32(const uint8_t* p) {
    return CFile::GetLe32(p);
}
void Put16(uint8_t* p, uint32_t v) {
    CFile::PutLe16(p, v);
}
void Put32(uint8_t* p, uint32_t v) {
    CFile::PutLe32(p, v);
}
// Chunk walks stop after this many chunks.
constexpr int kMaxChunks = 4096;
// The 44-byte header of 16-bit PCM with "0000" for the two sizes, which are set when the file is whole.
void CanonicalHeader(uint8_t (&h)[CFileWav::kHeaderBytes], uint32_t channels, uint32_t rate) {
    // Byte rate is rate * channels * 2 and block align channels * 2; e.g. 44100 Hz stereo gives
    // 176400 and 4.
    std::memcpy(h, "RIFF0000WAVEfmt ", 16);
    Put32(h + 16, 16);
    Put16(h + 20, 1);
    Put16(h + 22, channels);
    Put32(h + 24, rate);
    Put32(h + 28, rate * channels * 2);
    Put16(h + 32, channels * 2);
    Put16(h + 34, 16);
    std::memcpy(h + 36, "data0000", 8);
}
} // namespace

CFileWav::~CFileWav() {
    Close();
}

bool CFileWav::Open(const char* p, uint32_t flags) {
    Close();
    const bool exists = Exists(p);
    if (!CFile::Open(p, flags)) return false;
    appending = std::strcmp(ModeFor(flags, exists), "ab") == 0;
    // The path is kept so that Close can reopen the file to patch the header, because an appending
    // stream cannot write there.
    if (appending) appendPath = p;
    return AfterOpen(flags);
}

bool CFileWav::OpenMemory(const void* bytes, size_t n) {
    Close();
    if (!bytes || n == 0) return false;
    // const is cast away only because fmemopen takes a non-const buffer; with "rb" the stream does
    // not write to it, but the bytes must outlive it.
    FILE* f = fmemopen(const_cast<void*>(bytes), n, "rb");
    if (!f) return false;
    Adopt(f, kRead);
    return AfterOpen(kRead);
}

bool CFileWav::AfterOpen(uint32_t flags) {
    // Truncate needs write and gets a new header; without read the open fails; with read, an empty
    // file gets a new header only if writable, and a non-empty file has its header parsed.
    const bool r = flags & kRead, w = flags & kWrite, t = flags & kTruncate;
    bool ok;
    if (t) {
        ok = w && WriteHeader();
    } else if (!r) {
        ok = false;
    } else {
        const uint32_t fileSize = Size();
        if (fileSize != 0)
            ok = ReadHeader();
        else
            ok = w && WriteHeader();
    }
    // CFile::Close is used here so that a stream that failed to open properly gets no size patch.
    if (!ok) CFile::Close();
    return ok;
}

bool CFileWav::WriteHeader() {
    uint8_t h[kHeaderBytes];
    // The header takes the current channels and rate, so these must be set before opening a file
    // for writing.
    CanonicalHeader(h, channels, rate);
    dataBytes = 0;
    return Write(h, kHeaderBytes) == kHeaderBytes;
}

bool CFileWav::ReadHeader() {
    const uint32_t fileSize = Size();
    uint8_t h[kHeaderBytes];
    if (Read(h, kHeaderBytes) != kHeaderBytes) return false;
    // A RIFF file whose first chunk is not a 16-byte "fmt " followed directly by "data" is walked chunk by
    // chunk; anything else is taken as the canonical 44-byte header.
    const bool riff = std::memcmp(h, "RIFF", 4) == 0 && std::memcmp(h + 8, "WAVE", 4) == 0;
    const bool canonical =
        std::memcmp(h + 12, "fmt ", 4) == 0 && Le32(h + 16) == 16 && std::memcmp(h + 36, "data", 4) == 0;
    if (riff && !canonical) return ReadChunks(fileSize);
    if (!AcceptBits(Le16(h + 34))) return false;
    rate = Le32(h + 24);
    channels = Le16(h + 22);
    // Everything after the 44 bytes counts as data, and the stream is left at the first sample.
    dataBytes = fileSize - kHeaderBytes;
    return true;
}

bool CFileWav::AcceptBits(uint32_t bits) {
    // bitsPerSample changes only when the value is accepted.
    if (bits != 16 && !(accept8Bit && bits == 8)) return false;
    bitsPerSample = bits;
    return true;
}

bool CFileWav::ReadChunks(uint32_t fileSize) {
    bool haveFmt = false;
    uint16_t bits = 0;
    uint32_t fmtRate = 0, fmtChannels = 0;
    uint64_t pos = 12;
    // A chunk is read only when its whole 8-byte header lies inside the file.
    for (int i = 0; i < kMaxChunks && pos + 8 <= fileSize; ++i) {
        uint8_t c[8];
        if (!Seek(static_cast<long>(pos), SEEK_SET) || Read(c, 8) != 8) return false;
        const uint32_t length = Le32(c + 4);
        if (std::memcmp(c, "fmt ", 4) == 0) {
            uint8_t f[16];
            // A fmt chunk longer than 16 bytes is fine: the next pass seeks past it using length.
            if (length < 16 || Read(f, 16) != 16) return false;
            fmtChannels = Le16(f + 2);
            fmtRate = Le32(f + 4);
            bits = Le16(f + 14);
            haveFmt = true;
        } else if (std::memcmp(c, "data", 4) == 0) {
            if (!haveFmt || !AcceptBits(bits)) return false;
            const uint64_t start = pos + 8;
            rate = fmtRate;
            channels = fmtChannels;
            // A data length claiming more than the file holds is cut to what is there; e.g. a
            // length of 1000 with start 44 in a 500-byte file gives 456.
            dataBytes = static_cast<uint32_t>(std::min<uint64_t>(length, fileSize - start));
            return Seek(static_cast<long>(start), SEEK_SET);
        }
        // E.g. a 7-byte chunk at pos 12 puts the next header at 28.
        pos += 8 + uint64_t(length) + (length & 1); // chunks are padded to even sizes
    }
    return false;
}

bool CFileWav::Close() {
    if (!handle) {
        CFile::Close();
        return false;
    }
    // Only a stream opened for writing with non-zero channels is patched; the others just close
    // and return false.
    const bool patch = write && channels != 0;
    if (!patch) {
        CFile::Close();
        return false;
    }
    const uint32_t fileSize = Size();
    if (fileSize < kHeaderBytes) { // the header itself was not written (a full disk): sizes would wrap
        CFile::Close();
        appending = false;
        return false;
    }
    uint8_t riffSize[4], dataSize[4];
    // E.g. a 1044-byte file gets 1036 and 1000.
    Put32(riffSize, fileSize - 8);
    Put32(dataSize, fileSize - kHeaderBytes);
    if (appending) {
        // An appending stream writes only at the end; patch through a second stream.
        CFile::Close();
        FILE* f = OpenRegularFile(appendPath.c_str(), "r+b");
        if (f) {
            // Offsets 4 and 40 hold the placeholder sizes written by CanonicalHeader.
            if (std::fseek(f, 4, SEEK_SET) == 0) std::fwrite(riffSize, 1, 4, f);
            if (std::fseek(f, 40, SEEK_SET) == 0) std::fwrite(dataSize, 1, 4, f);
            std::fclose(f);
        }
    } else {
        if (Seek(4, SEEK_SET)) Write(riffSize, 4);
        if (Seek(40, SEEK_SET)) Write(dataSize, 4);
        CFile::Close();
    }
    appending = false;
    return true;
}

bool CWavWholeWriter::Begin(const std::string& path, uint32_t channels, uint32_t rate) {
    // Any file left from an earlier Begin is closed and its ".part" removed first.
    Abandon();
    target = path;
    temporary = path + ".part";
    dataBytes = 0;
    failed = false;
    file = CreateNewFile(temporary.c_str());
    if (!file) return false;
    uint8_t h[CFileWav::kHeaderBytes];
    CanonicalHeader(h, channels, rate);
    if (std::fwrite(h, 1, sizeof h, file) != sizeof h) failed = true;
    return !failed;
}

bool CWavWholeWriter::Write(const void* bytes, size_t n) {
    if (!file || failed) return false;
    if (n != 0 && std::fwrite(bytes, 1, n, file) != n) failed = true;
    dataBytes += n;
    // The sizes are 32-bit fields: a longer file could not say how long it is.
    if (dataBytes > 0xFFFFFFFFull - CFileWav::kHeaderBytes) failed = true;
    return !failed;
}

bool CWavWholeWriter::Commit() {
    if (!file || failed) {
        Abandon();
        return false;
    }
    uint8_t riffSize[4], dataSize[4];
    // E.g. 1000 data bytes give 1036 and 1000.
    Put32(riffSize, static_cast<uint32_t>(dataBytes + CFileWav::kHeaderBytes - 8));
    Put32(dataSize, static_cast<uint32_t>(dataBytes));
    bool ok = std::fseek(file, 4, SEEK_SET) == 0 && std::fwrite(riffSize, 1, 4, file) == 4 &&
              std::fseek(file, 40, SEEK_SET) == 0 && std::fwrite(dataSize, 1, 4, file) == 4;
    // ok is on the right of &&, so the flush and the close still run when an earlier step failed,
    // and the file is always closed.
    ok = std::fflush(file) == 0 && ok;
    ok = std::fclose(file) == 0 && ok;
    file = nullptr;
    std::error_code ec;
    // The rename happens only when every step succeeded; otherwise the ".part" is removed and the
    // target is left as it was.
    if (ok) std::filesystem::rename(temporary, target, ec);
    if (!ok || ec) {
        std::filesystem::remove(temporary, ec);
        return false;
    }
    return true;
}

void CWavWholeWriter::Abandon() {
    if (file) std::fclose(file);
    file = nullptr;
    if (!temporary.empty()) {
        std::error_code ec;
        // The error_code overload reports a missing file through ec instead of throwing.
        std::filesystem::remove(temporary, ec);
    }
    temporary.clear();
}

bool ReplaceWithEmptyFile(const std::string& path) {
    // The path becomes a zero-length file through a rename; on any failure the ".part" is removed
    // and false is returned.
    const std::string temporary = path + ".part";
    std::FILE* f = CreateNewFile(temporary.c_str());
    if (!f) return false;
    std::error_code ec;
    if (std::fclose(f) == 0) {
        std::filesystem::rename(temporary, path, ec);
        if (!ec) return true;
    }
    std::filesystem::remove(temporary, ec);
    return false;
}

bool WavIsWhole(const std::string& path) {
    CFile f;
    if (!f.Open(path.c_str(), CFile::kRead)) return false;
    const uint64_t length = f.Size();
    uint8_t c[12];
    // Adding in 64 bits keeps a stored size of 0xFFFFFFFF from wrapping to 7.
    if (f.Read(c, 12) != 12 || std::memcmp(c, "RIFF", 4) != 0 || std::memcmp(c + 8, "WAVE", 4) != 0 ||
        Le32(c + 4) + uint64_t(8) != length)
        return false;
    // The chunks, to the data chunk, which must end where the file ends.
    uint64_t pos = 12;
    for (int i = 0; i < kMaxChunks && pos + 8 <= length; ++i) {
        if (!f.Seek(static_cast<long>(pos), SEEK_SET) || f.Read(c, 8) != 8) return false;
        const uint64_t size = Le32(c + 4);
        // Any chunk after the data chunk makes the file count as not whole.
        if (std::memcmp(c, "data", 4) == 0) return pos + 8 + size == length;
        pos += 8 + size + (size & 1);
    }
    return false;
}
