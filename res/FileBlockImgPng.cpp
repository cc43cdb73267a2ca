#include "res/FileBlockImgPng.h"

#include <csetjmp>
#include <cstring>
#include <png.h>

namespace {
struct MemReader {
    const uint8_t* p;
    size_t left;
};

void ReadMem(png_structp png, png_bytep out, size_t n) {
    auto* r = static_cast<MemReader*>(png_get_io_ptr(png));
    if (n > r->left) png_error(png, "read past end");
    std::memcpy(out, r->p, n);
    r->p += n;
    r->left -= n;
}

void WriteVec(png_structp png, png_bytep in, size_t n) {
    auto* v = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    v->insert(v->end(), in, in + n);
}
void FlushNone(png_structp) {}

[[noreturn]] void OnError(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}
void OnWarning(png_structp, png_const_charp) {}

// Every chunk up to IEND must lie inside the bytes: the library allocates a chunk's stated length before
// reading it, so a short file claiming a huge chunk would otherwise cost that much memory.
bool ChunksFit(const uint8_t* bytes, size_t n) {
    size_t pos = 8;
    while (pos + 12 <= n) {
        const uint32_t length =
            uint32_t(bytes[pos]) << 24 | bytes[pos + 1] << 16 | bytes[pos + 2] << 8 | bytes[pos + 3];
        if (length > n - pos - 12) return false;
        if (std::memcmp(bytes + pos + 4, "IEND", 4) == 0) return true;
        pos += 12 + size_t(length);
    }
    return false;
}

uint32_t ChannelsOf(uint32_t colourType) {
    switch (colourType) {
    case PNG_COLOR_TYPE_GRAY_ALPHA:
        return 2;
    case PNG_COLOR_TYPE_RGB:
        return 3;
    case PNG_COLOR_TYPE_RGB_ALPHA:
        return 4;
    default:
        return 1; // grey, palette
    }
}
} // namespace

bool CFileBlockImgPng::DecodeRgba(const uint8_t* bytes, size_t n, std::vector<uint8_t>& rgba, uint32_t& w,
                                  uint32_t& h, uint32_t& colourType) {
    if (!bytes || n < 8 || png_sig_cmp(bytes, 0, 8) != 0 || !ChunksFit(bytes, n)) return false;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, OnError, OnWarning);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    // Only plain data (no objects with destructors) is created between setjmp and a possible longjmp; the
    // row pointers live in a vector sized before setjmp can return twice.
    std::vector<png_bytep> rows;
    MemReader reader{bytes, n};
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
        return false;
    }
    png_set_read_fn(png, &reader, ReadMem);
    png_set_user_limits(png, kMaxSide, kMaxSide);
    png_set_chunk_malloc_max(png, 8u << 20);
    png_read_info(png, info);
    w = png_get_image_width(png, info);
    h = png_get_image_height(png, info);
    colourType = png_get_color_type(png, info);
    if (!FitsCaps(w, h, 4)) png_error(png, "too large");
    // The same raw conversion to 8-bit RGBA for every colour type: no gamma or colour-space handling.
    if (png_get_bit_depth(png, info) == 16) png_set_strip_16(png);
    png_set_expand(png); // palette to RGB, grey below 8 bits to 8, tRNS to alpha
    if (colourType == PNG_COLOR_TYPE_GRAY || colourType == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != size_t(w) * 4) png_error(png, "unexpected row size");
    rgba.resize(size_t(w) * h * 4);
    rows.resize(h);
    for (uint32_t y = 0; y < h; ++y) rows[y] = rgba.data() + size_t(y) * w * 4;
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

bool CFileBlockImgPng::LoadFromMemory(const void* bytes, size_t n) {
    Free();
    std::vector<uint8_t> rgba;
    uint32_t w = 0, h = 0, type = 0;
    if (n > kMaxSize || !DecodeRgba(static_cast<const uint8_t*>(bytes), n, rgba, w, h, type)) return false;
    if (!Alloc(w * h * 4)) return false;
    width = w;
    height = h;
    bytesPerPixel = ChannelsOf(type);
    // Bottom row first; of each RGBA pixel only the first bytesPerPixel bytes are kept.
    uint8_t* out = data.get();
    for (uint32_t y = 0; y < h; ++y) {
        const uint8_t* src = rgba.data() + size_t(h - 1 - y) * w * 4;
        if (bytesPerPixel == 4) {
            std::memcpy(out, src, size_t(w) * 4);
            out += size_t(w) * 4;
        } else {
            for (uint32_t x = 0; x < w; ++x)
                for (uint32_t c = 0; c < bytesPerPixel; ++c) *out++ = src[x * 4 + c];
        }
    }
    return true;
}

bool CFileBlockImgPng::Load(const char* path) {
    Free();
    // The file is read whole into memory and decoded there.
    CFileBlock raw;
    if (!raw.Load(path)) return false;
    return LoadFromMemory(raw.data.get(), raw.size);
}

bool CFileBlockImgPng::GetPixels(void* buffer, uint32_t length) {
    if (!data || !buffer || (bytesPerPixel != 3 && bytesPerPixel != 4) || length > size) return false;
    std::memcpy(buffer, data.get(), length);
    return true;
}

bool CFileBlockImgPng::SetPixels(const void* pixels, uint32_t length) {
    const uint32_t bpp = bytesPerPixel, w = width, h = height;
    if (!pixels || (bpp != 3 && bpp != 4) || !FitsCaps(w, h, bpp) || length < uint64_t(w) * h * bpp)
        return false;
    std::vector<uint8_t> out;
    std::vector<png_bytep> rows(h);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, OnError, OnWarning);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, info ? &info : nullptr);
        return false;
    }
    png_set_write_fn(png, &out, WriteVec, FlushNone);
    png_set_IHDR(png, info, w, h, 8, bpp == 4 ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // The caller's rows are bottom-up; PNG stores the top row first.
    auto* src = static_cast<uint8_t*>(const_cast<void*>(pixels));
    for (uint32_t y = 0; y < h; ++y) rows[y] = src + size_t(h - 1 - y) * w * bpp;
    png_set_rows(png, info, rows.data());
    png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    png_destroy_write_struct(&png, &info);
    if (out.size() > kMaxSize || !Alloc(static_cast<uint32_t>(out.size()))) return false;
    width = w;
    height = h;
    bytesPerPixel = bpp;
    std::memcpy(data.get(), out.data(), out.size());
    return true;
}
