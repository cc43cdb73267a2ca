#include "res/FileBlockMidi.h"

#include <algorithm>
#include <cstring>

namespace {
uint32_t Be32(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3];
}
uint16_t Be16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] << 8 | p[1]);
}
uint32_t AddSat(uint32_t a, uint32_t b) {
    return a > UINT32_MAX - b ? UINT32_MAX : a + b;
}
} // namespace

CFileBlockMidi::CFileBlockMidi(const CFileBlockMidi& other)
    : CFileBlock(other), format(other.format), division(other.division), tempo(other.tempo) {
    for (const auto& t : other.tracks) tracks.push_back(std::make_unique<MidiTrack>(*t));
    trackCount = static_cast<uint32_t>(tracks.size());
}

CFileBlockMidi& CFileBlockMidi::operator=(const CFileBlockMidi& other) {
    if (this != &other) {
        CFileBlockMidi copy(other);
        CFileBlock::operator=(copy);
        format = copy.format;
        division = copy.division;
        tempo = copy.tempo;
        tracks = std::move(copy.tracks);
        trackCount = static_cast<uint32_t>(tracks.size());
    }
    return *this;
}

CFileBlockMidi::~CFileBlockMidi() {
    CFileBlockMidi::Free();
}

void CFileBlockMidi::Free() {
    CFileBlock::Free();
    tracks.clear();
    trackCount = 0;
    format = division = tempo = 0;
}

bool CFileBlockMidi::Load(const char* path) {
    Free();
    Close();
    if (!Open(path, kRead)) return false;
    const uint32_t fileSize = Size();
    Close();
    if (fileSize > kMaxFileSize || !CFileBlock::Load(path)) return false;
    return Parse();
}

bool CFileBlockMidi::LoadFromMemory(const void* bytes, size_t n) {
    Free();
    if (n > kMaxFileSize || !CFileBlock::LoadFromMemory(bytes, n)) return false;
    return Parse();
}

bool CFileBlockMidi::Parse() {
    if (!data || size < 14) return false;
    const uint8_t* b = data.get();
    if (std::memcmp(b, "MThd", 4) != 0 || Be32(b + 4) != 6) return false;
    const uint32_t fmt = Be16(b + 8), count = Be16(b + 10);
    if (fmt > 1 || count == 0 || (fmt == 0 && count != 1)) return false;
    format = fmt;
    division = Be16(b + 12);

    uint64_t pos = 14;
    for (uint32_t i = 0; i < count && pos < size; ++i) {
        // A chunk header cut off by the end of the file cannot be an "MTrk" chunk.
        if (pos + 8 > size) return false;
        const uint8_t* chunk = b + pos;
        const uint32_t length = Be32(chunk + 4);
        if (std::memcmp(chunk, "MTrk", 4) != 0 || length == 0) return false;
        const uint64_t end = std::min<uint64_t>(pos + 8 + length, size);
        auto track = std::make_unique<MidiTrack>();
        ReadTrack(chunk + 8, b + end, *track);
        // A track holding nothing but its end is dropped.
        if (track->events.size() > 1) tracks.push_back(std::move(track));
        pos += 8 + uint64_t(length);
    }
    trackCount = static_cast<uint32_t>(tracks.size());

    // All tracks loop with the period of the longest: the shorter ones wait longer before their end.
    const uint32_t longest = LengthTicks();
    for (auto& t : tracks) {
        t->events.back().delta = AddSat(t->events.back().delta, longest - t->lengthTicks);
        t->lengthTicks = longest;
    }
    Rewind();
    return true;
}

// Reads events until `end` or an end-of-track event. Anything that would run past `end` (a delta, a
// length, data bytes) ends the track there.
void CFileBlockMidi::ReadTrack(const uint8_t* p, const uint8_t* end, MidiTrack& track) {
    uint8_t running = 0;
    uint32_t pending = 0; // ticks since the last stored event
    auto left = [&]() { return static_cast<size_t>(end - p); };
    auto store = [&](uint8_t status, uint8_t d1, uint8_t d2) {
        track.events.push_back({pending, status, d1, d2});
        pending = 0;
    };
    // Skips n bytes; false when fewer are left.
    auto skip = [&](uint64_t n) {
        if (n > left()) return false;
        p += n;
        return true;
    };
    while (p < end) {
        uint32_t delta = 0;
        const uint32_t used = ReadVarLen(p, end, &delta);
        if (!used) break;
        p += used;
        track.lengthTicks = AddSat(track.lengthTicks, delta);
        pending = AddSat(pending, delta);
        if (p >= end) break;
        if (*p >> 4 > 7) running = *p++;
        const uint8_t status = running;
        const uint8_t kind = status >> 4;
        if (kind == 0x8 || kind == 0x9 || kind == 0xA || kind == 0xB || kind == 0xE) {
            if (left() < 2) break;
            store(status, p[0], p[1]);
            p += 2;
        } else if (kind == 0xC || kind == 0xD) {
            if (left() < 1) break;
            store(status, p[0], 0);
            p += 1;
        } else if (status == 0xF0) {
            uint32_t n = 0;
            const uint32_t u = ReadVarLen(p, end, &n);
            if (!u || !skip(u) || !skip(n)) break;
        } else if (status == 0xFF) {
            if (left() < 2) break; // type and at least one length byte
            const uint8_t type = *p++;
            if (type == 0x00) {
                const uint8_t len = *p++;
                if (len == 2 && !skip(2)) break;
            } else if ((type >= 0x01 && type <= 0x09) || type == 0x7F) {
                uint32_t n = 0;
                const uint32_t u = ReadVarLen(p, end, &n);
                if (!u || !skip(u) || !skip(n)) break;
            } else if (type == 0x20 || type == 0x21) {
                if (!skip(2)) break;
            } else if (type == 0x2F) {
                const uint8_t len = *p++;
                if (len == 0) {
                    store(0, 0, 0);
                    return;
                }
            } else if (type == 0x51) {
                if (left() < 4) break;
                if (p[0] == 3) tempo = uint32_t(p[1]) << 16 | p[2] << 8 | p[3];
                p += 4;
            } else if (type == 0x54) {
                if (!skip(6)) break;
            } else if (type == 0x58) {
                if (!skip(5)) break;
            } else if (type == 0x59) {
                if (!skip(3)) break;
            } else {
                uint32_t n = 0;
                const uint32_t u = ReadVarLen(p, end, &n);
                if (!u || !skip(u) || !skip(n)) break;
            }
        }
        // 0xF1 ... 0xFE (and running status before any status) store nothing.
    }
    // No end-of-track event: the track still gets its end, carrying any ticks not yet stored.
    store(0, 0, 0);
}

uint32_t CFileBlockMidi::LengthTicks() const {
    uint32_t longest = 0;
    for (const auto& t : tracks) longest = std::max(longest, t->lengthTicks);
    return longest;
}

void CFileBlockMidi::Rewind() {
    for (auto& t : tracks) {
        t->cursor = 0;
        t->armed = false;
        t->current = MidiEvent{};
        t->remaining = 0;
    }
}

bool CFileBlockMidi::Step(uint32_t index, MidiEvent* event) {
    if (index >= trackCount || index >= tracks.size() || !event) return false;
    MidiTrack& t = *tracks[index];
    *event = MidiEvent{};
    if (t.remaining != 0) {
        --t.remaining;
        return false;
    }
    bool wrapped = false;
    if (t.cursor >= t.events.size()) {
        // Past the end event: start over without delivering it.
        t.cursor = 0;
        wrapped = true;
    } else if (t.armed) {
        *event = t.current;
    }
    t.current = t.events[t.cursor++];
    t.armed = true;
    t.remaining = t.current.delta;
    if (t.remaining == 0) {
        // A track whose whole period is 0 ticks would otherwise ask to be stepped again forever.
        return !(wrapped && t.lengthTicks == 0);
    }
    --t.remaining;
    return false;
}
