// Standard MIDI file parsing and tick-by-tick playback.
#include "FileTestUtil.h"
#include "res/FileBlockMidi.h"

#include <tuple>

using namespace filetest;

namespace {

using Bytes = std::vector<uint8_t>;

// Encodes v as a MIDI variable-length quantity, seven bits per byte with the most significant
// group first and the high bit set on every byte but the last. For example, 200 (0xC8) first gives
// 0x48, then v becomes 1 and 0x81 is put in front, giving 0x81 0x48. A value of 0 gives the single
// byte 0x00.
Bytes VarLen(uint32_t v) {
    Bytes out{uint8_t(v & 0x7F)};
    while (v >>= 7) out.insert(out.begin(), uint8_t((v & 0x7F) | 0x80));
    return out;
}
// Big-endian order, as the chunk lengths in the file are written.
Bytes Be32(uint32_t v) {
    return {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)};
}
// Appends to the by-value copy of a, so a whole file can be built as one expression of + terms.
Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
// The division bytes are fixed at 0, 96, so every built file has 96 ticks per quarter, which the
// tests read back as midi.division. The length argument lets a case announce a header length other
// than 6.
Bytes Header(uint16_t format, uint16_t tracks, uint32_t length = 6) {
    return Bytes{'M', 'T', 'h', 'd'} + Be32(length) +
           Bytes{uint8_t(format >> 8), uint8_t(format), uint8_t(tracks >> 8), uint8_t(tracks), 0, 96};
}
Bytes Track(const Bytes& events) {
    // The chunk length is the exact byte count of events; cases that need a wrong length build the
    // chunk by hand.
    return Bytes{'M', 'T', 'r', 'k'} + Be32(uint32_t(events.size())) + events;
}
const Bytes kEnd = {0xFF, 0x2F, 0x00};

// Flattens an event to (delta, status, data1, data2) so a whole track compares with one EXPECT_EQ
// and prints readably on failure.
std::tuple<uint32_t, int, int, int> Tuple(const MidiEvent& e) {
    return {e.delta, e.status, e.data1, e.data2};
}
std::vector<std::tuple<uint32_t, int, int, int>> Events(const MidiTrack& t) {
    std::vector<std::tuple<uint32_t, int, int, int>> out;
    for (const auto& e : t.events) out.push_back(Tuple(e));
    return out;
}

// Loads the same bytes from a temporary file and from memory into a second object, and expects
// both paths to agree on success. Only the file-loaded object is left for the caller to inspect.
bool LoadBytes(CFileBlockMidi& midi, const Bytes& bytes) {
    TempDir dir;
    WriteAll(dir / "m.mid", bytes);
    const bool fromFile = midi.Load((dir / "m.mid").c_str());
    CFileBlockMidi other;
    EXPECT_EQ(other.LoadFromMemory(bytes.data(), bytes.size()), fromFile);
    return fromFile;
}

// Steps every track for `ticks` ticks; returns (tick, track, status, data1) of each event passed out.
std::vector<std::tuple<int, uint32_t, int, int>> Play(CFileBlockMidi& midi, int ticks) {
    std::vector<std::tuple<int, uint32_t, int, int>> out;
    for (int tick = 0; tick < ticks; ++tick) {
        for (uint32_t i = 0; i < midi.TrackCount(); ++i) {
            MidiEvent e;
            int guard = 0;
            // Within one tick, Step is called again while it returns true. The 1000-call guard
            // turns a track that never finishes its tick into a test failure instead of an endless
            // loop.
            for (bool again = true; again && guard < 1000; ++guard) {
                again = midi.Step(i, &e);
                // Entries with status 0, such as the waiting entry at a track's end, are not
                // recorded.
                if (e.status) out.emplace_back(tick, i, e.status, e.data1);
            }
            EXPECT_LT(guard, 1000) << "track " << i << " never ends its tick";
        }
    }
    return out;
}

TEST(FileBlockMidiTest, EventsKeepTheFilesStatusAndData) {
    // Metas of every kind store nothing; running status, a note-on of velocity 0 and a sysex that lends
    // its delta to the next note.
    const Bytes events = VarLen(0) + Bytes{0xFF, 0x00, 0x02, 0x00, 0x07} +         // sequence number
                         VarLen(0) + Bytes{0xFF, 0x03, 0x04, 'L', 'e', 'a', 'd'} + // text
                         VarLen(0) + Bytes{0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20} +   // tempo 500000
                         VarLen(0) + Bytes{0xFF, 0x58, 0x04, 4, 2, 24, 8} +        // time signature
                         VarLen(0) + Bytes{0xFF, 0x59, 0x02, 0, 0} +               // key signature
                         VarLen(0) + Bytes{0xFF, 0x54, 0x05, 1, 2, 3, 4, 5} +      // SMPTE offset
                         VarLen(0) + Bytes{0xFF, 0x21, 0x01, 0x00} +               // port
                         VarLen(0) + Bytes{0xFF, 0x7F, 0x02, 0x41, 0x42} +         // sequencer specific
                         VarLen(0) + Bytes{0xFF, 0x60, 0x01, 0x00} +               // unknown meta
                         VarLen(10) + Bytes{0x90, 60, 100} +                       // note on
                         VarLen(5) + Bytes{62, 90} +                               // running status
                         VarLen(20) + Bytes{0xF0, 0x03, 0x43, 0x12, 0xF7} +        // sysex
                         VarLen(7) + Bytes{0x80, 60, 0} +                          // 20 + 7 ticks after
                         VarLen(0) + Bytes{0x90, 62, 0} +                          // velocity 0 stays note-on
                         VarLen(200) + Bytes{0xC3, 9} + VarLen(0) + Bytes{0xE3, 0x00, 0x40} + VarLen(1) +
                         Bytes{0xF8} + // stores nothing
                         VarLen(3) + kEnd;
    CFileBlockMidi midi;
    ASSERT_TRUE(LoadBytes(midi, Header(0, 1) + Track(events)));
    EXPECT_EQ(midi.format, 0u);
    EXPECT_EQ(midi.division, 96u);
    EXPECT_EQ(midi.tempo, 500000u);
    ASSERT_EQ(midi.TrackCount(), 1u);
    // The sysex's delta 20 is added to the note-off's 7, giving 27. The clock byte's delta 1 is
    // added to the end event's 3, giving the final status-0 entry delta 4. The program change
    // keeps data2 at 0 because it carries one data byte.
    const std::vector<std::tuple<uint32_t, int, int, int>> expect = {
        {10, 0x90, 60, 100}, {5, 0x90, 62, 90},  {27, 0x80, 60, 0}, {0, 0x90, 62, 0},
        {200, 0xC3, 9, 0},   {0, 0xE3, 0, 0x40}, {4, 0, 0, 0}};
    EXPECT_EQ(Events(*midi.tracks[0]), expect);
    // The sum of all deltas is 10 + 5 + 27 + 0 + 200 + 0 + 4 = 246.
    EXPECT_EQ(midi.tracks[0]->lengthTicks, 246u);
    EXPECT_EQ(midi.LengthTicks(), 246u);
}

// Track a lasts 96 ticks and track b lasts 384. Both restart together every 384 ticks, and at a
// restart tick a track passes out its last events and then its first again.
TEST(FileBlockMidiTest, TracksLoopWithThePeriodOfTheLongest) {
    const Bytes a = VarLen(0) + Bytes{0x90, 60, 100} + VarLen(96) + Bytes{0x80, 60, 0} + VarLen(0) + kEnd;
    const Bytes b = VarLen(0) + Bytes{0x91, 40, 100} + VarLen(384) + Bytes{0x81, 40, 0} + VarLen(0) + kEnd;
    CFileBlockMidi midi;
    ASSERT_TRUE(LoadBytes(midi, Header(1, 2) + Track(a) + Track(b)));
    ASSERT_EQ(midi.TrackCount(), 2u);
    EXPECT_EQ(midi.LengthTicks(), 384u);
    // The end is padded by 384 - 96 = 288 ticks.
    EXPECT_EQ(midi.tracks[0]->events.back().delta, 288u); // the short track waits at its end
    const std::vector<std::tuple<int, uint32_t, int, int>> expect = {
        {0, 0, 0x90, 60},   {0, 1, 0x91, 40},   {96, 0, 0x80, 60},  {384, 0, 0x90, 60}, {384, 1, 0x81, 40},
        {384, 1, 0x91, 40}, {480, 0, 0x80, 60}, {768, 0, 0x90, 60}, {768, 1, 0x81, 40}, {768, 1, 0x91, 40}};
    // 769 ticks cover ticks 0 through 768, which is two full periods and the first tick of a
    // third. At 384 and 768, track 1 passes out its note-off and then loops straight into its
    // note-on within the same tick.
    EXPECT_EQ(Play(midi, 769), expect);
    // Rewind starts over.
    midi.Rewind();
    // 97 ticks reach tick 96, so only the first three entries of the earlier run are expected.
    const auto again = Play(midi, 97);
    const decltype(again) start(expect.begin(), expect.begin() + 3);
    EXPECT_EQ(again, start);
    MidiEvent e;
    // Index 2 is past the two tracks, and a null event pointer is refused even for a valid track.
    EXPECT_FALSE(midi.Step(2, &e));
    EXPECT_FALSE(midi.Step(0, nullptr));
}

struct RefusedCase {
    const char* what;
    Bytes file;
};

TEST(FileBlockMidiTest, RefusesBadHeadersAndChunks) {
    const Bytes note = VarLen(0) + Bytes{0x90, 1, 1} + VarLen(0) + kEnd;
    Bytes badTag = Header(0, 1) + Track(note);
    // Index 3 is the 'd' of "MThd".
    badTag[3] = 'x';
    const RefusedCase cases[] = {
        {"empty", {}},
        {"short header", Bytes{'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1}},
        {"header tag", badTag},
        {"header length 7", Header(0, 1, 7) + Track(note)},
        {"format 0 with two tracks", Header(0, 2) + Track(note) + Track(note)},
        {"format 2", Header(2, 1) + Track(note)},
        {"no tracks", Header(1, 0) + Track(note)},
        {"track tag", Header(0, 1) + Bytes{'M', 'T', 'r', 'x'} + Be32(uint32_t(note.size())) + note},
        {"track length 0", Header(0, 1) + Bytes{'M', 'T', 'r', 'k'} + Be32(0) + note},
        {"second track bad", Header(1, 2) + Track(note) + Bytes{'X', 'T', 'r', 'k'} + Be32(4) + note},
        {"track header cut off", Header(1, 2) + Track(note) + Bytes{'M', 'T', 'r'}},
    };
    // Every case must fail both from the file and from memory, since LoadBytes also checks that
    // the two paths agree.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CFileBlockMidi midi;
        EXPECT_FALSE(LoadBytes(midi, c.file));
    }
    CFileBlockMidi midi;
    EXPECT_FALSE(midi.Load("/nonexistent/m.mid"));
    // The object that just failed to load a missing path still loads a good file afterwards.
    EXPECT_TRUE(LoadBytes(midi, Header(0, 1) + Track(note))); // the undamaged file loads
}

struct CutCase {
    const char* what;
    Bytes tail; // after one stored note
};

// Each tail follows one stored note and runs past the chunk's end. Loading still succeeds, but the
// track stops at the damage.
TEST(FileBlockMidiTest, DataRunningPastTheEndStopsTheTrack) {
    const Bytes note = VarLen(4) + Bytes{0x90, 60, 100};
    const CutCase cases[] = {
        {"delta cut off", Bytes{0x81}},
        {"note data cut off", VarLen(2) + Bytes{0x90, 61}},
        {"program data cut off", VarLen(2) + Bytes{0xC0}},
        {"sysex length past the end", VarLen(2) + Bytes{0xF0, 0x7F, 1, 2}},
        {"sysex length cut off", VarLen(2) + Bytes{0xF0, 0x81}},
        {"text length past the end", VarLen(2) + Bytes{0xFF, 0x01, 0x83, 0xFF, 0x7F, 'a'}},
        {"text length cut off", VarLen(2) + Bytes{0xFF, 0x05, 0xFF}},
        {"tempo cut off", VarLen(2) + Bytes{0xFF, 0x51, 0x03, 0x07}},
        {"key signature cut off", VarLen(2) + Bytes{0xFF, 0x59, 0x02}},
        {"meta type only", VarLen(2) + Bytes{0xFF, 0x2F}},
        {"unknown meta past the end", VarLen(2) + Bytes{0xFF, 0x70, 0x40, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CFileBlockMidi midi;
        ASSERT_TRUE(LoadBytes(midi, Header(0, 1) + Track(note + c.tail)));
        ASSERT_EQ(midi.TrackCount(), 1u);
        const auto events = Events(*midi.tracks[0]);
        // The cut event adds nothing, so only the note and the track's end remain.
        ASSERT_EQ(events.size(), 2u);
        EXPECT_EQ(events[0], std::make_tuple(4u, 0x90, 60, 100));
        EXPECT_EQ(std::get<1>(events[1]), 0); // the track's end
        // Tempo stays 0 in every case, including the cut-off tempo meta, so a partial tempo is
        // never applied.
        EXPECT_EQ(midi.tempo, 0u);
    }
}

TEST(FileBlockMidiTest, TrackShapes) {
    const Bytes note = VarLen(0) + Bytes{0x90, 1, 1};
    // A chunk longer than the file ends at the file's end; a track without its end event gets one; a
    // track holding only its end is dropped; the header may announce more tracks than follow.
    const Bytes file = Header(1, 4) + Track(VarLen(0) + kEnd) + Track(note + VarLen(6) + Bytes{0x80, 1, 0}) +
                       Bytes{'M', 'T', 'r', 'k'} + Be32(1000) + note + VarLen(3) + kEnd;
    CFileBlockMidi midi;
    ASSERT_TRUE(LoadBytes(midi, file));
    // The header announces 4 tracks but only 3 chunks follow. The first chunk holds only its end
    // and is dropped, leaving 2 tracks.
    ASSERT_EQ(midi.TrackCount(), 2u);
    using E = std::vector<std::tuple<uint32_t, int, int, int>>;
    // The track that lacked an end event gets a status-0 end with delta 0 after its last note.
    EXPECT_EQ(Events(*midi.tracks[0]), (E{{0, 0x90, 1, 1}, {6, 0x80, 1, 0}, {0, 0, 0, 0}}));
    // This track's own length is 0 + 3 = 3 ticks, and it is padded by 3 to the longest track's 6.
    EXPECT_EQ(Events(*midi.tracks[1]), (E{{0, 0x90, 1, 1}, {6, 0, 0, 0}})); // 3 ticks of waiting added
    EXPECT_EQ(midi.format, 1u);

    // Copies are deep and play on their own.
    CFileBlockMidi copy(midi);
    // Editing the source after the copy checks that the copy owns its own events.
    midi.tracks[0]->events[0].data1 = 77;
    EXPECT_EQ(copy.tracks[0]->events[0].data1, 1);
    EXPECT_EQ(copy.TrackCount(), 2u);
    EXPECT_EQ(copy.format, 1u);
    EXPECT_EQ(copy.division, 96u);
    EXPECT_EQ(copy.size, midi.size);
    // Tick 0 gives both note-ons. Tick 6 gives track 0's note-off and its restarted note-on, plus
    // track 1's restarted note-on, for 5 entries in all.
    EXPECT_EQ(Play(copy, 7).size(), 5u); // both tracks start over at tick 6

    midi.Free();
    EXPECT_EQ(midi.TrackCount(), 0u);
    // All four fields are unsigned, so a zero sum means each was reset.
    EXPECT_EQ(midi.format + midi.division + midi.tempo + midi.size, 0u);
}

// With every delta 0 the track length is 0, yet Step must still end each tick after one pass.
TEST(FileBlockMidiTest, ZeroLengthTracksEndEveryTick) {
    // Every delta 0: each tick hands out both notes once instead of asking to be stepped forever.
    CFileBlockMidi midi;
    ASSERT_TRUE(LoadBytes(midi, Header(0, 1) + Track(VarLen(0) + Bytes{0x90, 1, 1} + VarLen(0) +
                                                     Bytes{0x80, 1, 0} + VarLen(0) + kEnd)));
    const auto played = Play(midi, 3);
    // 3 ticks times 2 notes gives 6 entries. Entries 4 and 5 are tick 2's note-on and note-off.
    ASSERT_EQ(played.size(), 6u);
    EXPECT_EQ(std::get<0>(played[4]), 2);
    EXPECT_EQ(std::get<2>(played[5]), 0x80);
}

} // namespace
