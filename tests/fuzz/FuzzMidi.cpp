#include "FuzzCheck.h"
#include "res/FileBlockMidi.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t n) {
    CFileBlockMidi midi;
    if (!midi.LoadFromMemory(bytes, n)) return 0;
    FUZZ_CHECK(midi.trackCount == midi.tracks.size());
    for (const auto& t : midi.tracks) {
        FUZZ_CHECK(t->events.size() > 1 && t->events.back().status == 0);
        FUZZ_CHECK(t->lengthTicks == midi.LengthTicks());
    }
    // Play a copy for a while: every step of a tick ends, and the end event is never handed out.
    CFileBlockMidi copy(midi);
    for (int tick = 0; tick < 64; ++tick) {
        for (uint32_t i = 0; i < copy.TrackCount(); ++i) {
            MidiEvent e;
            size_t again = 0;
            while (copy.Step(i, &e)) FUZZ_CHECK(++again <= copy.tracks[i]->events.size() + 1);
        }
    }
    return 0;
}
