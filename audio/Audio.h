// The OpenAL device, context and listener.
//
// One device and context for the whole process, opened by the first game-side object (the stage)
// and closed when it goes. Every call is harmless without a device: the game then runs silent.
#pragma once

#include <AL/alc.h>

// Opens the default device and makes a new context current (inverse distance, clamped). Closes a
// context already held first. Without a device both stay null.
void OpenAudio(ALCdevice*& device, ALCcontext*& context);
// Only when a context is held: no current context, destroy it, close the device.
void CloseAudio(ALCdevice*& device, ALCcontext*& context);
void SetListenerGain(float gain);
float GetListenerGain();
