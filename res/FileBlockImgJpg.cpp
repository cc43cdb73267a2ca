#include "res/FileBlockImgJpg.h"

#include <csetjmp>
#include <cstring>
// jpeglib.h needs size_t and FILE declared first.
#include <jpeglib.h>

namespace {
// The library's default error manager ends the process on a fatal error; this one jumps back to Decode.
struct ErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
};

[[noreturn]] void OnError(j_common_ptr info) {
    std::longjmp(reinterpret_cast<ErrorManager*>(info->err)->jump, 1);
}
// Warnings (corrupt data the decoder can step over) are not printed.
void OnMessage(j_common_ptr) {}

// Progressive files can carry a flood of tiny scans; more than this many is treated as an error.
constexpr int kMaxScans = 1000;
struct Progress {
    jpeg_progress_mgr pub;
    j_decompress_ptr cinfo;
};
void OnProgress(j_common_ptr info) {
    auto* d = reinterpret_cast<j_decompress_ptr>(info);
    if (d->is_decompressor && d->input_scan_number > kMaxScans) OnError(info);
}
} // namespace

bool CFileBlockImgJpg::Decode(FILE* file, const void* bytes, size_t n) {
    Free();
    jpeg_decompress_struct cinfo;
    ErrorManager err;
    Progress progress;
    // Everything set after setjmp and read after a longjmp lives outside this frame's registers.
    JSAMPARRAY volatile row = nullptr;
    cinfo.err = jpeg_std_error(&err.pub);
    err.pub.error_exit = OnError;
    err.pub.output_message = OnMessage;
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&cinfo);
        Free();
        return false;
    }
    jpeg_create_decompress(&cinfo);
    progress.pub.progress_monitor = OnProgress;
    cinfo.progress = &progress.pub;
    if (file) {
        jpeg_stdio_src(&cinfo, file);
    } else {
        jpeg_mem_src(&cinfo, static_cast<const unsigned char*>(bytes), static_cast<unsigned long>(n));
    }
    if (jpeg_read_header(&cinfo, TRUE) != JPEG_HEADER_OK) OnError(reinterpret_cast<j_common_ptr>(&cinfo));
    // Refuse pictures beyond the caps before the decoder allocates for them.
    if (!FitsCaps(cinfo.image_width, cinfo.image_height, cinfo.num_components))
        OnError(reinterpret_cast<j_common_ptr>(&cinfo));
    jpeg_start_decompress(&cinfo);
    const uint32_t w = cinfo.output_width, h = cinfo.output_height, c = cinfo.output_components;
    if (!FitsCaps(w, h, c)) OnError(reinterpret_cast<j_common_ptr>(&cinfo));
    row = (*cinfo.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&cinfo), JPOOL_IMAGE, w * c, 1);
    if (!Alloc(w * h * c)) OnError(reinterpret_cast<j_common_ptr>(&cinfo));
    bytesPerPixel = c;
    width = w;
    height = h;
    // The top scanline of the picture goes to the last row of the block, so the block is bottom-up.
    while (cinfo.output_scanline < cinfo.output_height) {
        const uint32_t y = cinfo.output_scanline;
        if (jpeg_read_scanlines(&cinfo, row, 1) != 1) OnError(reinterpret_cast<j_common_ptr>(&cinfo));
        std::memcpy(data.get() + uint64_t(h - 1 - y) * w * c, row[0], uint64_t(w) * c);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return true;
}

bool CFileBlockImgJpg::Load(const char* path) {
    Free();
    if (!Open(path, kRead)) return false;
    const bool ok = Decode(handle, nullptr, 0);
    Close();
    return ok;
}

bool CFileBlockImgJpg::LoadFromMemory(const void* bytes, size_t n) {
    if (!bytes || n == 0) {
        Free();
        return false;
    }
    return Decode(nullptr, bytes, n);
}

bool CFileBlockImgJpg::GetPixels(void* buffer, uint32_t length) {
    if (!data || !buffer || bytesPerPixel < 1 || bytesPerPixel > 3 || length > size) return false;
    std::memcpy(buffer, data.get(), length);
    return true;
}

bool CFileBlockImgJpg::SetPixels(const void*, uint32_t) {
    return false;
}
