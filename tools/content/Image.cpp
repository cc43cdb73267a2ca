/*
 * Turns float images into 8-bit samples and encodes them as PNG through libpng or as RGB JPEG
 * through libjpeg. Both encoders write into memory and return the bytes as a string; errors become
 * exceptions.
 */
#include "Image.h"

#include <png.h>
// jpeglib.h needs FILE and size_t declared first.
#include <cstdio>
#include <cstdlib>
#include <jpeglib.h>

#include <algorithm>
#include <stdexcept>

namespace content {

namespace {

// Values are clamped to [0, 1] and rounded to the nearest step: 0.5 becomes 127.5 + 0.5, so 128.
uint8_t Byte(float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

std::vector<uint8_t> Bytes(const Image& image) {
    std::vector<uint8_t> b(image.px.size());
    for (size_t i = 0; i < b.size(); ++i) b[i] = Byte(image.px[i]);
    return b;
}

// libpng calls this for each piece of output and appends it to the string given as the io pointer.
void PngWrite(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::string*>(png_get_io_ptr(png));
    out->append(reinterpret_cast<const char*>(data), length);
}

void PngFlush(png_structp) {}

} // namespace

void Image::Set(int x, int y, float r, float g, float b, float a) {
    float* p = At(x, y);
    const float v[4] = {r, g, b, a};
    // With two channels the pixel is grey plus alpha, so green and blue are dropped.
    if (channels == 1) {
        p[0] = r;
    } else if (channels == 2) {
        p[0] = r;
        p[1] = a;
    } else {
        for (int c = 0; c < channels; ++c) p[c] = v[c];
    }
}

std::string EncodePng(const Image& image) {
    const std::vector<uint8_t> bytes = Bytes(image);
    std::string out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    // A failed png struct leaves info null, so the single check covers both allocations.
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) throw std::runtime_error("libpng: out of memory");
    // libpng jumps back here on any error; the structs are freed before the exception leaves.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        throw std::runtime_error("libpng: encoding failed");
    }
    png_set_write_fn(png, &out, PngWrite, PngFlush);
    png_set_compression_level(png, 9);
    const int type = image.channels == 1   ? PNG_COLOR_TYPE_GRAY
                     : image.channels == 2 ? PNG_COLOR_TYPE_GRAY_ALPHA
                     : image.channels == 3 ? PNG_COLOR_TYPE_RGB
                                           : PNG_COLOR_TYPE_RGB_ALPHA;
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.w), static_cast<png_uint_32>(image.h), 8, type,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // Rows are packed, so a 64-pixel-wide RGBA image has a stride of 256 bytes.
    const size_t stride = static_cast<size_t>(image.w) * image.channels;
    for (int y = 0; y < image.h; ++y)
        png_write_row(png, const_cast<png_bytep>(&bytes[static_cast<size_t>(y) * stride]));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

std::string EncodeJpeg(const Image& image, int quality) {
    if (image.channels != 3) throw std::runtime_error("JPEG images are RGB");
    const std::vector<uint8_t> bytes = Bytes(image);
    jpeg_compress_struct cinfo;
    jpeg_error_mgr jerr;
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // libjpeg allocates the output buffer; it is copied into the string and then freed.
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = static_cast<JDIMENSION>(image.w);
    cinfo.image_height = static_cast<JDIMENSION>(image.h);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    // These settings come after jpeg_set_defaults, which would otherwise overwrite them.
    cinfo.dct_method = JDCT_ISLOW;
    cinfo.optimize_coding = FALSE;
    cinfo.write_JFIF_header = TRUE;
    jpeg_set_quality(&cinfo, quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    const size_t stride = static_cast<size_t>(image.w) * 3;
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(&bytes[cinfo.next_scanline * stride]);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    std::string out(reinterpret_cast<const char*>(buffer), size);
    jpeg_destroy_compress(&cinfo);
    std::free(buffer);
    return out;
}

} // namespace content
