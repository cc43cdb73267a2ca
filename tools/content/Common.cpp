/*
 * Builds rotation frames from a single direction, turns integer lattice points into repeatable
 * pseudo-random values, smooths them into value noise and octave sums, and formats numbers as
 * text. It also holds the file store, which refuses a path given twice and later writes every
 * stored file under one directory.
 */
#include "Common.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace content {

Frame Translate(V3 t) {
    Frame f;
    f.t = t;
    return f;
}

Frame YawAt(double degrees, V3 t) {
    const double a = degrees * M_PI / 180.0;
    Frame f;
    f.x = {std::cos(a), 0, -std::sin(a)};
    f.z = {std::sin(a), 0, std::cos(a)};
    f.t = t;
    return f;
}

Frame ZAlong(V3 dir, V3 t) {
    Frame f;
    f.z = Normalized(dir);
    // Near ±y, crossing with y would give an almost zero vector, so x is taken as the helper
    // instead; 0.9 leaves a wide margin.
    const V3 helper = std::fabs(f.z.y) < 0.9 ? V3(0, 1, 0) : V3(1, 0, 0);
    f.x = Normalized(Cross(helper, f.z));
    f.y = Cross(f.z, f.x);
    f.t = t;
    return f;
}

Frame YAlong(V3 dir, V3 t) {
    Frame f;
    f.y = Normalized(dir);
    const V3 helper = std::fabs(f.y.z) < 0.9 ? V3(0, 0, 1) : V3(1, 0, 0);
    // The order of the crosses, x = y × helper and then z = x × y, keeps the frame right-handed
    // with y exactly along dir.
    f.x = Normalized(Cross(f.y, helper));
    f.z = Cross(f.x, f.y);
    f.t = t;
    return f;
}

double Hash3(int x, int y, int z, uint32_t seed) {
    uint32_t h = seed * 0x9E3779B1u;
    h ^= static_cast<uint32_t>(x) * 0x85EBCA77u;
    h = (h << 13) | (h >> 19);
    h ^= static_cast<uint32_t>(y) * 0xC2B2AE3Du;
    h = (h << 17) | (h >> 15);
    h ^= static_cast<uint32_t>(z) * 0x27D4EB2Fu;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    // Only the low 24 bits are kept and mapped linearly: 0 gives -1 and 0xFFFFFF (16777215) gives
    // 16777215 / 8388607.5 - 1 = 1.
    return (h & 0xFFFFFF) / 8388607.5 - 1.0;
}

namespace {
double Smooth(double t) { return t * t * (3 - 2 * t); }
double Lerp(double a, double b, double t) { return a + (b - a) * t; }
} // namespace

double Noise2(double x, double y, uint32_t seed) { return Noise3(x, y, 0.0, seed); }

double Noise3(double x, double y, double z, uint32_t seed) {
    // floor rather than a cast keeps negative inputs on the lower lattice point: x = -0.3 gives ix
    // = -1 and a fraction of 0.7.
    const double fx = std::floor(x), fy = std::floor(y), fz = std::floor(z);
    const int ix = static_cast<int>(fx), iy = static_cast<int>(fy), iz = static_cast<int>(fz);
    const double tx = Smooth(x - fx), ty = Smooth(y - fy), tz = Smooth(z - fz);
    double c[2][2];
    for (int k = 0; k < 2; ++k)
        for (int j = 0; j < 2; ++j)
            c[k][j] = Lerp(Hash3(ix, iy + j, iz + k, seed), Hash3(ix + 1, iy + j, iz + k, seed), tx);
    return Lerp(Lerp(c[0][0], c[0][1], ty), Lerp(c[1][0], c[1][1], ty), tz);
}

double Fbm2(double x, double y, int octaves, uint32_t seed) {
    double sum = 0, amp = 0.5, norm = 0;
    for (int o = 0; o < octaves; ++o) {
        // Each octave shifts the seed by 101, so octaves do not repeat one another. Dividing by
        // the summed amplitudes keeps the result in [-1, 1]. octaves must be at least 1, or norm
        // stays zero.
        sum += amp * Noise2(x, y, seed + static_cast<uint32_t>(o) * 101u);
        norm += amp;
        x *= 2;
        y *= 2;
        amp *= 0.5;
    }
    return sum / norm;
}

std::string Num(double v, int decimals) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    std::string s = buf;
    // Zeros are stripped only after a decimal point, so "100" stays as it is. With 4 decimals, 2.5
    // prints "2.5000" and becomes "2.5", and 3 becomes "3".
    if (s.find('.') != std::string::npos) {
        while (s.back() == '0') s.pop_back();
        if (s.back() == '.') s.pop_back();
    }
    // A tiny negative value such as -0.00001 prints as "-0.0000", which is stripped to "-0" and
    // then replaced here.
    if (s == "-0") s = "0";
    return s;
}

void FileStore::Put(const std::string& path, std::string bytes) {
    if (files.count(path)) throw std::runtime_error("file made twice: " + path);
    files.emplace(path, std::move(bytes));
}

bool FileStore::WriteAll(const std::string& dir) const {
    namespace fs = std::filesystem;
    for (const auto& [path, bytes] : files) {
        const fs::path full = fs::path(dir) / path;
        std::error_code ec;
        // A failure here is not reported directly; it shows up when the stream fails to open
        // below.
        fs::create_directories(full.parent_path(), ec);
        std::ofstream out(full, std::ios::binary | std::ios::trunc);
        if (!out) {
            std::fprintf(stderr, "qvcontent: cannot write %s\n", full.string().c_str());
            return false;
        }
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out) return false;
    }
    return true;
}

} // namespace content
