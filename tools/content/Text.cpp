// 3D text: the glyph pixels of our font "Zedezid" extruded into blocks. Front and back faces are
// merged into rectangles; side faces exist only where a pixel has no inked neighbour.
#include "Content.h"
#include "Mesh.h"

#include <png.h>
#include <tinyxml2.h>

#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace content {

namespace {

// One glyph's cell in the font image. Characters absent from the XML keep width 0, so Render
// neither advances nor draws for them.
struct Glyph {
    int width = 0, x = 0, yTop = 0; // cell width in pixels and its top-left corner in the image
};

class Font {
  public:
    // Reads the PNG as RGBA, then the XML header, which gives the cell height and one cell per
    // character. Any failure throws runtime_error.
    explicit Font(const std::string& dir) {
        png_image image;
        std::memset(&image, 0, sizeof image);
        image.version = PNG_IMAGE_VERSION;
        const std::string png = dir + "/Zedezid.png";
        if (!png_image_begin_read_from_file(&image, png.c_str())) throw std::runtime_error("cannot read " + png);
        // The format is set after begin_read so that finish_read converts to 4 bytes per pixel.
        // Ink relies on this layout when it reads the alpha byte at offset 3.
        image.format = PNG_FORMAT_RGBA;
        // Only the image width is kept. Ink uses it as the row stride and as both bounds.
        size = static_cast<int>(image.width);
        pixels.resize(PNG_IMAGE_SIZE(image));
        if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr))
            throw std::runtime_error("cannot decode " + png);
        tinyxml2::XMLDocument doc;
        const std::string xml = dir + "/Zedezid.xml";
        if (doc.LoadFile(xml.c_str()) != tinyxml2::XML_SUCCESS) throw std::runtime_error("cannot read " + xml);
        const tinyxml2::XMLElement* header = doc.FirstChildElement("header");
        if (!header) throw std::runtime_error("no font header in " + xml);
        // The XML metrics are scaled so that 10000 equals the image width. For a 512-pixel image,
        // unit is 0.0512, and a width of 1250 becomes 64 pixels.
        const double unit = size / 10000.0;
        // Adding 0.5 before truncation rounds non-negative values to the nearest pixel.
        cellHeight = static_cast<int>((header->DoubleAttribute("ascent") + header->DoubleAttribute("descent")) * unit + 0.5);
        for (const tinyxml2::XMLElement* c = header->FirstChildElement("char"); c; c = c->NextSiblingElement("char")) {
            const int idx = c->IntAttribute("idx");
            // glyphs holds 256 entries indexed by unsigned char, so other indices are skipped. A
            // repeated idx overwrites the earlier entry.
            if (idx < 0 || idx > 255) continue;
            Glyph& g = glyphs[idx];
            g.width = static_cast<int>(c->DoubleAttribute("width") * unit + 0.5);
            g.x = static_cast<int>(c->DoubleAttribute("tx") * unit + 0.5);
            const int yBottom = static_cast<int>(c->DoubleAttribute("ty") * unit + 0.5);
            // ty counts up from the image bottom to the cell's bottom, and this converts it to the
            // cell's top row counted down. With size 512, ty 100 and cellHeight 40, yTop is 372.
            g.yTop = size - yBottom - cellHeight;
        }
    }
    // The cast maps chars above 127 to indices 128..255 instead of negative ones.
    const Glyph& Of(char c) const { return glyphs[static_cast<unsigned char>(c)]; }
    // A pixel counts as inked when its alpha exceeds 127. Positions outside the image count as
    // empty.
    bool Ink(const Glyph& g, int x, int y) const {
        const int px = g.x + x, py = g.yTop + y;
        if (px < 0 || py < 0 || px >= size || py >= size) return false;
        return pixels[(static_cast<size_t>(py) * size + px) * 4 + 3] > 127;
    }
    int cellHeight = 10;

  private:
    int size = 0;
    std::vector<unsigned char> pixels;
    Glyph glyphs[256];
};

// The text as a grid of inked pixels, lines centred, row 0 at the top.
struct Bitmap {
    int w = 0, h = 0;
    std::vector<char> ink;
    bool At(int x, int y) const { return x >= 0 && y >= 0 && x < w && y < h && ink[static_cast<size_t>(y) * w + x]; }
};

// The first pass sums glyph widths per line, and the bitmap is as wide as the widest line. Each
// line is pitch rows tall and is centred by integer halving. A 33-pixel line in a 50-pixel bitmap
// starts at 8, so the odd pixel falls on the right.
Bitmap Render(const Font& font, const std::vector<std::string>& lines, int lineGap) {
    std::vector<int> widths;
    int width = 0;
    for (const std::string& line : lines) {
        int lw = 0;
        for (char c : line) lw += font.Of(c).width;
        widths.push_back(lw);
        width = std::max(width, lw);
    }
    Bitmap b;
    const int pitch = font.cellHeight + lineGap;
    b.w = width;
    // An empty lines vector gives a 0 by 0 bitmap, which Extrude rejects as empty text.
    b.h = pitch * static_cast<int>(lines.size());
    b.ink.assign(static_cast<size_t>(b.w) * b.h, 0);
    for (size_t l = 0; l < lines.size(); ++l) {
        int x = (width - widths[l]) / 2;
        const int y0 = static_cast<int>(l) * pitch;
        for (char c : lines[l]) {
            const Glyph& g = font.Of(c);
            for (int y = 0; y < font.cellHeight; ++y)
                for (int gx = 0; gx < g.width; ++gx)
                    if (font.Ink(g, gx, y)) b.ink[static_cast<size_t>(y0 + y) * b.w + x + gx] = 1;
            x += g.width;
        }
    }
    return b;
}

// Extrudes the bitmap: each pixel a block of `pixel` x `pixel` x `depth`, centred on the origin.
Mesh Extrude(const Bitmap& b, double pixel, double depth) {
    // These start values are impossible, so the first inked pixel sets all four. x1 stays -1 only
    // when nothing is inked.
    int x0 = b.w, x1 = -1, y0 = b.h, y1 = -1;
    for (int y = 0; y < b.h; ++y)
        for (int x = 0; x < b.w; ++x)
            if (b.At(x, y)) x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
    if (x1 < 0) throw std::runtime_error("empty text");
    // Pixel x spans x..x+1, hence the +1. With x0=2 and x1=7, cx is 5, so X(2) is -3*pixel and
    // X(8) is 3*pixel.
    const double cx = (x0 + x1 + 1) * 0.5, cy = (y0 + y1 + 1) * 0.5;
    auto X = [&](int x) { return (x - cx) * pixel; };
    auto Y = [&](int y) { return (cy - y) * pixel; }; // rows run downward
    const double zf = depth / 2, zb = -depth / 2;
    Mesh m;
    m.textured = false;
    // Front and back: greedy rectangles.
    std::vector<char> used(b.ink.size(), 0);
    // Scanning row by row, each unused inked pixel starts a rectangle. It grows right as far as
    // inked unused pixels go, then down while every pixel of its width is inked and unused.
    // Marking the pixels used covers each inked pixel exactly once.
    for (int y = 0; y < b.h; ++y)
        for (int x = 0; x < b.w; ++x) {
            if (!b.At(x, y) || used[static_cast<size_t>(y) * b.w + x]) continue;
            int w = 1;
            while (b.At(x + w, y) && !used[static_cast<size_t>(y) * b.w + x + w]) ++w;
            int h = 1;
            for (;; ++h) {
                bool ok = true;
                // At returns false past the bottom row, so growth stops there.
                for (int k = 0; k < w && ok; ++k) ok = b.At(x + k, y + h) && !used[static_cast<size_t>(y + h) * b.w + x + k];
                if (!ok) break;
            }
            for (int j = 0; j < h; ++j)
                for (int k = 0; k < w; ++k) used[static_cast<size_t>(y + j) * b.w + x + k] = 1;
            const double l = X(x), r = X(x + w), t = Y(y), d = Y(y + h);
            m.Quad({l, d, zf}, {r, d, zf}, {r, t, zf}, {l, t, zf});
            // The back quad lists the front's corners in reverse order, so its winding is
            // opposite.
            m.Quad({r, d, zb}, {l, d, zb}, {l, t, zb}, {r, t, zb});
        }
    // Sides: runs of exposed pixel edges.
    for (int y = 0; y < b.h; ++y) {
        // A pixel exposes its top when the pixel above is empty, and At treats row -1 as empty.
        // Consecutive exposed pixels merge into one quad from X(x) to X(e), and x then jumps past
        // the run.
        for (int x = 0; x < b.w;) { // top edges (neighbour above empty), merged along the row
            if (b.At(x, y) && !b.At(x, y - 1)) {
                int e = x;
                while (b.At(e, y) && !b.At(e, y - 1)) ++e;
                m.Quad({X(x), Y(y), zf}, {X(e), Y(y), zf}, {X(e), Y(y), zb}, {X(x), Y(y), zb});
                x = e;
            } else {
                ++x;
            }
        }
        for (int x = 0; x < b.w;) { // bottom edges
            if (b.At(x, y) && !b.At(x, y + 1)) {
                int e = x;
                while (b.At(e, y) && !b.At(e, y + 1)) ++e;
                // These sit at Y(y+1), the pixel's lower boundary, with corners ordered opposite
                // to the top edges.
                m.Quad({X(x), Y(y + 1), zb}, {X(e), Y(y + 1), zb}, {X(e), Y(y + 1), zf}, {X(x), Y(y + 1), zf});
                x = e;
            } else {
                ++x;
            }
        }
    }
    // Runs are merged down each column here. e ends one past the run, so Y(e) is its lower end.
    for (int x = 0; x < b.w; ++x) {
        for (int y = 0; y < b.h;) { // left edges, merged down the column
            if (b.At(x, y) && !b.At(x - 1, y)) {
                int e = y;
                while (b.At(x, e) && !b.At(x - 1, e)) ++e;
                m.Quad({X(x), Y(e), zb}, {X(x), Y(e), zf}, {X(x), Y(y), zf}, {X(x), Y(y), zb});
                y = e;
            } else {
                ++y;
            }
        }
        for (int y = 0; y < b.h;) { // right edges
            if (b.At(x, y) && !b.At(x + 1, y)) {
                int e = y;
                while (b.At(x, e) && !b.At(x + 1, e)) ++e;
                // X(x+1) is the pixel's right boundary.
                m.Quad({X(x + 1), Y(e), zf}, {X(x + 1), Y(e), zb}, {X(x + 1), Y(y), zb}, {X(x + 1), Y(y), zf});
                y = e;
            } else {
                ++y;
            }
        }
    }
    return m;
}

// Ambient is 70% of the colour, diffuse is the full colour, and specular is a fixed grey.
Material TextMaterial(const std::string& name, V3 colour) {
    Material mat;
    mat.name = name;
    mat.ka = colour * 0.7;
    mat.kd = colour;
    mat.ks = {0.6, 0.6, 0.6};
    mat.ns = 40;
    return mat;
}

// One model file holding one text object.
void PutText(FileStore& fs, const Font& font, const std::string& model, const std::string& file,
             const std::vector<std::string>& lines, double pixel, double depth, V3 colour, int lineGap = 0,
             const Mesh* extra = nullptr, bool standOnZero = false) {
    // The extra mesh is appended after extrusion. It keeps its own coordinates and is not centred
    // with the text.
    Mesh m = Extrude(Render(font, lines, lineGap), pixel, depth);
    if (extra) m.Append(*extra);
    if (standOnZero) {
        // lowest starts at 0, so the shift is never downward. A lowest point of -0.65 translates
        // the mesh up by 0.65, and a mesh already above y=0 stays put.
        double lowest = 0;
        for (const Tri& t : m.tris)
            for (const V3& p : t.p) lowest = std::min(lowest, p.y);
        m.Apply(Translate({0, -lowest, 0}));
    }
    // base is the file name without its extension. With no dot, rfind returns npos and the whole
    // name is kept.
    const std::string base = file.substr(0, file.rfind('.'));
    m.name = base;
    m.material = "mat_" + base;
    // The OBJ names base.mtl, which the next line writes into the same folder.
    fs.Put("model/" + model + "/" + file, WriteObj(base + ".mtl", {m}));
    fs.Put("model/" + model + "/" + base + ".mtl", WriteMtl({TextMaterial(m.material, colour)}));
}

} // namespace

void MakeText(FileStore& fs, const std::string& fontDir) {
    // The font is loaded once for every entry, and a missing font file throws here.
    const Font font(fontDir);
    // Title menu entries, seen from about 2.7 units away.
    const std::string title = "title_quarnivelte_00a";
    PutText(fs, font, title, "title_quarnivelte_00a_quarnivelte_00b.obj", {"QUARNIVELTE"}, 0.13, 0.07, {1.0, 0.62, 0.18});
    PutText(fs, font, title, "title_quarnivelte_00a_play_00a.obj", {"PLAY"}, 0.1, 0.05, {0.45, 0.95, 0.55});
    PutText(fs, font, title, "title_quarnivelte_00a_quit_00a.obj", {"QUIT"}, 0.1, 0.05, {0.95, 0.4, 0.35});
    // Splashes at 3.0 units; the instructions at 5.7.
    // The timed splashes are moved down by half their height when shown, so they stand on y = 0.
    PutText(fs, font, "splash", "splash_finish_00a.obj", {"FINISHED!"}, 0.2, 0.12, {0.4, 1.0, 0.5}, 0, nullptr, true);
    // A lineGap of 1 adds one empty pixel row to each line's pitch.
    PutText(fs, font, "splash", "splash_stageComplete_00a.obj", {"STAGE", "COMPLETE"}, 0.21, 0.12, {1.0, 0.8, 0.25}, 1,
            nullptr, true);
    PutText(fs, font, "splash", "splash_crash_00b.obj", {"CRASH"}, 0.3, 0.15, {1.0, 0.35, 0.2}, 0, nullptr, true);
    PutText(fs, font, "splash", "splash_gameOver_00b.obj", {"GAME", "OVER"}, 0.26, 0.13, {0.9, 0.2, 0.25}, 1, nullptr,
            true);
    PutText(fs, font, "splash", "splash_manual_00a.obj",
            {"FIND THE GLOWING GATE", "W A S D / ARROWS  FLY", "MOUSE  TURN AND PITCH", "LEFT BUTTON  FIRE",
             "WHEEL OR + -  WEAPON", "ESC  PAUSE, TWICE  MENU", "ALT+ENTER  FULLSCREEN", "PRESS A KEY"},
            0.135, 0.05, {0.75, 0.9, 1.0});
    // Intro logo: the word with a bar under it and a frame around both.
    Mesh frame;
    // The left, right and bottom sides reach 0.6 below -h, which leaves room for the bar under the
    // word.
    const double w = 5.0, h = 2.1, t = 0.18, d = 0.3;
    frame.textured = false;
    frame.BoxUnit({-w, -h - 0.6, -d}, {w, -h - 0.6 + t, d});     // bottom
    frame.BoxUnit({-w, h - t, -d}, {w, h, d});                   // top
    frame.BoxUnit({-w, -h - 0.6, -d}, {-w + t, h, d});           // left
    frame.BoxUnit({w - t, -h - 0.6, -d}, {w, h, d});             // right
    frame.BoxUnit({-3.2, -1.75, -d * 0.6}, {3.2, -1.45, d * 0.6}); // bar under the word
    // The frame is passed as the extra mesh, and without standOnZero the logo stays centred on the
    // origin.
    PutText(fs, font, "intro", "vurn_logo_00b.obj", {"VURN"}, 0.34, 0.25, {0.55, 0.85, 1.0}, 0, &frame);
}

} // namespace content
