// Helpers shared by the skeleton, curve and font-metric readers: loading a document, an iterative
// depth-first walk, and the number and name conversions the formats use.
#pragma once

#include <tinyxml2.h>

#include <cstddef>
#include <cstring>
#include <string>

namespace xmlread {

// Our XML files are a few kilobytes; anything much larger is not one of them and is refused before
// the parser builds a tree for it.
inline constexpr std::size_t kMaxFileBytes = 8u << 20;

// Loads and parses the whole file; false when it is missing, too large or not well-formed.
bool LoadDocument(const char* path, tinyxml2::XMLDocument& doc);

// Reads text as "%d" does (leading blanks, optional sign, decimal digits, rest ignored). Values beyond
// the int range saturate. Returns false and leaves out unchanged when no digits are found.
bool ReadInt(const char* text, int& out);
// Reads text as "%lf" does. Returns false and leaves out unchanged when no number is found.
bool ReadDouble(const char* text, double& out);
// double to float without undefined behaviour: out-of-range values become infinities.
float ToFloat(double v);
// The first maxChars characters of text.
std::string Truncated(const char* text, std::size_t maxChars);

// Visits every node below root depth-first in document order: enter (node) before its children,
// leave (node) after them. enter returning false ends the walk; the result is false then.
template <class Enter, class Leave> bool Walk(const tinyxml2::XMLNode& root, Enter&& enter, Leave&& leave) {
    const tinyxml2::XMLNode* node = root.FirstChild();
    while (node) {
        if (!enter(*node)) return false;
        if (const tinyxml2::XMLNode* child = node->FirstChild()) {
            node = child;
            continue;
        }
        // No children: leave this node and every ancestor that has no next sibling.
        for (;;) {
            leave(*node);
            if (const tinyxml2::XMLNode* next = node->NextSibling()) {
                node = next;
                break;
            }
            node = node->Parent();
            if (!node || node == &root) return true;
        }
    }
    return true;
}

// The element's name equals name exactly.
inline bool IsNamed(const tinyxml2::XMLElement& e, const char* name) {
    return std::strcmp(e.Name(), name) == 0;
}

} // namespace xmlread
