/*
 * Loads a size-checked file into a tinyxml2 document and converts attribute text to numbers and
 * bounded strings, reporting failure instead of throwing.
 */
#include "res/XmlRead.h"

#include "res/RegularFile.h"

#include <climits>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>

namespace xmlread {

bool LoadDocument(const char* path, tinyxml2::XMLDocument& doc) {
    if (!path) return false;
    std::FILE* f = OpenRegularFile(path, "rb");
    if (!f) return false;
    struct stat st{};
    // The size is checked on the open handle before parsing, so a file over kMaxFileBytes is
    // refused unread.
    const bool fits = ::fstat(fileno(f), &st) == 0 && static_cast<uintmax_t>(st.st_size) <= kMaxFileBytes;
    const bool ok = fits && doc.LoadFile(f) == tinyxml2::XML_SUCCESS;
    // The file is closed whether or not parsing succeeded.
    std::fclose(f);
    return ok;
}

bool ReadInt(const char* text, int& out) {
    if (!text) return false;
    char* end = nullptr;
    const long v = std::strtol(text, &end, 10);
    if (end == text) return false;
    // long may be wider than int, so text such as "99999999999" clamps to INT_MAX instead of
    // wrapping.
    out = v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : static_cast<int>(v);
    return true;
}

bool ReadDouble(const char* text, double& out) {
    if (!text) return false;
    char* end = nullptr;
    const double v = std::strtod(text, &end);
    if (end == text) return false;
    out = v;
    return true;
}

float ToFloat(double v) {
    constexpr double kMax = std::numeric_limits<float>::max();
    // A double such as 1e300 has no float value; it becomes an infinity.
    if (v > kMax) return std::numeric_limits<float>::infinity();
    if (v < -kMax) return -std::numeric_limits<float>::infinity();
    return static_cast<float>(v); // NaN stays NaN
}

std::string Truncated(const char* text, std::size_t maxChars) {
    if (!text) return {};
    std::size_t n = 0;
    while (n < maxChars && text[n]) ++n;
    return std::string(text, n);
}

} // namespace xmlread
