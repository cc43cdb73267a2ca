#include "res/XmlFont.h"

#include "res/XmlRead.h"

#include <cstring>
#include <iterator>

namespace {

// Metrics are stored in ten-thousandths of the texture width.
bool ReadMetric(const char* text, float& field) {
    double v;
    if (!xmlread::ReadDouble(text, v)) return false;
    field = xmlread::ToFloat(v / 10000);
    return true;
}

// Character codes are taken only when above 0.
void ReadCode(const char* text, int& field) {
    int v;
    if (xmlread::ReadInt(text, v) && v > 0) field = v;
}

// Every header decides valid afresh: it is cleared first and set only when the whole header was read
// and its ranges hold, so an earlier accepted header never vouches for ranges a later one changed.
void ReadHeader(const tinyxml2::XMLElement& e, Font& font) {
    font.valid = false;
    int count = 0;
    for (const tinyxml2::XMLAttribute* a = e.FirstAttribute(); a; a = a->Next(), ++count) {
        const char* name = a->Name();
        if (std::strcmp(name, "name") == 0) {
            const std::string text = xmlread::Truncated(a->Value(), sizeof font.fontName - 1);
            std::memcpy(font.fontName, text.c_str(), text.size() + 1);
        } else if (std::strcmp(name, "charFirst") == 0) {
            ReadCode(a->Value(), font.charFirst);
        } else if (std::strcmp(name, "charLast") == 0) {
            ReadCode(a->Value(), font.charLast);
        } else if (std::strcmp(name, "ascent") == 0) {
            ReadMetric(a->Value(), font.ascent);
        } else if (std::strcmp(name, "descent") == 0) {
            ReadMetric(a->Value(), font.descent);
        } else {
            font.error = true;
            return;
        }
    }
    // The latest header decides, so valid always vouches for the ranges the glyphs are read with.
    font.valid = count >= 4 && font.charLast <= 256 && font.charFirst < font.charLast &&
                 font.ascent + font.descent != 0;
}

void ReadChar(const tinyxml2::XMLElement& e, Font& font) {
    Glyph* glyph = nullptr; // selected by "idx", which must come first
    for (const tinyxml2::XMLAttribute* a = e.FirstAttribute(); a; a = a->Next()) {
        const char* name = a->Name();
        float* field = nullptr;
        if (std::strcmp(name, "idx") == 0) {
            int idx;
            glyph = nullptr;
            // Codes outside the glyph table are skipped even when the header's range allows them.
            if (xmlread::ReadInt(a->Value(), idx) && idx >= font.charFirst && idx <= font.charLast &&
                idx >= 0 && idx < static_cast<int>(std::size(font.glyphs)))
                glyph = &font.glyphs[idx];
            continue;
        }
        if (std::strcmp(name, "width") == 0)
            field = glyph ? &glyph->width : nullptr;
        else if (std::strcmp(name, "tx") == 0)
            field = glyph ? &glyph->tx : nullptr;
        else if (std::strcmp(name, "ty") == 0)
            field = glyph ? &glyph->ty : nullptr;
        if (!field) {
            font.error = true; // an unknown attribute, or a metric without a selected glyph
            return;
        }
        ReadMetric(a->Value(), *field);
    }
}

} // namespace

bool LoadFont(const char* path, Font& font) {
    font.valid = false;
    font.error = false;
    tinyxml2::XMLDocument doc;
    if (!xmlread::LoadDocument(path, doc)) return false;

    xmlread::Walk(
        doc,
        [&](const tinyxml2::XMLNode& node) {
            // Text, comments, the declaration and other markup are passed over.
            const tinyxml2::XMLElement* e = node.ToElement();
            if (!e) return true;
            if (xmlread::IsNamed(*e, "header"))
                ReadHeader(*e, font);
            else if (xmlread::IsNamed(*e, "char") && font.valid)
                ReadChar(*e, font);
            else
                font.error = true;
            return !font.error;
        },
        [](const tinyxml2::XMLNode&) {});
    return !font.error;
}
