/*
 * Checks how LoadFont turns an XML font description into a Font. Header attributes set the name,
 * the character range, ascent and descent; char elements set a glyph's width, tx and ty. Ascent,
 * descent and glyph values are divided by 10000. Each test writes the XML into an XmlTestFile and
 * loads it into a Font, sometimes with fields seeded beforehand. It then checks the return value,
 * the valid and error flags and the fields. The return value reports whether the file was read
 * without error, while valid reports whether the latest header was accepted, so a load can succeed
 * with valid false.
 */
#include "res/XmlFont.h"

#include "XmlTestFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>

namespace {

// An accepted header with all six attributes, spliced in as a prefix wherever a test needs char
// elements to select glyphs.
constexpr const char* kHeader =
    R"(<header name="F" charFirst="32" charLast="126" ascent="600" descent="200"/>)";

TEST(XmlFont, ReadsHeaderAndGlyphs) {
    // Worked scale: ascent 625 / 10000 = 0.0625 = 8/128, and width 468.75 / 10000 = 6/128. The
    // prolog, the comment, the text and a char placed after the header closes are all accepted.
    XmlTestFile file(std::string(R"(<?xml version="1.0"?><!-- metrics -->)") +
                     R"(<header name="Zz" charFirst="65" charLast="90" ascent="625" descent="156.25">
                          text <char idx="65" width="468.75" tx="78.125" ty="1e4"/>
                          <char idx="90" ty="-5" tx="x"/></header>
                        <char idx="66" width="1"/>)");
    Font font;
    // Seeded values show that LoadFont writes into the caller's Font without resetting its glyph
    // table first.
    font.glyphs[90].tx = 7;
    font.glyphs[67].width = 3;
    ASSERT_TRUE(LoadFont(file.Path(), font));
    EXPECT_TRUE(font.valid);
    EXPECT_FALSE(font.error);
    EXPECT_STREQ(font.fontName, "Zz");
    EXPECT_EQ(font.charFirst, 65);
    EXPECT_EQ(font.charLast, 90);
    EXPECT_EQ(font.ascent, 8 / 128.0f);
    EXPECT_EQ(font.descent, 2 / 128.0f);
    EXPECT_EQ(font.glyphs[65].width, 6 / 128.0f);
    EXPECT_EQ(font.glyphs[65].tx, 1 / 128.0f);
    EXPECT_EQ(font.glyphs[65].ty, 1.0f);
    EXPECT_EQ(font.glyphs[90].ty, -0.0005f);
    EXPECT_EQ(font.glyphs[90].tx, 7.0f); // did not parse: unchanged
    EXPECT_EQ(font.glyphs[66].width, 0.0001f);
    EXPECT_EQ(font.glyphs[67].width, 3.0f); // not in the file: unchanged
}

TEST(XmlFont, HeaderAcceptance) {
    struct Case {
        const char* header;
        bool valid;
        int charFirst, charLast; // afterwards; the font starts with 50 and 40
    } cases[] = {
        {R"(<header charFirst="1" charLast="256" ascent="1" descent="0"/>)", true, 1, 256},
        {R"(<header charFirst="1" charLast="257" ascent="1" descent="0"/>)", false, 1, 257},
        {R"(<header charFirst="126" charLast="126" ascent="1" descent="1"/>)", false, 126, 126},
        {R"(<header charFirst="32" charLast="126" ascent="100" descent="-100"/>)", false, 32, 126},
        {R"(<header charFirst="32" charLast="126" ascent="100"/>)", false, 32, 126}, // three attributes
        {R"(<header name="n" charFirst="0" charLast="60" ascent="1"/>)", true, 50, 60},
        {R"(<header name="n" charFirst="-3" charLast="x" ascent="1"/>)", false, 50, 40},
        {R"(<header name="n" charFirst="20" ascent="1" descent="1"/>)", true, 20, 40},
        // The latest header decides.
        {R"(<header charFirst="1" charLast="9" ascent="1" descent="1"/><header name="n"/>)", false, 1, 9},
        {R"(<header name="n"/><header charFirst="1" charLast="9" ascent="1" descent="1"/>)", true, 1, 9},
    };
    // Read from the rows: ranges are written even when the header is rejected (charLast 257, first
    // equal to last, a negative descent, only three attributes). A charFirst of 0 or -3 and a
    // charLast that does not parse leave the earlier value. A header lacking some attributes still
    // passes when the resulting range is ordered, as charFirst 20 with the kept charLast 40.
    for (const Case& c : cases) {
        XmlTestFile file(c.header);
        Font font;
        font.charFirst = 50;
        font.charLast = 40;
        EXPECT_TRUE(LoadFont(file.Path(), font)) << c.header;
        EXPECT_EQ(font.valid, c.valid) << c.header;
        EXPECT_EQ(font.charFirst, c.charFirst) << c.header;
        EXPECT_EQ(font.charLast, c.charLast) << c.header;
    }
}

// The rows show that unknown elements and attributes fail, element names are case-sensitive, and
// idx must be present and come first. An idx below charFirst, past the table or not a number also
// fails.
TEST(XmlFont, UnexpectedContentFailsTheLoad) {
    const char* cases[] = {
        R"(<char idx="65" width="1"/>)",                                         // char before any header
        R"(<header charFirst="32" charLast="126" ascent="1"/><char idx="65"/>)", // header not accepted
        R"(<font/>)",
        R"(<header name="F" charFirst="32" charLast="126" ascent="600" descent="200" size="8"/>)",
        "HEADER<char width=\"1\" idx=\"65\"/>",
        "HEADER<char idx=\"65\" colour=\"red\"/>",
        "HEADER<char idx=\"20\" width=\"1\"/>", // below charFirst: no glyph selected
        "HEADER<char idx=\"300\" tx=\"1\"/>",   // outside the table
        "HEADER<char idx=\"A\" ty=\"1\"/>",     // does not parse
        "HEADER<char tx=\"1\"/>",
        "<Header/>",
    };
    for (std::string xml : cases) {
        // "HEADER" is six characters long, so substr(6) keeps everything after it behind kHeader.
        if (xml.starts_with("HEADER")) xml = kHeader + xml.substr(6);
        XmlTestFile file(xml);
        Font font;
        EXPECT_FALSE(LoadFont(file.Path(), font)) << xml;
        EXPECT_TRUE(font.error) << xml;
    }
}

TEST(XmlFont, AHeaderCutShortByAnUnknownAttributeLeavesTheFontInvalid) {
    // An accepted header first; the second changes the ranges (or not) and then meets an attribute it
    // does not know. Valid must not keep vouching for the first header's ranges.
    const char* cases[] = {
        R"(<header charLast="100000" size="8"/>)",
        R"(<header charFirst="200" colour="red" charLast="9"/>)",
        R"(<header name="G" charFirst="40" charLast="50" ascent="1" descent="1" size="8"/>)",
        R"(<header size="8"/>)",
    };
    for (const char* second : cases) {
        // Under kHeader alone the trailing char loads, so the failure comes from the second
        // header.
        XmlTestFile file(std::string(kHeader) + second + R"(<char idx="65" width="1"/>)");
        Font font;
        EXPECT_FALSE(LoadFont(file.Path(), font)) << second;
        EXPECT_TRUE(font.error) << second;
        EXPECT_FALSE(font.valid) << second;
    }
}

TEST(XmlFont, ErrorStopsTheWalkAndKeepsEarlierGlyphs) {
    XmlTestFile file(std::string(kHeader) +
                     R"(<char idx="65" width="10000"/><bogus/><char idx="66" width="20000"/>
        <header name="G" charFirst="40" charLast="50" ascent="1" descent="1"/>)");
    Font font;
    EXPECT_FALSE(LoadFont(file.Path(), font));
    EXPECT_TRUE(font.error);
    // 10000 / 10000 gives 1.0 for glyph 65. The bogus element ends the walk, so glyph 66 keeps its
    // zero and the later header never replaces name F or charFirst 32.
    EXPECT_EQ(font.glyphs[65].width, 1.0f);
    EXPECT_EQ(font.glyphs[66].width, 0.0f);
    EXPECT_STREQ(font.fontName, "F");
    EXPECT_EQ(font.charFirst, 32);
}

TEST(XmlFont, CodesOutsideTheGlyphTableAreSkipped) {
    // A caller's font may start with any range; the table has 257 entries whatever the header says.
    XmlTestFile file(R"(<header name="n" charLast="256" ascent="1" descent="1"/>
        <char idx="-1"/><char idx="-2147483649"/><char idx="257"/><char idx="256" width="5"/>)");
    // The header omits charFirst, so it stays at -100000 and every idx passes the range check;
    // only the table bounds decide.
    Font font;
    font.charFirst = -100000;
    // Out-of-table codes carrying no value attribute are passed over; glyph 256 gets 5 / 10000 =
    // 0.0005.
    ASSERT_TRUE(LoadFont(file.Path(), font));
    EXPECT_TRUE(font.valid);
    EXPECT_EQ(font.glyphs[256].width, 0.0005f);

    XmlTestFile negative(
        R"(<header name="n" charLast="256" ascent="1" descent="1"/><char idx="-1" width="5"/>)");
    Font other;
    other.charFirst = -100000;
    // The same code -1 carrying a width fails the load instead of being skipped.
    EXPECT_FALSE(LoadFont(negative.Path(), other));
}

TEST(XmlFont, ClearsFlagsAndFailsWithoutAFile) {
    XmlTestFile onlyComment("<!-- nothing -->");
    Font font;
    // Both flags start true; a file holding only a comment loads yet clears them, so they are
    // reset before reading.
    font.valid = font.error = true;
    EXPECT_TRUE(LoadFont(onlyComment.Path(), font));
    EXPECT_FALSE(font.valid);
    EXPECT_FALSE(font.error);

    XmlTestFile broken(std::string(kHeader) + "<char");
    // A truncated element and a missing file both return false and leave valid cleared.
    const char* paths[] = {broken.Path(), "/nonexistent/font.xml"};
    for (const char* path : paths) {
        font.valid = true;
        EXPECT_FALSE(LoadFont(path, font)) << path;
        EXPECT_FALSE(font.valid) << path;
    }
}

TEST(XmlFont, NameKeepsAtMost255Characters) {
    const std::string name(400, 'q');
    XmlTestFile file("<header name=\"" + name + "\" charFirst=\"1\" charLast=\"2\" ascent=\"1\"/>");
    Font font;
    // Filling the buffer with 'x' makes the check also prove a terminator follows the 255th
    // character.
    std::fill(std::begin(font.fontName), std::end(font.fontName), 'x');
    ASSERT_TRUE(LoadFont(file.Path(), font));
    EXPECT_EQ(std::string(font.fontName), name.substr(0, 255));
}

} // namespace
