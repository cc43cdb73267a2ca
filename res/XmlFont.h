// Glyph metrics of the bitmap font, read from font-metric XML into the text renderer's Font record.
#pragma once

#include "gfx/TextRenderer.h"

// Clears valid and error, loads the file and reads its "header" and "char" elements. The walk stops
// at the first unexpected element or attribute, which sets error; glyphs read before it remain.
// False when the file cannot be loaded or error is set. Each header decides valid anew: a header that
// is cut short by an unexpected attribute leaves valid false, whatever an earlier header set. Font
// fields the file does not name keep their values.
bool LoadFont(const char* path, Font& font);
