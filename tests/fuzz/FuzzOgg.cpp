/*
 * Loads arbitrary bytes as Ogg audio. A failed load must leave the block empty; a successful one
 * holds PCM no larger than kMaxPcmBytes, with channels and rate.
 */
#include "FuzzCheck.h"
#include "res/FileBlockOgg.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t n) {
    CFileBlockOgg ogg;
    if (!ogg.LoadFromMemory(bytes, n)) {
        FUZZ_CHECK(ogg.size == 0 && !ogg.data && ogg.pcmBytes == 0);
        return 0;
    }
    FUZZ_CHECK(ogg.size > 0 && ogg.pcmBytes == ogg.size && ogg.size <= CFileBlockOgg::kMaxPcmBytes);
    FUZZ_CHECK(ogg.channels > 0 && ogg.rate > 0);
    return 0;
}
