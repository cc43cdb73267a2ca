// Shared pieces of the content generator: small vector maths, a deterministic random source, number
// formatting that never varies, and the file store every part writes into.
#pragma once

#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace content {

struct V3 {
    double x = 0, y = 0, z = 0;
    V3() = default;
    V3(double x_, double y_, double z_) : x(x_), y(y_), z(z_) {}
    double& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
    double operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }
};
inline V3 operator+(V3 a, V3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline V3 operator-(V3 a, V3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline V3 operator-(V3 a) { return {-a.x, -a.y, -a.z}; }
inline V3 operator*(V3 a, double s) { return {a.x * s, a.y * s, a.z * s}; }
inline V3 operator*(double s, V3 a) { return a * s; }
inline double Dot(V3 a, V3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline V3 Cross(V3 a, V3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
inline double Length(V3 a) { return std::sqrt(Dot(a, a)); }
inline V3 Normalized(V3 a) {
    const double l = Length(a);
    return l > 0 ? a * (1.0 / l) : V3();
}

struct V2 {
    double u = 0, v = 0;
};

// A rotation and translation: columns x, y, z of the rotation and the translation t.
struct Frame {
    V3 x{1, 0, 0}, y{0, 1, 0}, z{0, 0, 1}, t{0, 0, 0};
    V3 Apply(V3 p) const { return x * p.x + y * p.y + z * p.z + t; }
    V3 Rotate(V3 d) const { return x * d.x + y * d.y + z * d.z; }
};
Frame Translate(V3 t);
// Rotation about the world y axis by `degrees`, then moved to t.
Frame YawAt(double degrees, V3 t);
// A frame whose local z axis points along `dir` (normalised), moved to t.
Frame ZAlong(V3 dir, V3 t);
// A frame whose local y axis points along `dir`, moved to t.
Frame YAlong(V3 dir, V3 t);

// Deterministic random numbers (a 64-bit linear congruential generator with an output mix).
class Rng {
  public:
    explicit Rng(uint64_t seed) : s(seed * 6364136223846793005ull + 1442695040888963407ull) {}
    uint32_t Next() {
        s = s * 6364136223846793005ull + 1442695040888963407ull;
        uint64_t z = s;
        z = (z ^ (z >> 33)) * 0xff51afd7ed558ccdull;
        z ^= z >> 29;
        return static_cast<uint32_t>(z >> 16);
    }
    double Uniform() { return Next() / 4294967296.0; }
    double Range(double a, double b) { return a + (b - a) * Uniform(); }
    int Int(int n) { return static_cast<int>(Next() % static_cast<uint32_t>(n)); }

  private:
    uint64_t s;
};

// Value noise on an integer lattice: smooth, in [-1, 1], the same for the same input everywhere.
double Hash3(int x, int y, int z, uint32_t seed);
double Noise2(double x, double y, uint32_t seed);
double Noise3(double x, double y, double z, uint32_t seed);
// Sums of octaves of Noise2, roughly in [-1, 1].
double Fbm2(double x, double y, int octaves, uint32_t seed);

// Numbers as text: fixed decimals with trailing zeros removed and no negative zero.
std::string Num(double v, int decimals = 4);

// Every file the generator makes, by path relative to the output directory.
class FileStore {
  public:
    void Put(const std::string& path, std::string bytes);
    void PutText(const std::string& path, const std::string& text) { Put(path, text); }
    bool Has(const std::string& path) const { return files.count(path) != 0; }
    const std::map<std::string, std::string>& Files() const { return files; }
    // Writes every file under dir, creating directories; false on the first failure.
    bool WriteAll(const std::string& dir) const;

  private:
    std::map<std::string, std::string> files;
};

} // namespace content
