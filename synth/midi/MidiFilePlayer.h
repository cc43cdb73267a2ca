// A standard MIDI file played against the sample clock into the state of a MIDI input: every tick,
// the events of every track due at that tick are dispatched as a device's messages would be.
#pragma once

#include "res/FileBlockMidi.h"
#include "synth/midi/MidiIn.h"

#include <cstdint>

class CMidiFilePlayer : public CMidiIn {
  public:
    static constexpr double kSampleRate = 44100.0;
    static constexpr double kDefaultBpm = 120.0;
    // Samples per tick never exceed this (about 6.3 hours): a tempo near 0 or a division of 0 would
    // otherwise ask for an endless or undefined wait.
    static constexpr double kMaxSamplesPerTick = 1e9;

    // Loads the file (regular files only; see CFileBlockMidi::kMaxFileSize for the size cap) and
    // starts it from its beginning at its own tempo. False, and nothing to play, when it does not load.
    bool Load(const char* path);
    void Unload();

    uint32_t TrackCount() const { return m_file.TrackCount(); }
    uint32_t Division() const { return m_file.division; }
    uint32_t LengthTicks() const { return m_length; }
    // 60,000,000 / the file's microseconds per quarter note; 0 when the file sets no tempo.
    double FileBpm() const { return m_file.tempo ? 60000000.0 / m_file.tempo : 0.0; }

    // Plays at `bpm` from now on; 0 (or not a finite number) stands for the file's tempo, or 120 when
    // the file has none.
    void SetBpm(double bpm);
    double Bpm() const { return m_bpm; }
    double SamplesPerTick() const { return m_whole + m_fraction; }

    // The first part of a sample: true when the tick position has reached the end and returns to 0.
    bool Wrap();
    uint32_t TickPosition() const { return m_tick; }
    // The second part: dispatches the events of the current tick when its countdown ran out.
    void Play();

    // Countdown, accumulator and tick position to 0, the file to its beginning, the tables cleared.
    void Rewind();

  private:
    bool Playing() const { return m_file.TrackCount() > 0; }

    CFileBlockMidi m_file;
    uint32_t m_length = 0;
    double m_bpm = kDefaultBpm;
    int64_t m_whole = 0;     // integer part of the samples per tick
    double m_fraction = 0.0; // and the fraction, gathered in m_accumulator
    double m_accumulator = 0.0;
    int64_t m_countdown = 0;
    uint32_t m_tick = 0;
};
