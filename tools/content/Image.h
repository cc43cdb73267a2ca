// Images made in memory and encoded as PNG (libpng) or JPEG (libjpeg-turbo), the same bytes every run.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace content {

// Pixels top row first, channels interleaved (1 grey, 3 RGB or 4 RGBA), values 0..1 while drawing.
struct Image {
    int w = 0, h = 0, channels = 4;
    std::vector<float> px;
    Image() = default;
    Image(int w_, int h_, int ch) : w(w_), h(h_), channels(ch), px(static_cast<size_t>(w_) * h_ * ch, 0.0f) {}
    float* At(int x, int y) { return &px[(static_cast<size_t>(y) * w + x) * channels]; }
    const float* At(int x, int y) const { return &px[(static_cast<size_t>(y) * w + x) * channels]; }
    // Wraps around the edges: tiles stay seamless.
    float* Wrap(int x, int y) { return At(((x % w) + w) % w, ((y % h) + h) % h); }
    void Set(int x, int y, float r, float g, float b, float a = 1.0f);
};

std::string EncodePng(const Image& image);
// RGB images only; accurate integer DCT and fixed tables, so the bytes never vary.
std::string EncodeJpeg(const Image& image, int quality);

} // namespace content
