// fontgen: the game's bitmap font "Zedezid", drawn here pixel by pixel.
//
// Usage: fontgen <output directory>
// Writes <dir>/Zedezid.png (128 x 128 RGBA, white, glyphs opaque, the rest transparent) and
// <dir>/Zedezid.xml (the glyph metrics). The same bytes every run.
//
// Every glyph sits in a cell 10 pixels tall: one blank row, 7 rows of capitals above the baseline and
// 2 descender rows. A cell is as wide as its glyph plus one blank column, which is the spacing to the
// next character. Cells are packed in rows with a one-pixel gutter, so filtering never pulls in a
// neighbour. The text renderer draws one texture pixel per scene pixel, so the glyphs show at this
// size in the 256 x 128 scene. The texture is square because the renderer measures both axes in
// texture widths.
#include <png.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kTexSize = 128;
constexpr int kAscent = 8;  // blank top row + 7 rows above the baseline
constexpr int kDescent = 2; // rows below the baseline
constexpr int kCellHeight = kAscent + kDescent;
constexpr int kGutter = 1;
constexpr int kFirst = 32, kLast = 126;

// One glyph: rows from the cap line down ('#' ink, '.' blank), separated by blanks; the first 7 rows
// reach the baseline, up to 2 more are descender rows. All rows of a glyph have the same width.
struct GlyphArt {
    char code;
    const char* rows;
};

// clang-format off
constexpr GlyphArt kGlyphs[] = {
    {' ', "... ... ... ... ... ... ..."},
    {'!', "# # # # # . #"},
    {'"', "#.# #.# ... ... ... ... ..."},
    {'#', ".#.#. .#.#. ##### .#.#. ##### .#.#. .#.#."},
    {'$', "..#.. .#### #.#.. .###. ..#.# ####. ..#.."},
    {'%', "##... ##..# ...#. ..#.. .#... #..## ...##"},
    {'&', ".##.. #..#. #.#.. .#... #.#.# #..#. .##.#"},
    {'\'', "# # . . . . ."},
    {'(', "..# .#. #.. #.. #.. .#. ..#"},
    {')', "#.. .#. ..# ..# ..# .#. #.."},
    {'*', "..... ..#.. #.#.# .###. #.#.# ..#.. ....."},
    {'+', "..... ..#.. ..#.. ##### ..#.. ..#.. ....."},
    {',', ".. .. .. .. .. .# .# #. .."},
    {'-', ".... .... .... #### .... .... ...."},
    {'.', ". . . . . . #"},
    {'/', "....# ....# ...#. ..#.. .#... #.... #...."},
    {'0', ".###. #...# #..## #.#.# ##..# #...# .###."},
    {'1', ".#. ##. .#. .#. .#. .#. ###"},
    {'2', ".###. #...# ....# ...#. ..#.. .#... #####"},
    {'3', "##### ...#. ..#.. ...#. ....# #...# .###."},
    {'4', "...#. ..##. .#.#. #..#. ##### ...#. ...#."},
    {'5', "##### #.... ####. ....# ....# #...# .###."},
    {'6', "..##. .#... #.... ####. #...# #...# .###."},
    {'7', "##### ....# ...#. ..#.. .#... .#... .#..."},
    {'8', ".###. #...# #...# .###. #...# #...# .###."},
    {'9', ".###. #...# #...# .#### ....# ...#. .##.."},
    {':', ". . # . . . #"},
    {';', ".. .. .# .. .. .# .# #. .."},
    {'<', "...# ..#. .#.. #... .#.. ..#. ...#"},
    {'=', ".... .... #### .... #### .... ...."},
    {'>', "#... .#.. ..#. ...# ..#. .#.. #..."},
    {'?', ".###. #...# ....# ...#. ..#.. ..... ..#.."},
    {'@', ".###. #...# #.### #.#.# #.### #.... .###."},
    {'A', ".###. #...# #...# ##### #...# #...# #...#"},
    {'B', "####. #...# #...# ####. #...# #...# ####."},
    {'C', ".###. #...# #.... #.... #.... #...# .###."},
    {'D', "####. #...# #...# #...# #...# #...# ####."},
    {'E', "##### #.... #.... ####. #.... #.... #####"},
    {'F', "##### #.... #.... ####. #.... #.... #...."},
    {'G', ".###. #...# #.... #.### #...# #...# .####"},
    {'H', "#...# #...# #...# ##### #...# #...# #...#"},
    {'I', "### .#. .#. .#. .#. .#. ###"},
    {'J', "..### ...#. ...#. ...#. ...#. #..#. .##.."},
    {'K', "#...# #..#. #.#.. ##... #.#.. #..#. #...#"},
    {'L', "#.... #.... #.... #.... #.... #.... #####"},
    {'M', "#...# ##.## #.#.# #.#.# #...# #...# #...#"},
    {'N', "#...# #...# ##..# #.#.# #..## #...# #...#"},
    {'O', ".###. #...# #...# #...# #...# #...# .###."},
    {'P', "####. #...# #...# ####. #.... #.... #...."},
    {'Q', ".###. #...# #...# #...# #.#.# #..#. .##.#"},
    {'R', "####. #...# #...# ####. #.#.. #..#. #...#"},
    {'S', ".#### #.... #.... .###. ....# ....# ####."},
    {'T', "##### ..#.. ..#.. ..#.. ..#.. ..#.. ..#.."},
    {'U', "#...# #...# #...# #...# #...# #...# .###."},
    {'V', "#...# #...# #...# #...# #...# .#.#. ..#.."},
    {'W', "#...# #...# #...# #.#.# #.#.# #.#.# .#.#."},
    {'X', "#...# #...# .#.#. ..#.. .#.#. #...# #...#"},
    {'Y', "#...# #...# .#.#. ..#.. ..#.. ..#.. ..#.."},
    {'Z', "##### ....# ...#. ..#.. .#... #.... #####"},
    {'[', "### #.. #.. #.. #.. #.. ###"},
    {'\\', "#.... #.... .#... ..#.. ...#. ....# ....#"},
    {']', "### ..# ..# ..# ..# ..# ###"},
    {'^', "..#.. .#.#. #...# ..... ..... ..... ....."},
    {'_', "..... ..... ..... ..... ..... ..... ..... #####"},
    {'`', "#. .# .. .. .. .. .."},
    {'a', "..... ..... .###. ....# .#### #...# .####"},
    {'b', "#.... #.... ####. #...# #...# #...# ####."},
    {'c', ".... .... .### #... #... #... .###"},
    {'d', "....# ....# .#### #...# #...# #...# .####"},
    {'e', "..... ..... .###. #...# ##### #.... .###."},
    {'f', "..## .#.. #### .#.. .#.. .#.. .#.."},
    {'g', "..... ..... .#### #...# #...# #...# .#### ....# .###."},
    {'h', "#.... #.... ####. #...# #...# #...# #...#"},
    {'i', "# . # # # # #"},
    {'j', "..# ... ..# ..# ..# ..# ..# ..# ##."},
    {'k', "#... #... #..# #.#. ##.. #.#. #..#"},
    {'l', "#. #. #. #. #. #. .#"},
    {'m', "..... ..... ##.#. #.#.# #.#.# #.#.# #.#.#"},
    {'n', "..... ..... ####. #...# #...# #...# #...#"},
    {'o', "..... ..... .###. #...# #...# #...# .###."},
    {'p', "..... ..... ####. #...# #...# #...# ####. #.... #...."},
    {'q', "..... ..... .#### #...# #...# #...# .#### ....# ....#"},
    {'r', ".... .... #.## ##.. #... #... #..."},
    {'s', "..... ..... .#### #.... .###. ....# ####."},
    {'t', ".#.. .#.. #### .#.. .#.. .#.. ..##"},
    {'u', "..... ..... #...# #...# #...# #...# .####"},
    {'v', "..... ..... #...# #...# #...# .#.#. ..#.."},
    {'w', "..... ..... #...# #...# #.#.# #.#.# .#.#."},
    {'x', "..... ..... #...# .#.#. ..#.. .#.#. #...#"},
    {'y', "..... ..... #...# #...# #...# #...# .#### ....# .###."},
    {'z', "..... ..... ##### ...#. ..#.. .#... #####"},
    {'{', "..## .#.. .#.. #... .#.. .#.. ..##"},
    {'|', "# # # # # # # # #"},
    {'}', "##.. ..#. ..#. ...# ..#. ..#. ##.."},
    {'~', "..... ..... .#... #.#.# ...#. ..... ....."},
};
// clang-format on

struct Glyph {
    int code = 0;
    int width = 0; // ink columns
    std::vector<std::string> rows;
    int x = 0, y = 0; // top-left of the cell in the image, rows counted from the top
};

std::vector<std::string> SplitRows(const char* text) {
    std::vector<std::string> rows;
    std::string row;
    for (const char* c = text;; ++c) {
        if (*c == ' ' || *c == 0) {
            rows.push_back(row);
            row.clear();
            if (!*c) return rows;
        } else {
            row += *c;
        }
    }
}

// Checks the art and places the cells; false (with a message) when the table is malformed or the
// glyphs do not fit.
bool Layout(std::vector<Glyph>& glyphs) {
    int next = kFirst;
    int x = kGutter, y = kGutter;
    for (const GlyphArt& art : kGlyphs) {
        Glyph g;
        g.code = static_cast<unsigned char>(art.code);
        g.rows = SplitRows(art.rows);
        g.width = static_cast<int>(g.rows[0].size());
        bool ok = g.code == next++ && g.width > 0 && g.rows.size() >= 7 &&
                  g.rows.size() <= static_cast<std::size_t>(kCellHeight - 1);
        for (const std::string& row : g.rows)
            ok = ok && static_cast<int>(row.size()) == g.width &&
                 row.find_first_not_of("#.") == std::string::npos;
        if (!ok) {
            std::fprintf(stderr, "fontgen: malformed glyph '%c'\n", art.code);
            return false;
        }
        const int cellWidth = g.width + 1; // the blank column is the spacing
        if (x + cellWidth + kGutter > kTexSize) {
            x = kGutter;
            y += kCellHeight + kGutter;
        }
        g.x = x;
        g.y = y;
        x += cellWidth + kGutter;
        glyphs.push_back(g);
    }
    if (next != kLast + 1 || y + kCellHeight + kGutter > kTexSize) {
        std::fprintf(stderr, "fontgen: glyph table incomplete or too large for the texture\n");
        return false;
    }
    return true;
}

bool WritePng(const std::string& path, const std::vector<Glyph>& glyphs) {
    // White everywhere, so filtering at glyph edges never darkens; alpha carries the ink.
    std::vector<png_byte> rgba(static_cast<std::size_t>(kTexSize) * kTexSize * 4);
    for (std::size_t i = 0; i < rgba.size(); i += 4) rgba[i] = rgba[i + 1] = rgba[i + 2] = 255;
    for (const Glyph& g : glyphs)
        for (std::size_t r = 0; r < g.rows.size(); ++r)
            for (int c = 0; c < g.width; ++c)
                if (g.rows[r][c] == '#') {
                    const int px = g.x + c, py = g.y + 1 + static_cast<int>(r); // below the blank top row
                    rgba[(static_cast<std::size_t>(py) * kTexSize + px) * 4 + 3] = 255;
                }

    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        std::fclose(file);
        return false;
    }
    if (setjmp(png_jmpbuf(png))) { // libpng reports write errors by jumping here
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        return false;
    }
    png_init_io(png, file);
    // Fixed settings and no time stamp: the output depends on nothing but the glyph table.
    png_set_compression_level(png, 9);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_IHDR(png, info, kTexSize, kTexSize, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < kTexSize; ++y) png_write_row(png, &rgba[static_cast<std::size_t>(y) * kTexSize * 4]);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return std::fclose(file) == 0;
}

// Pixels in ten-thousandths of the texture width; exact, since 10000 / 128 = 78.125.
std::string Metric(int pixels) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", pixels * 10000.0 / kTexSize);
    std::string s = text;
    s.erase(s.find_last_not_of('0') + 1);
    if (s.back() == '.') s.pop_back();
    return s;
}

bool WriteXml(const std::string& path, const std::vector<Glyph>& glyphs) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    std::fprintf(file, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
    std::fprintf(file,
                 "<!-- Glyph metrics of Zedezid.png, made by tools/fontgen. Metrics are in ten-thousandths "
                 "of the texture width; (tx, ty) is the lower-left corner of the glyph cell, counted from "
                 "the bottom of the image. -->\n");
    std::fprintf(file,
                 "<header name=\"Zedezid\" charFirst=\"%d\" charLast=\"%d\" ascent=\"%s\" descent=\"%s\">\n",
                 kFirst, kLast, Metric(kAscent).c_str(), Metric(kDescent).c_str());
    for (const Glyph& g : glyphs) {
        const int bottom = kTexSize - (g.y + kCellHeight); // cell's lower edge, rows from the bottom
        std::fprintf(file, "    <char idx=\"%d\" width=\"%s\" tx=\"%s\" ty=\"%s\"/>\n", g.code,
                     Metric(g.width + 1).c_str(), Metric(g.x).c_str(), Metric(bottom).c_str());
    }
    std::fprintf(file, "</header>\n");
    return std::fclose(file) == 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: fontgen <output directory>\n");
        return 2;
    }
    std::vector<Glyph> glyphs;
    if (!Layout(glyphs)) return 1;
    const std::string dir = argv[1];
    if (!WritePng(dir + "/Zedezid.png", glyphs) || !WriteXml(dir + "/Zedezid.xml", glyphs)) {
        std::fprintf(stderr, "fontgen: cannot write into %s\n", dir.c_str());
        return 1;
    }
    return 0;
}
