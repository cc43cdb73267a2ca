/*
 * Loads arbitrary bytes as a text block, which must succeed even for empty input: a copy of the
 * bytes plus one zero, read from a cursor at the start.
 */
#include "FuzzCheck.h"
#include "res/FileBlockTxt.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t n) {
    CFileBlockTxt txt;
    FUZZ_CHECK(txt.LoadFromMemory(bytes, n));
    FUZZ_CHECK(txt.size == n + 1 && txt.data[n] == 0 &&
               txt.cursor == reinterpret_cast<char*>(txt.data.get()));
    FUZZ_CHECK(n == 0 || std::memcmp(txt.data.get(), bytes, n) == 0);
    // The terminating zero bounds every string walk.
    FUZZ_CHECK(std::strlen(txt.cursor) <= n);
    return 0;
}
