/*
 * Plays a loaded file against the sample clock: SetBpm splits samples per tick into a whole count
 * and a fraction, and Play counts samples down. When the count reaches zero, Play dispatches every
 * track's due events and rearms the count. Rewind zeroes the count, so the first Play dispatches
 * tick 0 at once. Load and Unload both return to the file's own tempo and rewind.
 */
#include "synth/midi/MidiFilePlayer.h"

#include <cmath>
#include <filesystem>
#include <system_error>

bool CMidiFilePlayer::Load(const char* path) {
    Unload();
    // Not a FIFO or a device: their reading could wait forever or never end.
    std::error_code ec;
    if (!path || !*path || !std::filesystem::is_regular_file(path, ec)) return false;
    if (!m_file.Load(path)) {
        m_file.Free();
        return false;
    }
    m_length = m_file.LengthTicks();
    SetBpm(0.0);
    Rewind();
    return true;
}

void CMidiFilePlayer::Unload() {
    m_file.Free();
    m_length = 0;
    SetBpm(0.0);
    Rewind();
}

void CMidiFilePlayer::SetBpm(double bpm) {
    if (!(std::isfinite(bpm) && bpm > 0.0)) bpm = FileBpm();
    if (!(std::isfinite(bpm) && bpm > 0.0)) bpm = kDefaultBpm;
    m_bpm = bpm;
    // At 120 bpm and a division of 480, 44100*60/120/480 = 45.9375 samples per tick: 45 whole,
    // with 0.9375 gathered per tick.
    const double perTick = kSampleRate * 60.0 / bpm / m_file.division; // +inf for a division of 0
    const double capped = perTick <= kMaxSamplesPerTick ? perTick : kMaxSamplesPerTick;
    m_whole = static_cast<int64_t>(capped);
    m_fraction = capped - static_cast<double>(m_whole);
}

bool CMidiFilePlayer::Wrap() {
    if (!Playing() || m_tick < m_length) return false;
    m_tick = 0;
    return true;
}

void CMidiFilePlayer::Play() {
    if (!Playing()) return;
    if (m_countdown <= 0) {
        for (uint32_t t = 0; t < m_file.TrackCount(); ++t) {
            // A track hands out at most all of its events in one tick; the bound only guards the loop.
            const size_t bound = m_file.tracks[t]->events.size() + 1;
            for (size_t i = 0; i < bound; ++i) {
                MidiEvent ev;
                const bool again = m_file.Step(t, &ev);
                if (ev.status) Dispatch(ev.status, ev.data1, ev.data2);
                if (!again) break;
            }
        }
        m_countdown = m_whole;
        m_accumulator += m_fraction;
        // Each time the gathered fraction reaches one sample, that tick lasts one sample longer.
        if (m_accumulator >= 1.0) {
            m_accumulator -= 1.0;
            ++m_countdown;
        }
        ++m_tick;
    }
    --m_countdown;
}

void CMidiFilePlayer::Rewind() {
    m_countdown = 0;
    m_accumulator = 0.0;
    m_tick = 0;
    m_file.Rewind();
    ClearTables();
}
