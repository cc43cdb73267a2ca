/*
 * Reads and writes uncompressed BMP files. Validate checks the header against the one layout this
 * reader handles and takes width, height and bytes per pixel from it. GetPixels turns the padded
 * B, G, R (, A) rows into packed R, G, B (, A), and SetPixels builds a new file from packed
 * pixels. Load and LoadFromMemory free the block when any check fails, so a successful load always
 * leaves validated dimensions.
 */
#include "res/FileBlockImgBmp.h"

#include <cstring>

namespace {
constexpr uint32_t kHeader = 54;

uint16_t U16(const uint8_t* p) {
    return CFile::GetLe16(p);
}
uint32_t U32(const uint8_t* p) {
    return CFile::GetLe32(p);
}
void Put16(uint8_t* p, uint32_t v) {
    CFile::PutLe16(p, v);
}
void Put32(uint8_t* p, uint32_t v) {
    CFile::PutLe32(p, v);
}
} // namespace

bool CFileBlockImgBmp::Validate() {
    if (!data || size < kHeader) return false;
    const uint8_t* h = data.get();
    // Width and height are signed in the file; negative (top-down) and zero sizes are refused.
    const int32_t w = static_cast<int32_t>(U32(h + 18)), hgt = static_cast<int32_t>(U32(h + 22));
    const uint16_t bits = U16(h + 28);
    // Every header field tested here must match this reader's single layout; any other value
    // refuses the file.
    const bool ok = U16(h) == 0x4D42 && U16(h + 6) == 0 && U16(h + 8) == 0 && U32(h + 10) == kHeader &&
                    U32(h + 14) == 40 && w > 0 && hgt > 0 && U16(h + 26) == 1 && (bits == 24 || bits == 32) &&
                    U32(h + 30) == 0 && U32(h + 34) != 0 && U32(h + 46) == 0 && U32(h + 50) == 0;
    if (!ok) return false;
    const uint32_t bpp = bits / 8;
    // The pixel data must really be there, row padding included, and the decoded picture must fit.
    if (!FitsCaps(uint32_t(w), uint32_t(hgt), bpp)) return false;
    if (Stride(uint32_t(w), bpp) * uint32_t(hgt) + kHeader > size) return false;
    width = uint32_t(w);
    height = uint32_t(hgt);
    bytesPerPixel = bpp;
    return true;
}

bool CFileBlockImgBmp::Load(const char* path) {
    // Free here is the image override, so the dimensions of any earlier picture are cleared as
    // well.
    Free();
    if (!CFileBlock::Load(path)) return false;
    if (Validate()) return true;
    Free();
    return false;
}

bool CFileBlockImgBmp::LoadFromMemory(const void* bytes, size_t n) {
    Free();
    if (!CFileBlock::LoadFromMemory(bytes, n)) return false;
    if (Validate()) return true;
    Free();
    return false;
}

bool CFileBlockImgBmp::GetPixels(void* buffer, uint32_t length) {
    if (!data || !buffer || (bytesPerPixel != 3 && bytesPerPixel != 4) || !width || !height) return false;
    const uint64_t rowBytes = uint64_t(width) * bytesPerPixel;
    // length may stop inside a row; the loop then copies only part of the last row.
    if (length > size - kHeader || length > rowBytes * height) return false;
    const uint64_t stride = Stride(width, bytesPerPixel);
    auto* out = static_cast<uint8_t*>(buffer);
    uint64_t left = length;
    for (uint64_t row = 0; left; ++row) {
        // Rows start at stride intervals, so the padding bytes are skipped.
        const uint8_t* src = data.get() + kHeader + row * stride;
        const uint64_t take = left < rowBytes ? left : rowBytes;
        for (uint64_t i = 0; i < take; ++i) {
            const uint64_t px = i / bytesPerPixel, ch = i % bytesPerPixel;
            // B, G, R (, A) in the file; R, G, B (, A) out.
            const uint64_t from = ch < 3 ? px * bytesPerPixel + 2 - ch : px * bytesPerPixel + ch;
            out[i] = src[from];
        }
        out += take;
        left -= take;
    }
    return true;
}

bool CFileBlockImgBmp::SetPixels(const void* pixels, uint32_t length) {
    // Read before Alloc, whose Free clears width, height and bytesPerPixel; they are written back
    // just after it.
    const uint32_t bpp = bytesPerPixel, w = width, h = height;
    if (!pixels || (bpp != 3 && bpp != 4) || !FitsCaps(w, h, bpp)) return false;
    const uint64_t rowBytes = uint64_t(w) * bpp, stride = Stride(w, bpp);
    if (length < rowBytes * h) return false;
    const uint64_t total = kHeader + stride * h;
    // FitsCaps keeps the total well under kMaxSize, so the cast loses nothing.
    if (!Alloc(static_cast<uint32_t>(total))) return false;
    width = w;
    height = h;
    bytesPerPixel = bpp;
    uint8_t* p = data.get();
    // Zeroes the row padding and the header fields that are not set below.
    std::memset(p, 0, size);
    Put16(p, 0x4D42);
    Put32(p + 2, size);
    Put32(p + 10, kHeader);
    Put32(p + 14, 40);
    Put32(p + 18, w);
    Put32(p + 22, h);
    Put16(p + 26, 1);
    Put16(p + 28, bpp * 8);
    Put32(p + 34, static_cast<uint32_t>(stride * h));
    Put32(p + 38, 2835); // 72 dpi
    Put32(p + 42, 2835);
    const auto* src = static_cast<const uint8_t*>(pixels);
    for (uint64_t row = 0; row < h; ++row) {
        uint8_t* dst = p + kHeader + row * stride;
        const uint8_t* s = src + row * rowBytes;
        // Red and blue trade places on the way into the file.
        for (uint64_t x = 0; x < w; ++x, dst += bpp, s += bpp) {
            dst[0] = s[2];
            dst[1] = s[1];
            dst[2] = s[0];
            if (bpp == 4) dst[3] = s[3];
        }
    }
    return true;
}
