// The process clock and the frame statistics.
//
// The stage measures every frame with ElapsedSeconds and counts it here; game objects read the
// statistics for animation phases (TotalTime), blinking and respawns (TickCount) and periodic work
// (TickEvery8/16). Everything runs on the main thread, so nothing is guarded.
#pragma once

#include <cstdint>

struct GameClock {
    bool highResolution = false;  // the monotonic counter is available
    double secondsPerCount = 0.0; // 1 / counter frequency
    int64_t counterStamp = 0;     // counter value at the last reset
    uint32_t millisStamp = 0;     // millisecond timer at the last reset (used only without the counter)
};

extern GameClock gGameClock;

// Frame statistics, zeroed by ResetClock.
extern double FrameTime;
extern float FrameTimeF;
extern double PrevFrameTime;
extern double FrameTimeSquared;
extern double TotalTime;
extern float TotalTimeF;
extern uint32_t FrameCount;
extern uint32_t TickCount;
extern bool TickEvery8;
extern bool TickEvery16;

// Replaces the monotonic counter (in its own counts, see gGameClock.secondsPerCount) so a test can
// drive time by hand; null restores the system's counter.
using ClockCounter = int64_t (*)();
void SetClockCounter(ClockCounter counter);

// Seconds since the last ResetClock.
double ElapsedSeconds();
// Zeroes the frame statistics and takes a new stamp.
void ResetClock();

// Counts one frame of dt seconds (the running stage does this once per frame).
void CountFrame(double dt);
// Bookkeeping after one logic tick: the every-8/16 flags from the count before the increment.
void CountTick();

// Platform counters behind the clock; exposed so the clock arithmetic can be tested.
namespace clockdetail {
double ElapsedFrom(const GameClock& clock, int64_t counterNow, uint32_t millisNow);
}
