// Thin platform services the frame and the stage need besides the window: sleeping, the thread
// priority and the asynchronous Escape query of the loading screen.
#pragma once

void SleepMs(int ms); // 0 yields the processor
// Best effort: raises the calling thread's priority a little; not being allowed is fine.
void RaiseThreadPriority();
// Whether Escape is down right now, independent of the handler calls of the message loop.
bool EscapeDownNow();
