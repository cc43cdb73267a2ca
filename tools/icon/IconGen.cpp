// qvicon: draws the game's application icon, a "Q" made of an amber crosshair over a cockpit console,
// on a dark rounded square. The same shapes are written as anti-aliased PNGs in the hicolor sizes and
// as an SVG, the same bytes every run.
//
//   qvicon OUTDIR ICON_ID
//
// writes OUTDIR/NxN/apps/ICON_ID.png for N in 16 32 48 64 128 256 and OUTDIR/scalable/apps/ICON_ID.svg.
#include <png.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace {

// Colour components run from 0 to 1; WritePng scales them to bytes and Hex turns them into SVG
// colour strings.
struct Rgb {
    float r, g, b;
};

// The icon in a unit square, y down. Everything below is shared by the PNG and the SVG drawing.
constexpr float kInset = 0.03f;               // transparent margin around the rounded square
constexpr float kCorner = 0.18f;              // its corner radius
constexpr Rgb kBgTop{0.125f, 0.133f, 0.169f}; // dark slate, lighter at the top
constexpr Rgb kBgBottom{0.047f, 0.051f, 0.067f};
constexpr Rgb kConsole{0.361f, 0.188f, 0.051f}; // the cockpit console along the bottom edge
// Corners in order bottom-left, top-left, top-right, bottom-right (y down, so 0.97 is the lower
// edge). RimPoly and Sample rely on this order: indices 1 and 2 are the top edge.
constexpr std::array<std::array<float, 2>, 4> kConsolePoly{
    {{0.14f, 0.97f}, {0.31f, 0.81f}, {0.69f, 0.81f}, {0.86f, 0.97f}}};
// The rim band runs from the console's top edge at y 0.81 down to 0.84.
constexpr float kRimDepth = 0.03f; // the console's lit top edge
constexpr Rgb kRim{0.78f, 0.424f, 0.110f};
constexpr float kCx = 0.5f, kCy = 0.46f; // crosshair centre
// The ring stroke is centred on radius 0.26, so it covers distances 0.2225 to 0.2975 from the
// centre.
constexpr float kRing = 0.26f, kRingWidth = 0.075f;
constexpr Rgb kAmber{1.0f, 0.639f, 0.161f};
// The ticks end at kRing, the ring's centre line, so they join the stroke without passing beyond
// it.
constexpr float kTickFrom = 0.12f, kTickWidth = 0.06f; // ticks run from the ring inwards to this distance
// The Q's tail on the diagonal to the lower right: from and to as offsets on each axis from the centre.
constexpr float kTailFrom = 0.085f, kTailTo = 0.33f, kTailWidth = 0.085f;
constexpr Rgb kOrange{1.0f, 0.443f, 0.078f};
// The dot's radius; it is painted last, so it sits on top of the ticks and the tail's start.
constexpr float kDot = 0.04f;
constexpr Rgb kDotColour{1.0f, 0.855f, 0.451f};

// Keeps points within kCorner of the inner rectangle [lo, hi]². For the corner point (0.03, 0.03),
// lo = 0.21, dx = dy = 0.18, and 0.0648 > 0.0324, so the point falls outside.
bool InRoundedSquare(float x, float y) {
    const float lo = kInset + kCorner, hi = 1.0f - kInset - kCorner;
    const float dx = std::max({lo - x, 0.0f, x - hi}), dy = std::max({lo - y, 0.0f, y - hi});
    if (x < kInset || x > 1.0f - kInset || y < kInset || y > 1.0f - kInset) return false;
    return dx * dx + dy * dy <= kCorner * kCorner;
}

using Polygon = std::array<std::array<float, 2>, 4>;

// The top band of the console, kRimDepth deep, as a polygon of its own (the SVG draws it so).
Polygon RimPoly() {
    const auto& p = kConsolePoly;
    // With the shown numbers t = 0.03 / 0.16 = 0.1875, so the rim's lower-left corner is at
    // (0.278125, 0.84), on the console's sloped side.
    const float t = kRimDepth / (p[0][1] - p[1][1]); // the sloped sides: fraction of their height
    return {{{p[1][0] + (p[0][0] - p[1][0]) * t, p[1][1] + kRimDepth},
             p[1],
             p[2],
             {p[2][0] + (p[3][0] - p[2][0]) * t, p[2][1] + kRimDepth}}};
}

// Even-odd ray casting towards +x. The half-open test on y counts a shared vertex once and skips
// horizontal edges, so the division never sees a zero denominator.
bool InPolygon(const Polygon& poly, float x, float y) {
    bool inside = false;
    for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        const auto& a = poly[i];
        const auto& b = poly[j];
        if ((a[1] > y) != (b[1] > y) && x < (b[0] - a[0]) * (y - a[1]) / (b[1] - a[1]) + a[0])
            inside = !inside;
    }
    return inside;
}

// Projects the point onto segment a–b, clamps the projection to the segment, and compares the
// distance to the nearest point with the radius. This gives a stroke with round ends, which the
// SVG draws as a line with round linecaps.
bool InCapsule(float x, float y, float ax, float ay, float bx, float by, float radius) {
    const float vx = bx - ax, vy = by - ay;
    const float t = std::clamp(((x - ax) * vx + (y - ay) * vy) / (vx * vx + vy * vy), 0.0f, 1.0f);
    const float dx = x - (ax + t * vx), dy = y - (ay + t * vy);
    return dx * dx + dy * dy <= radius * radius;
}

// Four bars: vertical ones with |dx| ≤ 0.03 and 0.12 ≤ |dy| ≤ 0.26, and horizontal ones with the
// axes swapped. The gap of 0.12 around the centre stays background.
bool InTick(float x, float y) {
    const float dx = x - kCx, dy = y - kCy, h = kTickWidth / 2;
    return (std::fabs(dx) <= h && std::fabs(dy) >= kTickFrom && std::fabs(dy) <= kRing) ||
           (std::fabs(dy) <= h && std::fabs(dx) >= kTickFrom && std::fabs(dx) <= kRing);
}

// Colour and coverage of one sample point, painted back to front.
std::array<float, 4> Sample(float x, float y) {
    // Each later test overwrites c, so the layers stack background, console, rim, ring and ticks,
    // tail, dot. Coverage is only 0 or 1 here; WritePng's supersampling makes the soft edges.
    if (!InRoundedSquare(x, y)) return {0, 0, 0, 0};
    // t runs from 0 at the square's top edge to 1 at its bottom edge. This matches the SVG
    // gradient, which spans the rect's bounding box.
    const float t = std::clamp((y - kInset) / (1.0f - 2 * kInset), 0.0f, 1.0f);
    Rgb c{kBgTop.r + (kBgBottom.r - kBgTop.r) * t, kBgTop.g + (kBgBottom.g - kBgTop.g) * t,
          kBgTop.b + (kBgBottom.b - kBgTop.b) * t};
    // Within the console, points no lower than y 0.84 get the rim colour. This is the same band
    // that RimPoly builds for the SVG.
    if (InPolygon(kConsolePoly, x, y)) c = y <= kConsolePoly[1][1] + kRimDepth ? kRim : kConsole;
    const float r = std::hypot(x - kCx, y - kCy);
    if (std::fabs(r - kRing) <= kRingWidth / 2 || InTick(x, y)) c = kAmber;
    if (InCapsule(x, y, kCx + kTailFrom, kCy + kTailFrom, kCx + kTailTo, kCy + kTailTo, kTailWidth / 2))
        c = kOrange;
    if (r <= kDot) c = kDotColour;
    return {c.r, c.g, c.b, 1.0f};
}

// libpng write callback: the io pointer is the std::string that EncodePng registers, so the
// encoded bytes collect in memory.
void PngAppend(png_structp png, png_bytep data, png_size_t length) {
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), length);
}

// No-op flush, since nothing is buffered outside the string.
void PngFlush(png_structp) {}

// A square RGBA picture, rows top first, as PNG bytes.
bool EncodePng(const std::vector<png_byte>& rgba, int size, std::string& out) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    // libpng reports errors by jumping back here. In that case out may already hold partial bytes,
    // which the caller discards by not writing them.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &out, PngAppend, PngFlush);
    png_set_compression_level(png, 9);
    png_set_IHDR(png, info, static_cast<png_uint_32>(size), static_cast<png_uint_32>(size), 8,
                 PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < size; ++y) png_write_row(png, &rgba[static_cast<size_t>(y) * size * 4]);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

bool WritePng(const std::filesystem::path& path, int size) {
    // 64 samples per pixel, taken at the centres of the sub-cells. For size 16, pixel 0 and
    // sub-column 0 sample at x = 0.0625 / 16 ≈ 0.0039.
    constexpr int kSub = 8; // 8 x 8 samples per pixel
    std::vector<png_byte> rgba(static_cast<size_t>(size) * size * 4);
    for (int py = 0; py < size; ++py)
        for (int px = 0; px < size; ++px) {
            float acc[4] = {0, 0, 0, 0};
            for (int sy = 0; sy < kSub; ++sy)
                for (int sx = 0; sx < kSub; ++sx) {
                    const auto s = Sample((px + (sx + 0.5f) / kSub) / size, (py + (sy + 0.5f) / kSub) / size);
                    for (int k = 0; k < 3; ++k) acc[k] += s[k] * s[3];
                    acc[3] += s[3];
                }
            png_byte* out = &rgba[(static_cast<size_t>(py) * size + px) * 4];
            // Alpha is the covered fraction of the samples: 48 of 64 gives 0.75, stored as 191.
            const float a = acc[3] / (kSub * kSub);
            for (int k = 0; k < 3; ++k) {
                const float v = acc[3] > 0 ? acc[k] / acc[3] : 0.0f;
                // Adding 0.5 before truncating rounds to the nearest byte.
                out[k] = static_cast<png_byte>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
            }
            out[3] = static_cast<png_byte>(std::clamp(a, 0.0f, 1.0f) * 255.0f + 0.5f);
        }

    std::string bytes;
    // Encoding into memory first means no file is created when libpng fails.
    if (!EncodePng(rgba, size, bytes)) return false;
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // fclose runs even after a short write, so the handle is always released; both results must
    // succeed.
    return std::fclose(file) == 0 && written;
}

std::string Hex(Rgb c) {
    char s[8];
    std::snprintf(s, sizeof s, "#%02x%02x%02x", static_cast<int>(c.r * 255 + 0.5f),
                  static_cast<int>(c.g * 255 + 0.5f), static_cast<int>(c.b * 255 + 0.5f));
    return s;
}

bool WriteSvg(const std::filesystem::path& path) {
    FILE* f = std::fopen(path.c_str(), "w");
    if (!f) return false;
    // A unit-square coordinate of 0.5 becomes 128 user units.
    const auto u = [](float v) { return v * 256.0f; }; // the SVG's user units: a 256 x 256 canvas
    std::fprintf(
        f,
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\" viewBox=\"0 0 256 256\">\n");
    std::fprintf(f,
                 "  <defs><linearGradient id=\"bg\" x1=\"0\" y1=\"0\" x2=\"0\" y2=\"1\">"
                 "<stop offset=\"0\" stop-color=\"%s\"/><stop offset=\"1\" "
                 "stop-color=\"%s\"/></linearGradient></defs>\n",
                 Hex(kBgTop).c_str(), Hex(kBgBottom).c_str());
    // rx uses the same kCorner radius as InRoundedSquare, so the SVG's rounded rect matches the
    // PNG's corners.
    std::fprintf(f, "  <rect x=\"%g\" y=\"%g\" width=\"%g\" height=\"%g\" rx=\"%g\" fill=\"url(#bg)\"/>\n",
                 u(kInset), u(kInset), u(1 - 2 * kInset), u(1 - 2 * kInset), u(kCorner));
    // The full console is drawn first and the rim polygon over it, the same precedence Sample
    // gives kRim.
    for (const auto& [poly, colour] : {std::pair{kConsolePoly, kConsole}, std::pair{RimPoly(), kRim}}) {
        std::fprintf(f, "  <polygon fill=\"%s\" points=\"", Hex(colour).c_str());
        for (size_t i = 0; i < poly.size(); ++i)
            std::fprintf(f, "%s%g,%g", i ? " " : "", u(poly[i][0]), u(poly[i][1]));
        std::fprintf(f, "\"/>\n");
    }
    std::fprintf(f,
                 "  <circle cx=\"%g\" cy=\"%g\" r=\"%g\" fill=\"none\" stroke=\"%s\" stroke-width=\"%g\"/>\n",
                 u(kCx), u(kCy), u(kRing), Hex(kAmber).c_str(), u(kRingWidth));
    // Each tick rectangle is 0.14 long and spans from kTickFrom to kRing on its side of the
    // centre, matching InTick.
    const float len = kRing - kTickFrom, h = kTickWidth / 2;
    const float ticks[4][4] = {{kCx - h, kCy - kRing, kTickWidth, len},
                               {kCx - h, kCy + kTickFrom, kTickWidth, len},
                               {kCx - kRing, kCy - h, len, kTickWidth},
                               {kCx + kTickFrom, kCy - h, len, kTickWidth}};
    for (const auto& t : ticks)
        std::fprintf(f, "  <rect x=\"%g\" y=\"%g\" width=\"%g\" height=\"%g\" fill=\"%s\"/>\n", u(t[0]),
                     u(t[1]), u(t[2]), u(t[3]), Hex(kAmber).c_str());
    // A round-capped line of width kTailWidth is the SVG form of InCapsule's tail.
    std::fprintf(f,
                 "  <line x1=\"%g\" y1=\"%g\" x2=\"%g\" y2=\"%g\" stroke=\"%s\" stroke-width=\"%g\" "
                 "stroke-linecap=\"round\"/>\n",
                 u(kCx + kTailFrom), u(kCy + kTailFrom), u(kCx + kTailTo), u(kCy + kTailTo),
                 Hex(kOrange).c_str(), u(kTailWidth));
    std::fprintf(f, "  <circle cx=\"%g\" cy=\"%g\" r=\"%g\" fill=\"%s\"/>\n", u(kCx), u(kCy), u(kDot),
                 Hex(kDotColour).c_str());
    std::fprintf(f, "</svg>\n");
    return std::fclose(f) == 0;
}

} // namespace

// Exits with 2 on a usage error, 1 when any file cannot be written, and 0 otherwise.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: qvicon OUTDIR ICON_ID\n");
        return 2;
    }
    const std::filesystem::path out = argv[1];
    const std::string id = argv[2];
    std::error_code ec;
    for (int size : {16, 32, 48, 64, 128, 256}) {
        const auto dir = out / (std::to_string(size) + "x" + std::to_string(size)) / "apps";
        // Errors here are kept in ec and not checked; a directory that could not be made shows up
        // as WritePng's fopen failing.
        std::filesystem::create_directories(dir, ec);
        if (!WritePng(dir / (id + ".png"), size)) {
            std::fprintf(stderr, "qvicon: cannot write %s\n", (dir / (id + ".png")).c_str());
            return 1;
        }
    }
    const auto dir = out / "scalable" / "apps";
    std::filesystem::create_directories(dir, ec);
    if (!WriteSvg(dir / (id + ".svg"))) {
        std::fprintf(stderr, "qvicon: cannot write %s\n", (dir / (id + ".svg")).c_str());
        return 1;
    }
    return 0;
}
