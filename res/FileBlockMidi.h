// Standard MIDI files (format 0 and 1), read into per-track event lists that are played tick by tick.
#pragma once

#include "res/FileBlock.h"

#include <cstdint>
#include <memory>
#include <vector>

// One stored event. A status of 0 marks the end of a track.
struct MidiEvent {
    uint32_t delta = 0; // ticks since the previously stored event of the same track
    uint8_t status = 0;
    uint8_t data1 = 0;
    uint8_t data2 = 0;
};

struct MidiTrack {
    std::vector<MidiEvent> events; // in file order, ending with the end event
    size_t cursor = 0;             // index of the next event to arm
    bool armed = false;            // `current` holds an armed event
    MidiEvent current;
    uint32_t remaining = 0; // ticks until `current` is passed out
    uint32_t lengthTicks = 0;
};

class CFileBlockMidi : public CFileBlock {
  public:
    // MIDI files larger than this are refused.
    static constexpr uint32_t kMaxFileSize = 16u << 20;

    CFileBlockMidi() = default;
    // Copies the block, every track (deeply), format, division and tempo.
    CFileBlockMidi(const CFileBlockMidi& other);
    CFileBlockMidi& operator=(const CFileBlockMidi& other);
    ~CFileBlockMidi() override;

    // True when the header is valid and every track chunk read is an "MTrk" chunk of non-zero length.
    bool Load(const char* path) override;
    // Also drops the tracks and clears format, division and tempo.
    void Free() override;

    // Parse bytes in memory the same way.
    bool LoadFromMemory(const void* bytes, size_t n);

    uint32_t TrackCount() const { return trackCount; }
    // The largest lengthTicks of all tracks.
    uint32_t LengthTicks() const;
    // Every track back to its first event, nothing armed.
    void Rewind();
    // Advances one track by one tick. *event receives the event due now, or an event of status 0 when
    // none is (the end event itself is never handed out). Returns true when the caller must step again
    // within the same tick.
    bool Step(uint32_t track, MidiEvent* event);

    uint32_t format = 0;
    uint32_t division = 0;
    uint32_t tempo = 0; // microseconds per quarter note of the last tempo event; 0 without one
    std::vector<std::unique_ptr<MidiTrack>> tracks;
    uint32_t trackCount = 0;

  private:
    bool Parse();
    void ReadTrack(const uint8_t* p, const uint8_t* end, MidiTrack& track);
};
