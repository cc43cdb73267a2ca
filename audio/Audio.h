// The OpenAL device, context, buffers, sources and listener.
//
// One device and context for the whole process, opened by the first game-side object (the stage)
// and closed when it goes. Every operation does nothing (or returns false) on a record whose name is
// 0, and every call is harmless without a device: the game then runs silent.
#pragma once

#include "gfx/Math.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <cstddef>
#include <memory>

// One OpenAL buffer: the PCM data of one sound file.
struct SoundBuffer {
    ALuint name = 0;
};

// One OpenAL source: a buffer played at a place.
struct SoundSource {
    ALuint name = 0;
};

// Opens the default device and makes a new context current (inverse distance, clamped). Closes a
// context already held first. Without a device both stay null.
void OpenAudio(ALCdevice*& device, ALCcontext*& context);
// Only when a context is held: no current context, destroy it, close the device.
void CloseAudio(ALCdevice*& device, ALCcontext*& context);

// A buffer with a generated name (0 without a device).
std::unique_ptr<SoundBuffer> CreateBuffer();
// Hands PCM to the buffer: 16-bit signed samples, or 8-bit unsigned ones converted to 16 bits.
// Refuses other channel counts than 1 and 2 and other sample sizes; a buffer that rejects its data
// is deleted and its name set to 0.
bool FillBuffer(SoundBuffer& buffer, const void* data, size_t size, int channels, int rate,
                int bitsPerSample = 16);
void DeleteBuffer(SoundBuffer& buffer);

// A new source playing nothing yet, with the buffer attached and the defaults set; null when no
// buffer is given or no source can be made.
std::unique_ptr<SoundSource> CreateSource(const SoundBuffer* buffer);
bool AttachBuffer(SoundSource& source, const SoundBuffer& buffer);
void DeleteSource(SoundSource& source);
void SetSourcePosition(const SoundSource& source, const CVector4& v);
bool IsPlaying(const SoundSource& source);
// Plain source controls; each does nothing for a null source or a source without a name.
void PlaySource(const SoundSource* source);
void StopSource(const SoundSource* source);
void RewindSource(const SoundSource* source); // back to the initial state (alSourceRewind)
void SetSourceGain(const SoundSource* source, float gain);
float GetSourceGain(const SoundSource* source); // 0 without a source
void SetSourcePitch(const SoundSource* source, float pitch);
void SetSourceLooping(const SoundSource* source, bool looping);
void SetSourceRelative(const SoundSource* source, bool relative);
void SetSourceGainLimits(const SoundSource* source, float minGain, float maxGain);
// Makes destination a copy of the template's buffer and parameters, playing if the template plays.
SoundSource& CopySource(SoundSource& destination, const SoundSource& from);

void SetListenerGain(float gain);
float GetListenerGain();
// The listener at the eye, looking along forward with the given up vector.
void SetListener(const CVector4& position, const CVector4& forward, const CVector4& up);
