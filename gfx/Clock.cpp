/*
 * Holds the clock and the frame statistics, and turns the counter or the millisecond timer into
 * seconds since ResetClock. ElapsedSeconds reads whichever source gGameClock.highResolution
 * selects and subtracts the stamp ResetClock took; CountFrame and CountTick then update the
 * statistics once per frame and once per logic tick.
 */
#include "gfx/Clock.h"

#include <chrono>
#include <ctime>

GameClock gGameClock = [] {
    GameClock c;
    // steady_clock is the monotonic high-resolution counter; its period is known at compile time.
    using Period = std::chrono::steady_clock::period;
    c.highResolution = Period::den != 0;
    // Example: a period of 1/1000000000 gives 1e-9 seconds per count.
    c.secondsPerCount = static_cast<double>(Period::num) / static_cast<double>(Period::den);
    return c;
}();

double FrameTime = 0.0;
float FrameTimeF = 0.0f;
double PrevFrameTime = 0.0;
double FrameTimeSquared = 0.0;
double TotalTime = 0.0;
float TotalTimeF = 0.0f;
uint32_t FrameCount = 0;
uint32_t TickCount = 0;
bool TickEvery8 = false;
bool TickEvery16 = false;

namespace {

ClockCounter gCounterOverride = nullptr;

int64_t CounterNow() {
    if (gCounterOverride) return gCounterOverride();
    // The counter is the steady_clock tick count since its epoch; ResetClock stores it as the
    // stamp.
    return std::chrono::steady_clock::now().time_since_epoch().count();
}

uint32_t MillisNow() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    // Truncating to 32 bits makes this timer wrap about every 49.7 days.
    return static_cast<uint32_t>(static_cast<uint64_t>(ts.tv_sec) * 1000u +
                                 static_cast<uint64_t>(ts.tv_nsec) / 1000000u);
}

} // namespace

namespace clockdetail {
double ElapsedFrom(const GameClock& clock, int64_t counterNow, uint32_t millisNow) {
    // Example of the wrap: stamp 0xFFFFFF00 and now 0x100 give 0x200 ms, that is 0.512 s.
    if (clock.highResolution)
        return static_cast<double>(counterNow - clock.counterStamp) * clock.secondsPerCount;
    // Unsigned difference: survives one wrap of the 32-bit millisecond timer.
    return static_cast<double>(static_cast<uint32_t>(millisNow - clock.millisStamp)) * 0.001;
}
} // namespace clockdetail

void SetClockCounter(ClockCounter counter) {
    gCounterOverride = counter;
}

double ElapsedSeconds() {
    return clockdetail::ElapsedFrom(gGameClock, CounterNow(), MillisNow());
}

void ResetClock() {
    TotalTime = 0.0;
    FrameCount = 0;
    FrameTime = 0.0;
    TickCount = 0;
    PrevFrameTime = 0.0;
    FrameTimeSquared = 0.0;
    TotalTimeF = 0.0f;
    FrameTimeF = 0.0f;
    if (gGameClock.highResolution)
        gGameClock.counterStamp = CounterNow();
    else
        gGameClock.millisStamp = MillisNow();
}

void CountFrame(double dt) {
    FrameCount += 1;
    PrevFrameTime = FrameTime;
    FrameTime = dt;
    TotalTime += dt;
    FrameTimeSquared = dt * dt;
    TotalTimeF = static_cast<float>(TotalTime);
    FrameTimeF = static_cast<float>(FrameTime);
}

void CountTick() {
    TickEvery8 = TickCount % 8 == 0;
    // The flags use the count before the increment, so tick 0 sets both, tick 8 only TickEvery8,
    // and tick 16 both.
    TickEvery16 = TickCount % 16 == 0;
    TickCount += 1;
}
