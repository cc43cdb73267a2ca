// The BMP, PNG and JPEG readers against files written and decoded by ImageMagick.
#include "FileTestUtil.h"
#include "res/FileBlockImgBmp.h"
#include "res/FileBlockImgJpg.h"
#include "res/FileBlockImgPng.h"

#include <cstring>

using namespace filetest;

namespace {

// A colourful deterministic picture; with alpha its transparency varies per pixel.
std::string Picture(uint32_t w, uint32_t h, bool alpha) {
    // Builds ImageMagick arguments for a w by h fractal plasma. The fixed seed makes every run
    // produce the same pixels, so expected values can be recomputed each time.
    std::string s = "-size " + std::to_string(w) + "x" + std::to_string(h) + " -seed 7 plasma:fractal";
    // With alpha, the alpha channel is replaced by a formula over column i and row j. The value
    // (i*37+j*91) mod 251, divided by 250, spreads transparency from 0 to 1 across neighbouring
    // pixels.
    if (alpha) s += " -alpha set -channel A -fx '(i*37+j*91)%251/250' +channel";
    return s;
}

// Asks GetPixels for exactly width × height × bytesPerPixel bytes. A refusal is a non-fatal
// failure, and the buffer then stays zero-filled.
std::vector<uint8_t> Pixels(CFileBlockImg& img) {
    // The size_t cast comes before the multiplication, so the product is not formed in 32 bits.
    std::vector<uint8_t> out(size_t(img.width) * img.height * img.bytesPerPixel);
    EXPECT_TRUE(img.GetPixels(out.data(), static_cast<uint32_t>(out.size())));
    return out;
}

// Returns the largest absolute byte difference. 1000 marks different lengths because it is larger
// than any byte difference, which is at most 255.
int MaxDiff(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    if (a.size() != b.size()) return 1000;
    int worst = 0;
    for (size_t i = 0; i < a.size(); ++i) worst = std::max(worst, std::abs(int(a[i]) - int(b[i])));
    return worst;
}

// ---- BMP ----

struct BmpCase {
    uint32_t width, height;
    bool alpha;
};

// ImageMagick writes each picture as a BMP3 file and decodes it again to raw bytes. Our reader
// must match that decode exactly, once the row order is reversed with FlipRows.
TEST(FileBlockImgBmpTest, MatchesImageMagickDecode) {
    TempDir dir;
    // Odd widths exercise the row padding of 24-bit files.
    const BmpCase cases[] = {{1, 1, false}, {3, 2, false}, {5, 4, false}, {7, 3, false},
                             {8, 2, false}, {5, 3, true},  {2, 7, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << (c.alpha ? " RGBA" : " RGB"));
        const std::string file = dir / "p.bmp", raw = dir / "p.raw";
        // With alpha, the bmp3:alpha define keeps four bytes a pixel. Otherwise truecolor forces
        // 24-bit pixels instead of a palette.
        const std::string type = c.alpha ? "-define bmp3:alpha=true" : "-type truecolor";
        ASSERT_TRUE(Shell("convert " + Picture(c.width, c.height, c.alpha) + " " + type +
                          " -define bmp:format=bmp3 " + file));
        const uint32_t bpp = c.alpha ? 4 : 3;
        // The reference is ImageMagick's own decode of the file just written, at 8 bits a channel.
        ASSERT_TRUE(Shell("convert " + file + " -depth 8 " + (c.alpha ? "rgba:" : "rgb:") + raw));
        CFileBlockImgBmp bmp;
        ASSERT_TRUE(bmp.Load(file.c_str()));
        EXPECT_EQ(bmp.width, c.width);
        EXPECT_EQ(bmp.height, c.height);
        ASSERT_EQ(bmp.bytesPerPixel, bpp);
        // The reader's rows run in the opposite order to ImageMagick's raw output, hence FlipRows
        // on the reference.
        EXPECT_EQ(Pixels(bmp), FlipRows(ReadAll(raw), c.width, c.height, bpp));
    }
}

// Each case damages a good file in one way: it overwrites one header field, changes the file
// length, or both.
struct BmpDamage {
    const char* what;
    size_t offset; // where a little-endian value is written; SIZE_MAX: only resize
    uint32_t value;
    int bytes;   // 2 or 4
    long resize; // new file length relative to the original, 0 to keep
};

// Every damaged file must fail both Load and LoadFromMemory. A failed Load must leave the object
// with no buffer and zero sizes.
TEST(FileBlockImgBmpTest, RefusesBadHeaders) {
    TempDir dir;
    const std::string good = dir / "good.bmp";
    // 5 x 3 x 24 bit: rows of 15 bytes padded to 16, 102 bytes in all.
    ASSERT_TRUE(
        Shell("convert " + Picture(5, 3, false) + " -type truecolor -define bmp:format=bmp3 " + good));
    const auto original = ReadAll(good);
    // 54 header bytes plus 3 rows of 16 make 102. Pinning this keeps the field offsets and length
    // changes meaningful.
    ASSERT_EQ(original.size(), 102u);
    // Offsets follow the 14-byte file header and 40-byte info header. 0x40000000 pixels × 3 bytes
    // × 3 rows does not fit in 32 bits. The cuts leave 99, 54 and 53 bytes, the last one byte
    // short of the headers.
    const BmpDamage cases[] = {
        {"signature", 0, 0x4142, 2, 0},
        {"reserved 1", 6, 1, 2, 0},
        {"reserved 2", 8, 1, 2, 0},
        {"pixel data not at 54", 10, 58, 4, 0},
        {"info header size", 14, 108, 4, 0},
        {"width 0", 18, 0, 4, 0},
        {"height 0", 22, 0, 4, 0},
        {"negative width", 18, uint32_t(-5), 4, 0},
        {"negative height", 22, uint32_t(-3), 4, 0},
        {"huge width", 18, 0x7FFFFFFF, 4, 0},
        {"width whose pixel buffer overflows", 18, 0x40000000, 4, 0},
        {"planes", 26, 2, 2, 0},
        {"8 bits per pixel", 28, 8, 2, 0},
        {"16 bits per pixel", 28, 16, 2, 0},
        {"compression", 30, 1, 4, 0},
        {"image size 0", 34, 0, 4, 0},
        {"colours used", 46, 1, 4, 0},
        {"important colours", 50, 1, 4, 0},
        // 3*w*h + 54 = 99 bytes would pass a test that forgets the row padding.
        {"last row cut short", SIZE_MAX, 0, 0, -3},
        {"header only", SIZE_MAX, 0, 0, -48},
        {"53 bytes", SIZE_MAX, 0, 0, -49},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from a fresh copy of the undamaged bytes.
        auto bytes = original;
        if (c.offset != SIZE_MAX) {
            if (c.bytes == 2)
                PutLe16(bytes, c.offset, c.value);
            else
                PutLe32(bytes, c.offset, c.value);
        }
        // A negative resize shortens the file by that many bytes.
        if (c.resize) bytes.resize(size_t(long(bytes.size()) + c.resize));
        WriteAll(dir / "bad.bmp", bytes);
        CFileBlockImgBmp bmp;
        EXPECT_FALSE(bmp.Load((dir / "bad.bmp").c_str()));
        EXPECT_EQ(bmp.size, 0u);
        EXPECT_EQ(bmp.data, nullptr);
        EXPECT_EQ(bmp.width + bmp.height + bmp.bytesPerPixel, 0u);
        EXPECT_FALSE(bmp.LoadFromMemory(bytes.data(), bytes.size()));
    }
    CFileBlockImgBmp bmp;
    // The undamaged bytes load from memory, so each refusal above comes from its damage alone.
    EXPECT_TRUE(bmp.LoadFromMemory(original.data(), original.size())); // the undamaged file loads
    EXPECT_FALSE(bmp.Load((dir / "missing.bmp").c_str()));
}

TEST(FileBlockImgBmpTest, GetPixelsStaysWithinLengthAndPicture) {
    TempDir dir;
    ASSERT_TRUE(Shell("convert " + Picture(5, 3, false) + " -type truecolor -define bmp:format=bmp3 " +
                      (dir / "p.bmp")));
    CFileBlockImgBmp bmp;
    ASSERT_TRUE(bmp.Load((dir / "p.bmp").c_str()));
    const auto all = Pixels(bmp);
    // One row and one byte: exactly that many bytes arrive, the rest of the buffer is untouched.
    std::vector<uint8_t> part(all.size(), 0xEE);
    // Five pixels of 3 bytes make 15 bytes a row, so 16 is one row and one byte. The match with
    // Pixels shows the copy comes without row padding.
    ASSERT_TRUE(bmp.GetPixels(part.data(), 16));
    EXPECT_TRUE(std::equal(part.begin(), part.begin() + 16, all.begin()));
    EXPECT_TRUE(std::all_of(part.begin() + 16, part.end(), [](uint8_t b) { return b == 0xEE; }));
    // More than the picture holds, though still below size - 54, is refused.
    std::vector<uint8_t> big(all.size() + 1);
    // 46 bytes is one more than the 45 the picture holds, though the file carries 48 bytes of
    // padded pixel data.
    EXPECT_FALSE(bmp.GetPixels(big.data(), static_cast<uint32_t>(big.size())));
    // A null destination is refused whatever the length.
    EXPECT_FALSE(bmp.GetPixels(nullptr, 4));
    bmp.Free();
    // After Free even a 3-byte request fails, because no pixel data remains.
    EXPECT_FALSE(bmp.GetPixels(big.data(), 3));
}

TEST(FileBlockImgBmpTest, SetPixelsWritesFilesImageMagickReads) {
    TempDir dir;
    for (const uint32_t bpp : {3u, 4u}) {
        SCOPED_TRACE(bpp);
        const uint32_t w = 5, h = 3;
        std::vector<uint8_t> pixels(w * h * bpp);
        // The byte pattern wraps mod 256 and differs between neighbours, so swapped channels or
        // shifted rows would show.
        for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = uint8_t(i * 37 + 11);
        CFileBlockImgBmp bmp;
        bmp.width = w;
        bmp.height = h;
        bmp.bytesPerPixel = bpp;
        // A length one byte short of width × height × bytesPerPixel is refused.
        EXPECT_FALSE(bmp.SetPixels(pixels.data(), static_cast<uint32_t>(pixels.size() - 1)));
        ASSERT_TRUE(bmp.SetPixels(pixels.data(), static_cast<uint32_t>(pixels.size())));
        ASSERT_TRUE(bmp.Save((dir / "out.bmp").c_str()));
        ASSERT_TRUE(Shell("convert " + (dir / "out.bmp") + " -depth 8 " + (bpp == 4 ? "rgba:" : "rgb:") +
                          (dir / "out.raw")));
        // The file must read back the same through ImageMagick, with rows flipped, and through our
        // own reader.
        EXPECT_EQ(FlipRows(ReadAll(dir / "out.raw"), w, h, bpp), pixels);
        CFileBlockImgBmp back;
        ASSERT_TRUE(back.Load((dir / "out.bmp").c_str()));
        EXPECT_EQ(Pixels(back), pixels);
    }
}

// ---- PNG ----

struct PngCase {
    const char* what;
    const char* options; // colour type and depth for ImageMagick's PNG writer
    bool alpha;          // picture with transparency
    uint8_t colourType;  // as stored in the file
    uint32_t bpp;        // bytes per pixel we keep
};

// Each case writes a 7 × 5 PNG of one colour type and builds an expected buffer from ImageMagick's
// RGBA decode. That buffer is compared with the decoded data and, where allowed, with GetPixels.
TEST(FileBlockImgPngTest, MatchesImageMagickDecode) {
    TempDir dir;
    const PngCase cases[] = {
        {"RGB", "-define png:color-type=2 -define png:bit-depth=8", false, 2, 3},
        {"RGBA", "-define png:color-type=6 -define png:bit-depth=8", true, 6, 4},
        {"RGB 16 bit", "-define png:color-type=2 -define png:bit-depth=16", false, 2, 3},
        {"RGBA interlaced", "-define png:color-type=6 -define png:bit-depth=8 -interlace PNG", true, 6, 4},
        {"grey", "-colorspace gray -define png:color-type=0 -define png:bit-depth=8", false, 0, 1},
        {"grey with alpha", "-colorspace gray -define png:color-type=4 -define png:bit-depth=8", true, 4, 2},
        {"palette", "-colors 16 -type palette -define png:color-type=3", false, 3, 1},
    };
    const uint32_t w = 7, h = 5;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string file = dir / "p.png";
        ASSERT_TRUE(Shell("convert " + Picture(w, h, c.alpha) + " " + c.options + " png:" + file));
        const auto bytes = ReadAll(file);
        ASSERT_GT(bytes.size(), 25u);
        // Byte 25 is IHDR's colour type: 8 signature bytes, 8 of chunk length and type, 8 of width
        // and height, then 1 of bit depth. The check keeps each case on the type it means to test.
        ASSERT_EQ(bytes[25], c.colourType) << "the fixture has another colour type";
        // ImageMagick's decode to 8-bit RGBA (16-bit samples keep their high byte, as in our decoder).
        const bool wide = std::string(c.options).find("bit-depth=16") != std::string::npos;
        // 16-bit files are decoded at depth 16 and narrowed below to one byte a sample.
        ASSERT_TRUE(Shell("convert " + file + " -depth " + (wide ? "16" : "8") + " rgba:" + (dir / "p.raw")));
        auto ref = ReadAll(dir / "p.raw");
        if (wide)
            for (size_t i = 0; i < ref.size() / 2; ++i) ref[i] = ref[2 * i + 1];
        // After narrowing, only the first w × h × 4 bytes are meaningful; the rest is dropped.
        ref.resize(size_t(w) * h * 4);
        // Of every RGBA pixel the first bpp bytes are kept.
        std::vector<uint8_t> expect;
        for (size_t i = 0; i < ref.size(); i += 4) expect.insert(expect.end(), &ref[i], &ref[i] + c.bpp);
        expect = FlipRows(expect, w, h, c.bpp);

        CFileBlockImgPng png;
        ASSERT_TRUE(png.Load(file.c_str()));
        EXPECT_EQ(png.width, w);
        EXPECT_EQ(png.height, h);
        ASSERT_EQ(png.bytesPerPixel, c.bpp);
        ASSERT_GE(png.size, expect.size());
        // The decoded data is compared directly because GetPixels refuses 1- and 2-byte pixels.
        // The buffer may be longer than the picture, which is why the size check is ASSERT_GE.
        EXPECT_EQ(std::vector<uint8_t>(png.data.get(), png.data.get() + expect.size()), expect);
        std::vector<uint8_t> out(expect.size());
        // GetPixels succeeds only for pixels of 3 or 4 bytes.
        EXPECT_EQ(png.GetPixels(out.data(), static_cast<uint32_t>(out.size())), c.bpp >= 3);
        if (c.bpp >= 3) {
            EXPECT_EQ(out, expect);
        }
    }
}

TEST(FileBlockImgPngTest, RefusesDamagedFiles) {
    TempDir dir;
    ASSERT_TRUE(Shell("convert " + Picture(6, 4, false) + " png24:" + (dir / "good.png")));
    const auto good = ReadAll(dir / "good.png");
    // Finds the IDAT chunk type. std::end("IDAT") - 1 leaves out the string's terminating null.
    const auto idat = size_t(std::search(good.begin(), good.end(), std::begin("IDAT"), std::end("IDAT") - 1) -
                             good.begin());
    // Makes sure idat + 10, six bytes into the compressed data, lies inside the file.
    ASSERT_LT(idat + 10, good.size());
    struct Damage {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    // XOR with 0x55 always changes the byte, so each flipped copy really differs from the good
    // file.
    auto flipped = [&](size_t at) {
        auto b = good;
        b[at] ^= 0x55;
        return b;
    };
    // Byte 29 is the first byte of IHDR's CRC, after 13 data bytes from offset 16. The last 12
    // bytes are the data-less IEND chunk: length, type and CRC.
    const std::vector<Damage> cases = {
        {"empty", {}},
        {"not a PNG", {'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0}},
        {"signature only", std::vector<uint8_t>(good.begin(), good.begin() + 8)},
        {"cut in half", std::vector<uint8_t>(good.begin(), good.begin() + good.size() / 2)},
        {"no end chunk", std::vector<uint8_t>(good.begin(), good.end() - 12)},
        {"IHDR checksum", flipped(29)},
        {"image data", flipped(idat + 10)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteAll(dir / "bad.png", c.bytes);
        CFileBlockImgPng png;
        EXPECT_FALSE(png.Load((dir / "bad.png").c_str()));
        EXPECT_EQ(png.size, 0u);
        EXPECT_EQ(png.width + png.height + png.bytesPerPixel, 0u);
    }
    CFileBlockImgPng png;
    // The undamaged bytes load from memory, so the refusals come from the damage.
    EXPECT_TRUE(png.LoadFromMemory(good.data(), good.size()));
    EXPECT_FALSE(png.Load((dir / "missing.png").c_str()));
}

TEST(FileBlockImgPngTest, SetPixelsWritesFilesImageMagickReads) {
    TempDir dir;
    for (const uint32_t bpp : {3u, 4u}) {
        SCOPED_TRACE(bpp);
        const uint32_t w = 5, h = 3;
        std::vector<uint8_t> pixels(w * h * bpp);
        // A different wrapping byte pattern from the BMP test, with the same purpose: neighbouring
        // bytes differ.
        for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = uint8_t(i * 53 + 5);
        CFileBlockImgPng png;
        png.width = w;
        png.height = h;
        png.bytesPerPixel = bpp;
        ASSERT_TRUE(png.SetPixels(pixels.data(), static_cast<uint32_t>(pixels.size())));
        ASSERT_TRUE(png.Save((dir / "out.png").c_str()));
        ASSERT_TRUE(Shell("convert " + (dir / "out.png") + " -depth 8 " + (bpp == 4 ? "rgba:" : "rgb:") +
                          (dir / "out.raw")));
        EXPECT_EQ(FlipRows(ReadAll(dir / "out.raw"), w, h, bpp), pixels);
        CFileBlockImgPng back;
        ASSERT_TRUE(back.Load((dir / "out.png").c_str()));
        EXPECT_EQ(Pixels(back), pixels);
    }
}

// ---- JPEG ----

struct JpgCase {
    const char* what;
    const char* options;
    uint32_t width, height, bpp;
};

// JPEG decoders may round differently, so each byte may differ from ImageMagick's decode by up to
// 2 instead of matching exactly.
TEST(FileBlockImgJpgTest, MatchesImageMagickDecode) {
    TempDir dir;
    const JpgCase cases[] = {
        {"RGB 4:2:0", "-quality 90", 17, 11, 3},
        {"RGB 4:4:4", "-quality 95 -sampling-factor 1x1", 8, 8, 3},
        {"progressive", "-quality 80 -interlace JPEG", 21, 9, 3},
        {"grey", "-colorspace gray -quality 85", 9, 13, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string file = dir / "p.jpg";
        ASSERT_TRUE(Shell("convert " + Picture(c.width, c.height, false) + " " + c.options + " " + file));
        ASSERT_TRUE(
            Shell("convert " + file + " -depth 8 " + (c.bpp == 1 ? "gray:" : "rgb:") + (dir / "p.raw")));
        const auto expect = FlipRows(ReadAll(dir / "p.raw"), c.width, c.height, c.bpp);
        CFileBlockImgJpg jpg;
        ASSERT_TRUE(jpg.Load(file.c_str()));
        EXPECT_EQ(jpg.width, c.width);
        EXPECT_EQ(jpg.height, c.height);
        ASSERT_EQ(jpg.bytesPerPixel, c.bpp);
        // The buffer is exactly packed, with no row padding: 17 × 11 × 3 is 561 bytes.
        EXPECT_EQ(jpg.size, c.width * c.height * c.bpp);
        EXPECT_LE(MaxDiff(Pixels(jpg), expect), 2);
    }
}

// Each damaged file must fail both Load and LoadFromMemory and leave the object with zero sizes
// and a null handle. That it comes back at all shows the decoder did not end the process.
TEST(FileBlockImgJpgTest, CorruptFilesFailWithoutEndingTheProcess) {
    TempDir dir;
    ASSERT_TRUE(Shell("convert " + Picture(16, 16, false) + " -quality 90 " + (dir / "good.jpg")));
    const auto good = ReadAll(dir / "good.jpg");
    // The frame header's sample precision: 8 bits is all the decoder takes.
    size_t sof = 0;
    // Scans for FF C0 frame-header markers; the last match wins because sof is overwritten on each
    // hit. Position 0 holds the start marker, so 0 means none was found.
    for (size_t i = 0; i + 4 < good.size(); ++i)
        if (good[i] == 0xFF && good[i + 1] == 0xC0) sof = i;
    ASSERT_NE(sof, 0u);
    auto badPrecision = good;
    // In the frame header the precision byte sits at +4 after the two marker and two length bytes.
    // Height is at +5, width at +7 and the component count at +9.
    badPrecision[sof + 4] = 7;
    auto zeroWidth = good;
    zeroWidth[sof + 7] = zeroWidth[sof + 8] = 0;
    auto badComponents = good;
    badComponents[sof + 9] = 0;
    // The start marker followed by 200 bytes of i*13+1, which wraps mod 256 and is not a valid
    // marker sequence.
    std::vector<uint8_t> garbage = {0xFF, 0xD8};
    for (int i = 0; i < 200; ++i) garbage.push_back(uint8_t(i * 13 + 1));
    struct Damage {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    // Cutting at sof + 6 ends the file inside the frame header's height field.
    const std::vector<Damage> cases = {
        {"empty", {}},
        {"not a JPEG", {'B', 'M', 1, 2, 3, 4}},
        {"start marker only", {0xFF, 0xD8}},
        {"cut inside the headers", std::vector<uint8_t>(good.begin(), good.begin() + sof + 6)},
        {"garbage after the start marker", garbage},
        {"7-bit precision", badPrecision},
        {"zero width", zeroWidth},
        {"no components", badComponents},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteAll(dir / "bad.jpg", c.bytes);
        CFileBlockImgJpg jpg;
        EXPECT_FALSE(jpg.Load((dir / "bad.jpg").c_str()));
        EXPECT_EQ(jpg.size, 0u);
        EXPECT_EQ(jpg.width + jpg.height + jpg.bytesPerPixel, 0u);
        EXPECT_EQ(jpg.handle, nullptr);
        EXPECT_FALSE(jpg.LoadFromMemory(c.bytes.data(), c.bytes.size()));
    }
    CFileBlockImgJpg jpg;
    EXPECT_TRUE(jpg.LoadFromMemory(good.data(), good.size()));
    EXPECT_FALSE(jpg.Load((dir / "missing.jpg").c_str()));
    EXPECT_FALSE(jpg.SetPixels(good.data(), 16)); // no JPEG encoding
}

} // namespace
