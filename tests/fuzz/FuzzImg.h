// Shared body of the image fuzz targets: a successful load must describe a consistent picture whose pixels
// can be taken whole; a failed one leaves the block empty.
#pragma once

#include "FuzzCheck.h"
#include "res/FileBlockImg.h"

#include <cstdint>
#include <vector>

template <class Reader> void FuzzImage(const uint8_t* bytes, size_t n, bool allBppUsable) {
    Reader img;
    if (!img.LoadFromMemory(bytes, n)) {
        FUZZ_CHECK(img.size == 0 && !img.data && img.width == 0 && img.height == 0);
        return;
    }
    FUZZ_CHECK(img.width > 0 && img.height > 0 && img.bytesPerPixel > 0);
    const uint64_t pixelBytes = uint64_t(img.width) * img.height * img.bytesPerPixel;
    FUZZ_CHECK(pixelBytes <= CFileBlockImg::kMaxPixelBytes);
    std::vector<uint8_t> pixels(pixelBytes);
    const bool got = img.GetPixels(pixels.data(), static_cast<uint32_t>(pixelBytes));
    if (allBppUsable) FUZZ_CHECK(got);
    // Asking for more than the picture holds is refused.
    std::vector<uint8_t> more(pixelBytes + img.size + 1);
    if (img.GetPixels(more.data(), static_cast<uint32_t>(more.size()))) FUZZ_CHECK(false);
}
