// Every texture of the game: level surfaces, overlays, sprites and the skyboxes, drawn from code.
#include "Content.h"
#include "Image.h"

#include <algorithm>
#include <cmath>

namespace content {

namespace {

struct C3 {
    float r, g, b;
};
C3 Mix(C3 a, C3 b, double t) {
    const float f = static_cast<float>(t);
    return {a.r + (b.r - a.r) * f, a.g + (b.g - a.g) * f, a.b + (b.b - a.b) * f};
}
C3 Scale(C3 a, double s) {
    const float f = static_cast<float>(s);
    return {a.r * f, a.g * f, a.b * f};
}
double Clamp01(double v) { return std::clamp(v, 0.0, 1.0); }
double SmoothStep(double a, double b, double x) {
    const double t = Clamp01((x - a) / (b - a));
    return t * t * (3 - 2 * t);
}

// Value noise whose lattice repeats every `period` cells: tiles stay seamless.
double PNoise(double x, double y, int period, uint32_t seed) {
    const double fx = std::floor(x), fy = std::floor(y);
    const int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
    auto h = [&](int i, int j) { return Hash3(((i % period) + period) % period, ((j % period) + period) % period, 0, seed); };
    auto s = [](double t) { return t * t * (3 - 2 * t); };
    const double tx = s(x - fx), ty = s(y - fy);
    const double a = h(ix, iy) + (h(ix + 1, iy) - h(ix, iy)) * tx;
    const double b = h(ix, iy + 1) + (h(ix + 1, iy + 1) - h(ix, iy + 1)) * tx;
    return a + (b - a) * ty;
}

// Octaves of PNoise over a tile of `size` pixels, starting with `cells` lattice cells per tile.
double PFbm(double x, double y, int size, int cells, int octaves, uint32_t seed) {
    double sum = 0, amp = 0.5, norm = 0;
    for (int o = 0; o < octaves; ++o) {
        const double k = static_cast<double>(cells) / size;
        sum += amp * PNoise(x * k, y * k, cells, seed + static_cast<uint32_t>(o) * 31u);
        norm += amp;
        cells *= 2;
        amp *= 0.5;
    }
    return sum / norm;
}

void Put(Image& im, int x, int y, C3 c, double a = 1.0) { im.Set(x, y, c.r, c.g, c.b, static_cast<float>(a)); }

// Metal panels: `n` x `n` plates per tile with bevelled edges, rivets and a little grime.
Image Panels(int size, int n, C3 base, C3 accent, uint32_t seed) {
    Image im(size, size, 3);
    const int cell = size / n;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const int cx = x % cell, cy = y % cell;
            const int plate = (x / cell) + (y / cell) * n;
            double shade = 0.92 + 0.08 * Hash3(plate, 0, 0, seed);
            shade += 0.06 * PFbm(x, y, size, 4, 3, seed + 7);
            C3 c = Scale(base, shade);
            if (cx == 0 || cy == 0) c = Scale(base, 1.25);               // lit upper-left bevel
            if (cx == cell - 1 || cy == cell - 1) c = Scale(base, 0.55); // shadowed lower-right bevel
            const bool rivet = (cx == 3 || cx == cell - 4) && (cy == 3 || cy == cell - 4);
            if (rivet) c = Scale(base, 1.45);
            // A stripe of accent colour across the lower part of every other plate.
            if (plate % 3 == 1 && cy > cell - 9 && cy < cell - 5 && cx > 2 && cx < cell - 3) c = accent;
            Put(im, x, y, c);
        }
    return im;
}

Image Grating(int size, uint32_t seed) {
    Image im(size, size, 3);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const int gx = x % 8, gy = y % 8;
            const double n = 0.08 * PFbm(x, y, size, 8, 2, seed);
            C3 c{0.10f, 0.11f, 0.12f};
            if (gx <= 1 || gy <= 1) c = {0.42f, 0.44f, 0.46f};
            if (gx == 0 || gy == 0) c = {0.55f, 0.57f, 0.58f};
            if (x % 32 < 2 || y % 32 < 2) c = {0.30f, 0.30f, 0.28f}; // heavy frame
            Put(im, x, y, Scale(c, 1.0 + n));
        }
    return im;
}

Image Concrete(int size, C3 base, uint32_t seed) {
    Image im(size, size, 3);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            double n = 0.18 * PFbm(x, y, size, 4, 4, seed) + 0.06 * Hash3(x, y, 1, seed);
            if (y % (size / 2) == 0) n -= 0.15; // pour lines
            Put(im, x, y, Scale(base, 1.0 + n));
        }
    return im;
}

Image Ceiling(int size, uint32_t seed) {
    Image im(size, size, 3);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const int cx = x % 16, cy = y % 16;
            C3 c{0.20f, 0.22f, 0.26f};
            if (cx == 0 || cy == 0) c = {0.08f, 0.08f, 0.10f};
            if (cx == 15 || cy == 15) c = {0.30f, 0.32f, 0.36f};
            Put(im, x, y, Scale(c, 1.0 + 0.1 * PFbm(x, y, size, 4, 2, seed)));
        }
    return im;
}

// Diagonal stripes of two colours; the period divides the tile so it stays seamless.
Image Stripes(int size, C3 a, C3 b, int period, uint32_t seed) {
    Image im(size, size, 3);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const bool first = ((x + y) % period) < period / 2;
            const double wear = 0.1 * PFbm(x, y, size, 8, 2, seed);
            Put(im, x, y, Scale(first ? a : b, 0.95 + wear));
        }
    return im;
}

Image LightPanel(int size, C3 glow) {
    Image im(size, size, 3);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const int e = std::min(std::min(x, y), std::min(size - 1 - x, size - 1 - y));
            C3 c = glow;
            if (e < 2) c = {0.25f, 0.25f, 0.28f};
            else if (e < 4) c = Scale(glow, 0.8);
            else if ((y / 4) % 2 == 0) c = Scale(glow, 0.93);
            Put(im, x, y, c);
        }
    return im;
}

Image Gate(int size, uint32_t seed) {
    Image im(size, size, 4);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const double n = PFbm(x, y, size, 4, 3, seed);
            const double scan = (y % 4 < 2) ? 1.0 : 0.7;
            const double a = Clamp01((0.45 + 0.35 * n) * scan);
            const C3 c = Mix(C3{0.2f, 0.9f, 1.0f}, C3{0.9f, 1.0f, 1.0f}, Clamp01(0.5 + n));
            Put(im, x, y, c, a);
        }
    return im;
}

Image Crate(int size, C3 wood, uint32_t seed) {
    Image im(size, size, 3);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const int e = std::min(std::min(x, y), std::min(size - 1 - x, size - 1 - y));
            const double grain = 0.12 * PNoise(x * 0.1, y * 0.9, 64, seed);
            C3 c = Scale(wood, 0.9 + grain);
            if ((y % 16) == 0) c = Scale(wood, 0.6); // boards
            const bool brace = std::abs(x - y) < 4 || std::abs(x + y - (size - 1)) < 4;
            if (brace) c = Scale(wood, 1.15 + grain);
            if (e < 6) c = {0.30f, 0.32f, 0.34f}; // metal rim
            if (e < 6 && (e == 0 || e == 5)) c = {0.16f, 0.17f, 0.18f};
            if (e < 6 && (x % 16 == 8) && (y % 16 == 8)) c = {0.6f, 0.6f, 0.6f};
            Put(im, x, y, c);
        }
    return im;
}

Image Rock(int size, uint32_t seed) {
    Image im(size, size, 3);
    const C3 bands[4] = {{0.55f, 0.36f, 0.24f}, {0.66f, 0.46f, 0.30f}, {0.46f, 0.30f, 0.22f}, {0.72f, 0.55f, 0.38f}};
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const double warp = 6.0 * PFbm(x, y, size, 4, 3, seed);
            const double layer = (y + warp) / size * 8.0;
            const int i = static_cast<int>(std::floor(layer));
            const C3 c = Mix(bands[((i % 4) + 4) % 4], bands[(((i + 1) % 4) + 4) % 4], SmoothStep(0.7, 1.0, layer - i));
            const double n = 0.12 * PFbm(x, y, size, 16, 2, seed + 5);
            Put(im, x, y, Scale(c, 1.0 + n));
        }
    return im;
}

Image Sand(int size, uint32_t seed) {
    Image im(size, size, 3);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const double ripple = 0.06 * std::sin((y + 3.0 * PFbm(x, y, size, 4, 2, seed)) * 2 * M_PI / 8.0);
            const double n = 0.08 * Hash3(x, y, 3, seed) + 0.1 * PFbm(x, y, size, 4, 3, seed + 1);
            Put(im, x, y, Scale(C3{0.78f, 0.62f, 0.42f}, 1.0 + ripple + n));
        }
    return im;
}

Image Pad(int size) {
    Image im(size, size, 3);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const int e = std::min(std::min(x, y), std::min(size - 1 - x, size - 1 - y));
            C3 c{0.08f, 0.12f, 0.10f};
            // Chevrons pointing to the top of the image.
            const int cx = std::abs(x - size / 2);
            const int phase = (y + cx) % 16;
            if (phase < 6 && cx < size / 2 - 6) c = {0.3f, 1.0f, 0.45f};
            if (e < 4) c = {0.9f, 0.8f, 0.2f};
            if (e < 4 && ((x + y) / 4) % 2 == 0) c = {0.1f, 0.1f, 0.1f};
            Put(im, x, y, c);
        }
    return im;
}

// A column of light: bright at the bottom and along the middle, fading upward and to the sides.
Image Beam(int size, C3 colour) {
    Image im(size, size, 4);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const double u = (x + 0.5) / size, v = 1.0 - (y + 0.5) / size;
            const double across = 1.0 - std::pow(std::fabs(u - 0.5) * 2, 2);
            const double band = (y % 8 < 3) ? 1.0 : 0.65;
            Put(im, x, y, colour, Clamp01((0.15 + 0.5 * (1 - v)) * across * band + 0.08));
        }
    return im;
}

// Dressed stone: `rows` courses of `across` blocks per tile, every other course shifted by half a
// block when `staggered`, each block its own shade, in joints of their own colour, chipped here and
// there, and a lit top edge.
Image Blocks(int size, int rows, int across, bool staggered, C3 stone, C3 joint, uint32_t seed) {
    Image im(size, size, 3);
    const int h = size / rows, w = size / across;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const int row = y / h, sx = (x + (staggered ? (row % 2) * w / 2 : 0)) % size;
            const int block = sx / w, bx = sx % w, by = y % h;
            const double n = PFbm(x, y, size, 8, 3, seed);
            C3 c = Scale(stone, 0.85 + 0.25 * Hash3(block, row, 0, seed) + 0.12 * n);
            const int e = std::min(std::min(bx, by), std::min(w - 1 - bx, h - 1 - by));
            if (e < 2 + static_cast<int>(1.5 + 1.5 * n)) c = Scale(joint, 0.9 + 0.2 * n);
            else if (by == 2) c = Scale(c, 1.15);
            Put(im, x, y, c);
        }
    return im;
}

// Glowing coals: dark crust broken by red, orange and yellow-hot cracks.
Image Embers(int size, uint32_t seed) {
    Image im(size, size, 3);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const double heat = 0.5 + 0.5 * PFbm(x, y, size, 8, 4, seed);
            C3 c = Mix(C3{0.12f, 0.04f, 0.03f}, C3{0.8f, 0.15f, 0.05f}, SmoothStep(0.35, 0.55, heat));
            c = Mix(c, C3{1.0f, 0.55f, 0.1f}, SmoothStep(0.55, 0.7, heat));
            c = Mix(c, C3{1.0f, 0.95f, 0.6f}, SmoothStep(0.72, 0.85, heat));
            Put(im, x, y, c);
        }
    return im;
}

Image Fan(int size) {
    Image im(size, size, 3);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            C3 c{0.55f, 0.57f, 0.6f};
            if ((x / 8) % 2 == 0) c = {0.45f, 0.47f, 0.5f};
            if (y < 4 || y >= size - 4) c = {0.9f, 0.75f, 0.1f};
            Put(im, x, y, c);
        }
    return im;
}

Image Crystal(int size, uint32_t seed) {
    Image im(size, size, 3);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const bool stripe = ((x + y) % 16) < 8;
            const double n = 0.15 * PFbm(x, y, size, 4, 3, seed);
            const C3 c = stripe ? C3{0.95f, 0.15f, 0.12f} : C3{0.35f, 0.02f, 0.05f};
            Put(im, x, y, Scale(c, 1.0 + n));
        }
    return im;
}

// An opaque tile whose every pixel is the colour `pixel` gives it.
template <typename F> Image Paint(int size, F pixel) {
    Image im(size, size, 3);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) Put(im, x, y, pixel(x, y));
    return im;
}

// Molten rock: a thin crust of dark red plates floating on glowing slag, white-hot along the widest
// cracks.
Image Molten(int size, uint32_t seed) {
    return Paint(size, [&](int x, int y) {
        const double n = PFbm(x, y, size, 4, 4, seed);
        const double crack = 1 - SmoothStep(0.02, 0.16, std::fabs(n - 0.5));
        const double crust = 0.8 + 0.4 * PFbm(x, y, size, 16, 2, seed + 3);
        const C3 c = Mix(Scale(C3{0.55f, 0.16f, 0.06f}, crust), C3{1.0f, 0.5f, 0.08f}, crack);
        return Mix(c, C3{1.0f, 0.92f, 0.6f}, SmoothStep(0.7, 1.0, crack));
    });
}

// Hewn rock: chisel-cut facets of differing shades, each lit from above, split by dark cracks and
// flecked with ore, so that a wall reads as a wall even close up in the dust.
Image MineRock(int size, uint32_t seed) {
    constexpr int kCells = 5;
    const double cell = static_cast<double>(size) / kCells;
    const auto wrap = [](int i) { return ((i % kCells) + kCells) % kCells; };
    return Paint(size, [&](int x, int y) {
        const double warp = 3.0 * PFbm(x, y, size, 8, 2, seed);
        const double px = x + warp, py = y - warp;
        const int cx = static_cast<int>(std::floor(px / cell)), cy = static_cast<int>(std::floor(py / cell));
        double d1 = 1e9, d2 = 1e9, oy = 0;
        int facet = 0;
        for (int j = -1; j <= 1; ++j)
            for (int i = -1; i <= 1; ++i) {
                const int wx = wrap(cx + i), wy = wrap(cy + j);
                const double qx = (cx + i + 0.15 + 0.7 * Hash3(wx, wy, 1, seed)) * cell;
                const double qy = (cy + j + 0.15 + 0.7 * Hash3(wx, wy, 2, seed)) * cell;
                const double d = std::hypot(px - qx, py - qy);
                if (d < d1) {
                    d2 = d1;
                    d1 = d;
                    facet = wy * kCells + wx;
                    oy = (py - qy) / cell;
                } else if (d < d2) {
                    d2 = d;
                }
            }
        const double shade = 0.8 + 0.35 * Hash3(facet, 0, 3, seed) + 0.15 * PFbm(x, y, size, 16, 3, seed + 7) - 0.3 * oy;
        C3 c = Scale(C3{0.42f, 0.37f, 0.31f}, shade);
        const double crack = d2 - d1;
        if (crack < 3) c = Mix(C3{0.08f, 0.07f, 0.06f}, c, 0.6 * crack / 3);
        const double fleck = Hash3(x, y, 9, seed);
        return fleck > 0.98 ? Mix(c, C3{0.95f, 0.7f, 0.35f}, (fleck - 0.98) / 0.02) : c;
    });
}

// Reactor rods: upright glowing tubes between dark collars; brightest along each tube's middle.
Image Rods(int size, C3 glow) {
    const int tube = size / 4;
    return Paint(size, [&](int x, int y) {
        const double core = std::pow(std::sin(M_PI * (x % tube + 0.5) / tube), 1.5);
        const C3 c = Mix(Scale(glow, 0.35), C3{0.95f, 1.0f, 0.9f}, 0.6 * core * core);
        return y % (size / 2) < 4 ? C3{0.22f, 0.24f, 0.25f} : Mix(C3{0.05f, 0.06f, 0.06f}, c, SmoothStep(0.0, 0.2, core));
    });
}

Image CockpitSkin(int size, uint32_t seed) {
    Image im = Panels(size, 2, C3{0.33f, 0.35f, 0.38f}, C3{0.6f, 0.45f, 0.15f}, seed);
    return im;
}

// A round glow: colour at full strength in the middle, alpha falling off with the distance.
Image Glow(int size, C3 inner, C3 outer, double power) {
    Image im(size, size, 4);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const double dx = (x + 0.5) / size * 2 - 1, dy = (y + 0.5) / size * 2 - 1;
            const double r = std::sqrt(dx * dx + dy * dy);
            const double a = std::pow(Clamp01(1 - r), power);
            Put(im, x, y, Mix(outer, inner, a), a);
        }
    return im;
}

Image Smoke(int size, uint32_t seed) {
    Image im(size, size, 4);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const double dx = (x + 0.5) / size * 2 - 1, dy = (y + 0.5) / size * 2 - 1;
            const double r = std::sqrt(dx * dx + dy * dy);
            const double n = PFbm(x, y, size, 4, 3, seed);
            const double a = Clamp01((1 - r) * 1.4 + 0.5 * n - 0.2);
            Put(im, x, y, Scale(C3{0.85f, 0.85f, 0.82f}, 0.8 + 0.25 * n), a * 0.85);
        }
    return im;
}

// Drawn additively: black where nothing should show.
Image Crosshair(int size) {
    Image im(size, size, 4);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const double dx = x + 0.5 - size / 2.0, dy = y + 0.5 - size / 2.0;
            const double r = std::sqrt(dx * dx + dy * dy);
            double v = 0;
            if (std::fabs(r - size * 0.34) < 1.2) v = 1;                                    // ring
            if ((std::fabs(dx) < 1 && std::fabs(dy) > size * 0.12 && std::fabs(dy) < size * 0.46) ||
                (std::fabs(dy) < 1 && std::fabs(dx) > size * 0.12 && std::fabs(dx) < size * 0.46))
                v = 1;                                                                       // ticks
            if (r < 1.5) v = 1;                                                              // centre dot
            Put(im, x, y, Scale(C3{0.4f, 1.0f, 0.6f}, v), v);
        }
    return im;
}

Image TargetFrame(int size) {
    Image im(size, size, 4);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const int ex = std::min(x, size - 1 - x), ey = std::min(y, size - 1 - y);
            const bool corner = (ex < 2 && ey < size / 3) || (ey < 2 && ex < size / 3);
            Put(im, x, y, C3{1.0f, 0.3f, 0.2f}, corner ? 1.0 : 0.0);
        }
    return im;
}

Image Dot(int size) {
    Image im(size, size, 4);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const double dx = x + 0.5 - size / 2.0, dy = y + 0.5 - size / 2.0;
            Put(im, x, y, C3{1, 1, 1}, std::sqrt(dx * dx + dy * dy) < size * 0.36 ? 1.0 : 0.0);
        }
    return im;
}

Image Solid(int size, C3 c, double a) {
    Image im(size, size, 4);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) Put(im, x, y, c, a);
    return im;
}

// The tile around the scene: dark slate with a fine diagonal weave.
Image Background(int size) {
    Image im(size, size, 3);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            C3 c{0.07f, 0.08f, 0.10f};
            if ((x + y) % 8 == 0) c = {0.10f, 0.11f, 0.14f};
            if ((x - y + size) % 16 == 0) c = {0.05f, 0.05f, 0.07f};
            Put(im, x, y, c);
        }
    return im;
}

// Full-screen frame: clear in the middle, a soft darkening rounded frame toward the edges. White
// in colour so that the damage tint shows; drawn in grey over the menu.
Image Passepartout(int w, int h) {
    Image im(w, h, 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const double u = std::fabs((x + 0.5) / w * 2 - 1), v = std::fabs((y + 0.5) / h * 2 - 1);
            // Rounded-rectangle distance, corners rounder than the sides.
            const double d = std::pow(std::pow(u, 6) + std::pow(v, 6), 1.0 / 6.0);
            const double a = SmoothStep(0.72, 1.02, d) * 0.9;
            const double shade = 1.0 - 0.35 * SmoothStep(0.85, 1.05, d);
            Put(im, x, y, Scale(C3{1, 1, 1}, shade), a);
        }
    return im;
}

// Sky colour in a direction, for one face of a cube map.
using SkyFn = C3 (*)(V3 d);

C3 SkyNight(V3 d) {
    const double up = d.y;
    C3 c = Mix(C3{0.10f, 0.12f, 0.16f}, C3{0.02f, 0.03f, 0.08f}, SmoothStep(-0.05, 0.7, up));
    // A faint band of light across the sky, with stars.
    const double band = std::exp(-std::pow((d.x * 0.6 + d.y * 0.8 - 0.3) * 3.0, 2));
    const double neb = 0.5 + 0.5 * Noise3(d.x * 4, d.y * 4, d.z * 4, 71);
    c = Mix(c, C3{0.22f, 0.12f, 0.30f}, band * neb * 0.6 * SmoothStep(0.0, 0.3, up));
    const int sx = static_cast<int>(std::floor(d.x * 90)), sy = static_cast<int>(std::floor(d.y * 90)),
              sz = static_cast<int>(std::floor(d.z * 90));
    const double star = Hash3(sx, sy, sz, 5);
    if (star > 0.985 && up > 0.05) c = Mix(c, C3{1.0f, 0.95f, 0.85f}, (star - 0.985) / 0.015);
    return c;
}

C3 SkyDusk(V3 d) {
    const double up = d.y;
    const C3 horizon{0.62f, 0.42f, 0.30f}; // the canyon's fog colour
    C3 c = Mix(horizon, C3{0.30f, 0.32f, 0.55f}, SmoothStep(0.0, 0.55, up));
    c = Mix(c, C3{0.12f, 0.14f, 0.32f}, SmoothStep(0.5, 1.0, up));
    if (up < 0) c = Mix(horizon, C3{0.35f, 0.22f, 0.16f}, SmoothStep(0.0, -0.4, up));
    // Sun low in the west (-x), a warm glow around it.
    const V3 sun = Normalized(V3(-0.8, 0.18, -0.45));
    const double s = std::max(0.0, Dot(d, sun));
    c = Mix(c, C3{1.0f, 0.78f, 0.45f}, std::pow(s, 24) * 0.9);
    if (s > 0.995) c = C3{1.0f, 0.95f, 0.8f};
    // Streaks of cloud.
    if (up > 0.02) {
        const V3 p = d * (1.0 / (up + 0.15));
        const double cl = Noise3(p.x * 1.2, 0, p.z * 3.0, 33) * 0.7 + Noise3(p.x * 3, 0, p.z * 7, 34) * 0.3;
        const double cover = SmoothStep(0.15, 0.55, cl) * SmoothStep(0.02, 0.25, up);
        c = Mix(c, Mix(C3{0.85f, 0.55f, 0.45f}, C3{0.45f, 0.35f, 0.45f}, SmoothStep(0.1, 0.8, up)), cover * 0.7);
    }
    return c;
}

// The sky over the mine: smoke lit from below by the furnaces, an ember glow low in the south, ash
// drifting across a dark top.
C3 SkyMine(V3 d) {
    const double up = d.y;
    C3 c = Mix(C3{0.36f, 0.16f, 0.08f}, C3{0.08f, 0.05f, 0.05f}, SmoothStep(-0.1, 0.6, up));
    const double glow = std::pow(std::max(0.0, Dot(d, Normalized(V3(0.2, 0.05, 1)))), 6);
    c = Mix(c, C3{0.95f, 0.45f, 0.12f}, glow * 0.7);
    const V3 p = d * (1.0 / (std::fabs(up) + 0.3));
    const double smoke = Noise3(p.x * 2.0, p.y * 2.0, p.z * 2.0, 61) * 0.6 + Noise3(p.x * 5, p.y * 5, p.z * 5, 62) * 0.4;
    c = Mix(c, C3{0.18f, 0.14f, 0.13f}, SmoothStep(0.0, 0.6, smoke) * 0.6);
    const int sx = static_cast<int>(std::floor(d.x * 70)), sy = static_cast<int>(std::floor(d.y * 70)),
              sz = static_cast<int>(std::floor(d.z * 70));
    const double ember = Hash3(sx, sy, sz, 63);
    if (ember > 0.992) c = Mix(c, C3{1.0f, 0.6f, 0.2f}, (ember - 0.992) / 0.008);
    return c;
}

// Space around the station: black with stars and a faint violet haze, a small white sun, and high
// in the sky a large blue planet lit from the sun's side, with cloud bands and a thin rim of air.
// Toward the horizon the sky fades to the station's fog colour: the sky is drawn over whatever lies
// beyond its cube, and there the far end of a long room is seen fogged, not starry.
C3 SkyStation(V3 d) {
    C3 c{0.01f, 0.012f, 0.03f};
    const double haze = SmoothStep(0.2, 0.9, 0.5 + 0.5 * Noise3(d.x * 2.5, d.y * 2.5, d.z * 2.5, 91));
    c = Mix(c, C3{0.12f, 0.06f, 0.2f}, haze * 0.5);
    const int sx = static_cast<int>(std::floor(d.x * 110)), sy = static_cast<int>(std::floor(d.y * 110)),
              sz = static_cast<int>(std::floor(d.z * 110));
    const double star = Hash3(sx, sy, sz, 9);
    if (star > 0.98) c = Mix(c, C3{0.95f, 0.95f, 1.0f}, (star - 0.98) / 0.02);
    c = Mix(C3{0.04f, 0.05f, 0.09f}, c, SmoothStep(0.12, 0.35, std::fabs(d.y)));
    const V3 sun = Normalized(V3(0.7, 0.35, 0.6));
    const double s = std::max(0.0, Dot(d, sun));
    c = Mix(c, C3{1.0f, 0.95f, 0.85f}, std::pow(s, 200) * 0.7);
    if (s > 0.999) c = C3{1.0f, 1.0f, 0.96f};
    const V3 centre = Normalized(V3(-0.35, 0.8, -0.5));
    const double radius = 0.55; // sine of the planet's angular radius, about 33 degrees
    const double along = Dot(d, centre);
    if (along <= 0) return c;
    const V3 off = d - centre * along;
    const double r = Length(off) / radius;
    if (r >= 1) return Mix(c, C3{0.35f, 0.6f, 1.0f}, std::exp(-(r - 1) * 25) * 0.6); // the air's glow
    const V3 n = off * (1 / radius) - centre * std::sqrt(1 - r * r); // the surface facing the eye
    const double lit = SmoothStep(-0.1, 0.6, Dot(n, sun));
    const double lat = Dot(n, Normalized(V3(0.3, 0.2, 1.0)));
    const double bands = 0.5 + 0.5 * std::sin(lat * 14 + 2.5 * Noise3(n.x * 3, n.y * 3, n.z * 3, 92));
    C3 ground = Mix(C3{0.05f, 0.18f, 0.45f}, C3{0.1f, 0.4f, 0.55f}, bands);
    const double cloud = SmoothStep(0.1, 0.6, Noise3(n.x * 5, n.y * 9, n.z * 5, 93));
    ground = Mix(ground, C3{0.9f, 0.93f, 0.95f}, cloud * 0.8);
    ground = Mix(ground, C3{0.5f, 0.75f, 1.0f}, SmoothStep(0.75, 1.0, r) * 0.6); // thicker air at the rim
    return Mix(C3{0.01f, 0.015f, 0.04f}, ground, lit);
}

// A storm over the arena: heavy clouds lit red from below at the horizon, a flash inside them to the
// north-west, and a pale moon breaking through high in the east.
C3 SkyStorm(V3 d) {
    const double up = d.y;
    const C3 horizon{0.30f, 0.15f, 0.13f}; // the arena's fog colour
    C3 c = Mix(horizon, C3{0.15f, 0.09f, 0.16f}, SmoothStep(0.0, 0.45, up));
    c = Mix(c, C3{0.04f, 0.04f, 0.09f}, SmoothStep(0.4, 1.0, up));
    if (up < 0) c = Mix(horizon, C3{0.12f, 0.06f, 0.06f}, SmoothStep(0.0, -0.4, up));
    const V3 moon = Normalized(V3(0.75, 0.5, 0.2));
    const double m = std::max(0.0, Dot(d, moon));
    c = Mix(c, C3{0.7f, 0.75f, 0.9f}, std::pow(m, 40) * 0.6);
    if (m > 0.994) c = Mix(C3{0.9f, 0.92f, 0.98f}, C3{0.6f, 0.62f, 0.72f}, Clamp01(0.5 + Noise3(d.x * 60, d.y * 60, d.z * 60, 64)));
    if (up > -0.05) {
        const V3 p = d * (1.0 / (up + 0.25));
        const double cl = Noise3(p.x * 1.5, p.z * 1.5, 0, 61) * 0.6 + Noise3(p.x * 4, p.z * 4, 1, 62) * 0.3 +
                          Noise3(p.x * 9, p.z * 9, 2, 63) * 0.1;
        const double cover = SmoothStep(-0.15, 0.3, cl) * (1 - 0.6 * std::pow(m, 200));
        const double flash = std::pow(std::max(0.0, Dot(d, Normalized(V3(-0.6, 0.35, -0.7)))), 30);
        C3 cloud = Mix(C3{0.55f, 0.22f, 0.14f}, C3{0.13f, 0.1f, 0.16f}, SmoothStep(0.0, 0.5, up));
        cloud = Mix(cloud, C3{0.65f, 0.68f, 0.8f}, std::pow(m, 8) * 0.5 * SmoothStep(0.0, 0.3, cl));
        cloud = Mix(cloud, C3{0.85f, 0.75f, 1.0f}, flash * SmoothStep(0.0, 0.4, cl));
        c = Mix(c, cloud, cover * 0.9);
    }
    return c;
}

// The six faces of a skybox, each mapped as the game's skybox draws it.
void Skybox(FileStore& fs, const std::string& name, SkyFn sky, int size) {
    struct Face {
        const char* suffix;
        V3 (*dir)(double a, double b);
    };
    const Face faces[6] = {
        {"_back", [](double a, double b) { return V3(a, b, -1); }},
        {"_front", [](double a, double b) { return V3(-a, b, 1); }},
        {"_bottom", [](double a, double b) { return V3(-a, -1, b); }},
        {"_top", [](double a, double b) { return V3(-a, 1, -b); }},
        {"_right", [](double a, double b) { return V3(-1, b, -a); }},
        {"_left", [](double a, double b) { return V3(1, b, a); }},
    };
    for (const Face& f : faces) {
        Image im(size, size, 3);
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                const double a = (x + 0.5) / size * 2 - 1;
                const double b = (1.0 - (y + 0.5) / size) * 2 - 1; // the first image row is the top
                const C3 c = sky(Normalized(f.dir(a, b)));
                Put(im, x, y, c);
            }
        fs.Put("tex/" + name + "/" + name + f.suffix + ".jpg", EncodeJpeg(im, 92));
    }
}

// Skins of enemies and items: hull plates in the left half, a glowing surface in the right half
// (models put their pieces into either half, see Solids.h). The glow is brightest along its middle
// and runs in soft bands, so it reads the same whichever way a piece maps it.
Image SkinTexture(int size, C3 hull, C3 seam, C3 glow, uint32_t seed) {
    Image im(size, size, 3);
    const int half = size / 2, cell = size / 4;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            C3 c;
            if (x < half) {
                const int cx = x % cell, cy = y % cell, plate = x / cell + (y / cell) * 2;
                double shade = 1.25 + 0.15 * Hash3(plate, 1, 0, seed) + 0.12 * PFbm(x, y, size, 4, 3, seed + 3);
                c = Scale(hull, shade);
                if (cx == 0 || cy == 0) c = Scale(hull, 1.6);
                if (cx == cell - 1 || cy == cell - 1) c = Scale(hull, 0.6);
                if (cy == cell / 2 && cx > 2 && cx < cell - 3 && plate % 2 == 0) c = seam; // a lit seam
            } else {
                const double u = (x - half + 0.5) / half;
                const double core = std::pow(std::sin(M_PI * u), 2.0);
                const double band = 0.8 + 0.2 * std::sin(2 * M_PI * y * 4.0 / size);
                c = Mix(Scale(glow, 0.55), C3{1.0f, 1.0f, 0.95f}, 0.55 * core * band);
            }
            Put(im, x, y, c);
        }
    return im;
}

// The explosion's particles: a ragged fire ball, white-hot inside, orange and then smoky red at the rim.
Image Fireball(int size, uint32_t seed) {
    Image im(size, size, 4);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const double dx = (x + 0.5) / size * 2 - 1, dy = (y + 0.5) / size * 2 - 1;
            const double r = std::sqrt(dx * dx + dy * dy);
            const double n = PFbm(x, y, size, 4, 4, seed);
            const double heat = Clamp01(1 - r * 1.25 + 0.35 * n);
            C3 c = Mix(C3{0.55f, 0.1f, 0.04f}, C3{1.0f, 0.55f, 0.1f}, SmoothStep(0.0, 0.5, heat));
            c = Mix(c, C3{1.0f, 0.97f, 0.8f}, SmoothStep(0.55, 0.95, heat));
            Put(im, x, y, c, Clamp01(heat * 1.6) * SmoothStep(1.0, 0.75, r));
        }
    return im;
}

// The explosion's billboard: a bright shock ring with a faint glow inside.
Image ShockRing(int size) {
    Image im(size, size, 4);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const double dx = (x + 0.5) / size * 2 - 1, dy = (y + 0.5) / size * 2 - 1;
            const double r = std::sqrt(dx * dx + dy * dy);
            const double ring = std::exp(-std::pow((r - 0.78) / 0.09, 2));
            const double inside = 0.25 * Clamp01(1 - r / 0.78);
            const double a = Clamp01(ring + inside) * (r < 1 ? 1 : 0);
            Put(im, x, y, Mix(C3{1.0f, 0.6f, 0.2f}, C3{1.0f, 1.0f, 0.9f}, ring), a);
        }
    return im;
}

void Png(FileStore& fs, const std::string& name, const Image& im) { fs.Put("tex/" + name, EncodePng(im)); }

} // namespace

void MakeTextures(FileStore& fs) {
    // Level surfaces.
    Png(fs, "panel_00a.png", Panels(64, 2, C3{0.52f, 0.56f, 0.62f}, C3{0.85f, 0.65f, 0.15f}, 11));
    Png(fs, "panel_warm_00a.png", Panels(64, 2, C3{0.62f, 0.46f, 0.36f}, C3{0.2f, 0.5f, 0.6f}, 12));
    Png(fs, "grating_00a.png", Grating(64, 13));
    Png(fs, "concrete_00a.png", Concrete(64, C3{0.55f, 0.55f, 0.53f}, 14));
    Png(fs, "ceiling_00a.png", Ceiling(64, 15));
    Png(fs, "hazard_00a.png", Stripes(64, C3{0.95f, 0.75f, 0.1f}, C3{0.12f, 0.12f, 0.12f}, 32, 16));
    Png(fs, "hazard_red_00a.png", Stripes(64, C3{0.95f, 0.15f, 0.1f}, C3{0.15f, 0.05f, 0.05f}, 32, 17));
    Png(fs, "light_00a.png", LightPanel(32, C3{1.0f, 0.95f, 0.8f}));
    Png(fs, "gate_frame_00a.png", Panels(32, 1, C3{0.25f, 0.3f, 0.36f}, C3{0.3f, 0.95f, 1.0f}, 27));
    Png(fs, "gate_00a.png", Gate(64, 18));
    Png(fs, "crate_00a.png", Crate(64, C3{0.62f, 0.42f, 0.22f}, 19));
    Png(fs, "crate_blue_00a.png", Crate(64, C3{0.25f, 0.4f, 0.6f}, 20));
    Png(fs, "rock_00a.png", Rock(128, 21));
    Png(fs, "sand_00a.png", Sand(64, 22));
    Png(fs, "pad_00a.png", Pad(64));
    Png(fs, "beam_00a.png", Beam(32, C3{0.4f, 1.0f, 0.5f}));
    Png(fs, "fan_00a.png", Fan(64));
    Png(fs, "crystal_00a.png", Crystal(64, 23));
    Png(fs, "molten_00a.png", Molten(64, 28));
    Png(fs, "minerock_00a.png", MineRock(128, 29));
    Png(fs, "rods_00a.png", Rods(64, C3{0.3f, 1.0f, 0.45f}));
    Png(fs, "core_00a.png", Rods(64, C3{0.3f, 0.85f, 1.0f}));
    Png(fs, "cockpit_00a.png", CockpitSkin(64, 24));
    Png(fs, "stone_00a.png", Blocks(64, 4, 2, true, C3{0.42f, 0.36f, 0.33f}, C3{0.15f, 0.13f, 0.12f}, 28));
    Png(fs, "flagstone_00a.png", Blocks(64, 2, 2, false, C3{0.45f, 0.42f, 0.4f}, C3{0.62f, 0.5f, 0.36f}, 29));
    Png(fs, "bronze_00a.png", Panels(64, 2, C3{0.55f, 0.38f, 0.2f}, C3{0.95f, 0.4f, 0.1f}, 30));
    Png(fs, "ember_00a.png", Embers(64, 31));
    // Shots: drawn unlit, so their colour comes from these.
    Png(fs, "shot_lazer_00a.png", Glow(16, C3{1.0f, 0.9f, 0.6f}, C3{1.0f, 0.25f, 0.1f}, 0.6));
    Png(fs, "shot_beamer_00a.png", Glow(16, C3{0.9f, 1.0f, 1.0f}, C3{0.2f, 0.7f, 1.0f}, 0.5));
    Png(fs, "shot_rocket_00a.png", Panels(16, 1, C3{0.75f, 0.75f, 0.72f}, C3{0.9f, 0.2f, 0.1f}, 25));
    // Overlays and sprites.
    Png(fs, "bg_00a.png", Background(16));
    Png(fs, "passepartout_00a.png", Passepartout(256, 128));
    Png(fs, "crosshair_focus_00a.png", Crosshair(32));
    Png(fs, "target_frame_00a.png", TargetFrame(32));
    Png(fs, "dot_00a.png", Dot(16));
    Png(fs, "blank_white_00a.png", Solid(8, C3{1, 1, 1}, 1.0));
    Png(fs, "flash_yellow_00a.png", Glow(32, C3{1.0f, 1.0f, 0.7f}, C3{1.0f, 0.7f, 0.1f}, 1.6));
    Png(fs, "shot_rocket_trail_00a.png", Smoke(32, 26));
    // Enemies and items (hull left, glow right), and the enemies' explosion.
    Png(fs, "enemy_mine_00a.png", SkinTexture(64, C3{0.42f, 0.16f, 0.14f}, C3{1.0f, 0.5f, 0.1f}, C3{1.0f, 0.35f, 0.1f}, 40));
    Png(fs, "enemy_gunship_00a.png", SkinTexture(64, C3{0.4f, 0.45f, 0.5f}, C3{0.9f, 0.2f, 0.2f}, C3{1.0f, 0.15f, 0.1f}, 41));
    Png(fs, "enemy_crawler_00a.png", SkinTexture(64, C3{0.3f, 0.38f, 0.18f}, C3{0.8f, 1.0f, 0.2f}, C3{0.7f, 1.0f, 0.15f}, 42));
    Png(fs, "enemy_boss_00a.png", SkinTexture(64, C3{0.46f, 0.32f, 0.6f}, C3{1.0f, 0.3f, 0.8f}, C3{0.95f, 0.2f, 1.0f}, 43));
    Png(fs, "item_lazer_00a.png", SkinTexture(32, C3{0.5f, 0.52f, 0.55f}, C3{1.0f, 0.4f, 0.2f}, C3{1.0f, 0.4f, 0.2f}, 44));
    Png(fs, "item_rocket_00a.png", SkinTexture(32, C3{0.75f, 0.75f, 0.72f}, C3{0.9f, 0.2f, 0.1f}, C3{1.0f, 0.3f, 0.1f}, 45));
    Png(fs, "item_launcher_00a.png", SkinTexture(32, C3{0.35f, 0.38f, 0.3f}, C3{0.9f, 0.2f, 0.1f}, C3{1.0f, 0.3f, 0.1f}, 46));
    Png(fs, "item_beamer_00a.png", SkinTexture(32, C3{0.3f, 0.35f, 0.5f}, C3{0.5f, 0.9f, 1.0f}, C3{0.6f, 1.0f, 0.9f}, 50));
    Png(fs, "item_charge_00a.png", SkinTexture(32, C3{0.45f, 0.4f, 0.35f}, C3{1.0f, 0.5f, 0.2f}, C3{1.0f, 0.45f, 0.15f}, 51));
    Png(fs, "item_energy_00a.png", SkinTexture(32, C3{0.55f, 0.6f, 0.65f}, C3{0.3f, 0.6f, 1.0f}, C3{0.25f, 0.55f, 1.0f}, 47));
    Png(fs, "item_key_0_00a.png", SkinTexture(32, C3{0.75f, 0.6f, 0.2f}, C3{1.0f, 0.85f, 0.2f}, C3{1.0f, 0.8f, 0.1f}, 48));
    Png(fs, "item_key_1_00a.png", SkinTexture(32, C3{0.2f, 0.55f, 0.65f}, C3{0.3f, 1.0f, 1.0f}, C3{0.2f, 0.9f, 1.0f}, 49));
    Png(fs, "explosion_00a.png", Fireball(64, 50));
    Png(fs, "explosion_ring_00a.png", ShockRing(64));
    // Skies.
    Skybox(fs, "sky_hangar_00a", SkyNight, 128);
    Skybox(fs, "sky_canyon_00a", SkyDusk, 128);
    Skybox(fs, "sky_mine_00a", SkyMine, 128);
    Skybox(fs, "sky_station_00a", SkyStation, 128);
    Skybox(fs, "sky_arena_00a", SkyStorm, 128);
}

} // namespace content
