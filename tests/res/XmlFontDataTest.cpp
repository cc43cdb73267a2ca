// The committed font in data/font: what tools/fontgen makes now, readable through LoadFont, and laid
// out so that every metric points at its own glyph.
#include "res/XmlFont.h"

#include <gtest/gtest.h>

#include <png.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <stdlib.h>

namespace {

const std::string kFontDir = std::string(QV_SOURCE_DIR) + "/data/font/";

std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return in ? bytes.str() : std::string();
}

TEST(XmlFontData, CommittedFilesAreWhatTheToolMakes) {
    std::string dir = testing::TempDir() + "qv_fontgen_XXXXXX";
    ASSERT_NE(mkdtemp(dir.data()), nullptr);
    const std::string command = std::string("'") + QV_FONTGEN + "' '" + dir + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    for (const char* name : {"Zedezid.png", "Zedezid.xml"}) {
        const std::string made = ReadBytes(dir + "/" + name);
        EXPECT_FALSE(made.empty()) << name;
        EXPECT_TRUE(made == ReadBytes(kFontDir + name)) << name << " differs from the tool's output";
        std::remove((dir + "/" + name).c_str());
    }
    rmdir(dir.c_str());
}

// The PNG as the game sees it: RGBA rows, and the metrics' t axis runs from the bottom row up.
struct Image {
    png_uint_32 width = 0, height = 0;
    png_uint_32 format = 0;     // as stored
    std::vector<png_byte> rgba; // top row first
    int Alpha(int x, int yFromBottom) const {
        return rgba[(static_cast<std::size_t>(height - 1 - yFromBottom) * width + x) * 4 + 3];
    }
};

Image ReadPng(const std::string& path) {
    Image img;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return img;
    img.format = image.format;
    image.format = PNG_FORMAT_RGBA;
    img.rgba.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, img.rgba.data(), 0, nullptr)) return Image();
    img.width = image.width;
    img.height = image.height;
    return img;
}

TEST(XmlFontData, MetricsMatchTheGlyphTexture) {
    Font font;
    ASSERT_TRUE(LoadFont((kFontDir + "Zedezid.xml").c_str(), font));
    ASSERT_TRUE(font.valid);
    EXPECT_STREQ(font.fontName, "Zedezid");
    EXPECT_EQ(font.charFirst, 32);
    EXPECT_EQ(font.charLast, 126);

    const Image img = ReadPng(kFontDir + "Zedezid.png");
    ASSERT_EQ(img.width, 128u);
    ASSERT_EQ(img.height, img.width); // the renderer measures both axes in texture widths
    // RGBA: the game's PNG reader keeps no alpha from grey-with-alpha files.
    EXPECT_EQ(img.format, static_cast<png_uint_32>(PNG_FORMAT_RGBA));
    for (std::size_t i = 0; i < img.rgba.size(); i += 4)
        ASSERT_TRUE(img.rgba[i] == 255 && img.rgba[i + 1] == 255 && img.rgba[i + 2] == 255)
            << "pixel " << i / 4;

    // Glyph quads are exactly 10 texture pixels tall, 8 above the baseline, and sit on whole pixels.
    const float px = static_cast<float>(img.width);
    EXPECT_EQ(font.ascent * px, 8.0f);
    EXPECT_EQ(font.descent * px, 2.0f);
    const int h = 10;

    std::vector<int> owner(img.width * img.height, -1); // glyph whose cell covers the pixel
    std::set<std::string> bitmaps;
    for (int code = font.charFirst; code <= font.charLast; ++code) {
        const Glyph& g = font.glyphs[code];
        const float x0f = g.tx * px, y0f = g.ty * px, wf = g.width * px;
        SCOPED_TRACE(testing::Message() << "glyph '" << static_cast<char>(code) << "'");
        ASSERT_TRUE(x0f == static_cast<int>(x0f) && y0f == static_cast<int>(y0f) &&
                    wf == static_cast<int>(wf));
        const int x0 = static_cast<int>(x0f), y0 = static_cast<int>(y0f), w = static_cast<int>(wf);
        ASSERT_GE(w, 2); // at least one ink column and the spacing column
        ASSERT_LE(w, 7);
        ASSERT_TRUE(x0 >= 0 && y0 >= 0 && x0 + w <= static_cast<int>(img.width) &&
                    y0 + h <= static_cast<int>(img.height));
        std::string bitmap;
        int ink = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                int& o = owner[static_cast<std::size_t>(y0 + y) * img.width + x0 + x];
                ASSERT_EQ(o, -1) << "cells overlap at " << x0 + x << ", " << y0 + y;
                o = code;
                const int a = img.Alpha(x0 + x, y0 + y);
                ASSERT_TRUE(a == 0 || a == 255);
                bitmap += a ? '#' : '.';
                ink += a != 0;
                if (a) {
                    EXPECT_LT(x, w - 1) << "the spacing column must stay blank";
                    EXPECT_LT(y, h - 1) << "the top row must stay blank";
                }
            }
        EXPECT_EQ(ink == 0, code == ' ');
        EXPECT_TRUE(bitmaps.insert(bitmap).second) << "same bitmap as another glyph";
    }
    // No ink outside the cells: every glyph's pixels are where its metrics say.
    for (png_uint_32 y = 0; y < img.height; ++y)
        for (png_uint_32 x = 0; x < img.width; ++x)
            if (owner[y * img.width + x] < 0) {
                ASSERT_EQ(img.Alpha(x, y), 0) << x << ", " << y;
            }
}

} // namespace
