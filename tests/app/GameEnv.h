// Test helpers of the world and menu suites: the clock set by hand and a sound that plays long.
#pragma once

#include "audio/Audio.h"
#include "gfx/Clock.h"

#include <cstdint>
#include <memory>
#include <vector>

// Puts the process clock at `seconds` and the tick counter at `ticks`.
inline void SetClock(double seconds, uint32_t ticks) {
    TotalTime = seconds;
    TotalTimeF = static_cast<float>(seconds);
    TickCount = ticks;
}

// A source playing ten seconds of silence once started; the buffer must outlive the source.
struct TestSound {
    TestSound() {
        buffer = CreateBuffer();
        if (!buffer) return;
        std::vector<int16_t> pcm(441000, 0);
        FillBuffer(*buffer, pcm.data(), pcm.size() * 2, 1, 44100);
        source = CreateSource(buffer.get());
    }
    ~TestSound() {
        if (source) DeleteSource(*source);
        if (buffer) DeleteBuffer(*buffer);
    }
    bool Playing() const { return source && IsPlaying(*source); }
    std::unique_ptr<SoundBuffer> buffer;
    std::unique_ptr<SoundSource> source;
};
