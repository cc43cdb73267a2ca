/*
 * Decodes an Ogg Vorbis stream, read either from an open FILE or from a byte buffer, into
 * interleaved signed 16-bit little-endian PCM held in the block. Load and LoadFromMemory both end
 * in Decode, which hands libvorbisfile a set of read, seek and tell callbacks over the chosen
 * source. Decoded pieces are gathered in a vector up to kMaxPcmBytes and then copied into the
 * block, together with channels and rate. Free resets those fields along with the block.
 */
#include "res/FileBlockOgg.h"

#include <cstring>
#include <vector>
#include <vorbis/vorbisfile.h>

namespace {
struct Mem {
    const uint8_t* p;
    size_t n;
    size_t pos;
};

size_t MemRead(void* out, size_t size, size_t count, void* src) {
    auto* m = static_cast<Mem*>(src);
    if (size == 0) return 0;
    // Only whole items that fit in the remaining bytes are returned, and 0 at the end marks end of
    // stream; e.g. size 4, count 10, 9 bytes left gives 2 items, and 1 byte stays unread.
    const size_t items = std::min(count, (m->n - m->pos) / size);
    std::memcpy(out, m->p + m->pos, items * size);
    m->pos += items * size;
    return items;
}

int MemSeek(void* src, ogg_int64_t offset, int whence) {
    auto* m = static_cast<Mem*>(src);
    const ogg_int64_t base = whence == SEEK_SET   ? 0
                             : whence == SEEK_CUR ? ogg_int64_t(m->pos)
                                                  : ogg_int64_t(m->n);
    const ogg_int64_t at = base + offset;
    // Targets outside 0..n fail with -1 and leave the position unchanged; seeking exactly to n,
    // the end, is allowed.
    if (at < 0 || at > ogg_int64_t(m->n)) return -1;
    m->pos = size_t(at);
    return 0;
}

long MemTell(void* src) {
    return long(static_cast<Mem*>(src)->pos);
}

size_t FileRead(void* out, size_t size, size_t count, void* src) {
    return std::fread(out, size, count, static_cast<FILE*>(src));
}
int FileSeek(void* src, ogg_int64_t offset, int whence) {
    return std::fseek(static_cast<FILE*>(src), static_cast<long>(offset), whence);
}
long FileTell(void* src) {
    return std::ftell(static_cast<FILE*>(src));
}
} // namespace

CFileBlockOgg::~CFileBlockOgg() {
    CFileBlockOgg::Free();
}

void CFileBlockOgg::Free() {
    CFileBlock::Free();
    channels = rate = pcmBytes = 0;
}

bool CFileBlockOgg::Decode(FILE* file, const void* bytes, size_t n) {
    Free();
    OggVorbis_File vf;
    Mem mem{static_cast<const uint8_t*>(bytes), n, 0};
    // The stream stays owned by the caller: no close callback.
    const ov_callbacks fileCalls{FileRead, FileSeek, nullptr, FileTell};
    const ov_callbacks memCalls{MemRead, MemSeek, nullptr, MemTell};
    if (ov_open_callbacks(file ? static_cast<void*>(file) : &mem, &vf, nullptr, 0,
                          file ? fileCalls : memCalls) < 0)
        return false;
    std::vector<uint8_t> pcm;
    char piece[4096];
    bool tooLarge = false;
    for (;;) {
        int section = 0;
        // Arguments 0, 2, 1 ask for little-endian, 2-byte, signed samples; a return of 0 (end) or
        // negative (error) stops the loop, and whatever was gathered before it is kept.
        const long got = ov_read(&vf, piece, sizeof piece, 0, 2, 1, &section);
        if (got <= 0) break;
        // Checked before inserting, so pcm never grows past the cap; going over refuses the whole
        // sound instead of cutting it short.
        if (pcm.size() + size_t(got) > kMaxPcmBytes) {
            tooLarge = true;
            break;
        }
        pcm.insert(pcm.end(), piece, piece + got);
    }
    bool ok = false;
    // -1 asks for the current logical stream.
    const vorbis_info* info = ov_info(&vf, -1);
    if (!tooLarge && !pcm.empty() && info && Alloc(static_cast<uint32_t>(pcm.size()))) {
        std::memcpy(data.get(), pcm.data(), pcm.size());
        pcmBytes = size;
        channels = static_cast<uint32_t>(info->channels);
        rate = static_cast<uint32_t>(info->rate);
        ok = true;
    }
    // After a successful open, vf is released on both the success and the failure path.
    ov_clear(&vf);
    return ok;
}

bool CFileBlockOgg::Load(const char* path) {
    Free();
    if (!Open(path, kRead)) return false;
    const bool ok = Decode(handle, nullptr, 0);
    Close();
    return ok;
}

bool CFileBlockOgg::LoadFromMemory(const void* bytes, size_t n) {
    if (!bytes) {
        Free();
        return false;
    }
    return Decode(nullptr, bytes, n);
}
