#include "FuzzCheck.h"
#include "res/FileWav.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t n) {
    CFileWav wav;
    if (!wav.OpenMemory(bytes, n)) {
        FUZZ_CHECK(wav.handle == nullptr);
        return 0;
    }
    FUZZ_CHECK(wav.dataBytes <= n);
    // The caller reads samples until the data ends.
    std::vector<uint8_t> samples(4096);
    uint64_t total = 0;
    while (const uint32_t got = wav.Read(samples.data(), static_cast<uint32_t>(samples.size()))) total += got;
    FUZZ_CHECK(total <= n);
    FUZZ_CHECK(!wav.Close()); // opened for reading: nothing to patch
    return 0;
}
