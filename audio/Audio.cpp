/*
 * Wraps OpenAL for the game: one device and context opened and closed as a pair, buffers filled
 * with 16-bit PCM, sources given fixed distance defaults, and the listener. Buffers and sources
 * are records holding an OpenAL name, where 0 means none, and each operation checks that name or
 * the current context before calling OpenAL, so without a device the calls do nothing. OpenAudio
 * has to run before CreateBuffer and CreateSource can return named records. A source gets its
 * buffer in CreateSource or AttachBuffer, and CopySource clones one source's buffer and settings
 * into another.
 */
#include "audio/Audio.h"

#include <vector>

namespace {

// Reading the pending error clears it, so the alGetError after the next call reports only that
// call.
void ClearErrors() {
    alGetError();
}

} // namespace

void OpenAudio(ALCdevice*& device, ALCcontext*& context) {
    // Closing first lets OpenAudio run again without leaving the previous context and device open.
    CloseAudio(device, context);
    device = alcOpenDevice(nullptr);
    if (!device) return;
    context = alcCreateContext(device, nullptr);
    if (!context) {
        alcCloseDevice(device);
        device = nullptr;
        return;
    }
    alcMakeContextCurrent(context);
    // With the reference distance of 7 set in CreateSource, gain stays full within 7 units and
    // then falls: at 14 units it is 7 / (7 + 1 × (14 − 7)) = 0.5, and past 800 it holds at 7 /
    // 800.
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
}

void CloseAudio(ALCdevice*& device, ALCcontext*& context) {
    // Checks only the context, because a device is never kept without one: OpenAudio closes the
    // device when the context fails.
    if (!context) return;
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context);
    alcCloseDevice(device);
    context = nullptr;
    device = nullptr;
}

std::unique_ptr<SoundBuffer> CreateBuffer() {
    auto buffer = std::make_unique<SoundBuffer>();
    // Without a current context the buffer is still returned, named 0, so every later operation on
    // it does nothing.
    if (!alcGetCurrentContext()) return buffer;
    ClearErrors();
    alGenBuffers(1, &buffer->name);
    if (alGetError() != AL_NO_ERROR) buffer->name = 0;
    return buffer;
}

bool FillBuffer(SoundBuffer& buffer, const void* data, size_t size, int channels, int rate,
                int bitsPerSample) {
    if (buffer.name == 0 || (channels != 1 && channels != 2)) return false;
    if (bitsPerSample != 16 && bitsPerSample != 8) return false;
    std::vector<short> widened;
    // Example: byte 200 becomes (200 − 128) × 256 = 18432, and byte 0 becomes −32768.
    if (bitsPerSample == 8) { // unsigned 8-bit centred on 128 -> signed 16-bit
        const auto* bytes = static_cast<const unsigned char*>(data);
        widened.resize(size);
        for (size_t i = 0; i < size; ++i) widened[i] = static_cast<short>((bytes[i] - 128) * 256);
        data = widened.data();
        // Each byte becomes a 2-byte sample, so the size doubles; data now points at the widened
        // copy, which lives until this function returns.
        size *= 2;
    }
    ClearErrors();
    alBufferData(buffer.name, channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16, data,
                 static_cast<ALsizei>(size), rate);
    if (alGetError() != AL_NO_ERROR) {
        // A buffer that rejected its data ends up named 0, so AttachBuffer refuses it afterwards.
        DeleteBuffer(buffer);
        return false;
    }
    return true;
}

void DeleteBuffer(SoundBuffer& buffer) {
    if (buffer.name != 0 && alcGetCurrentContext()) alDeleteBuffers(1, &buffer.name);
    buffer.name = 0;
}

std::unique_ptr<SoundSource> CreateSource(const SoundBuffer* buffer) {
    if (!buffer || !alcGetCurrentContext()) return nullptr;
    auto source = std::make_unique<SoundSource>();
    ClearErrors();
    alGenSources(1, &source->name);
    if (alGetError() != AL_NO_ERROR || source->name == 0) return nullptr;
    // The result is not checked: given a buffer named 0, the source is still returned, just
    // without a buffer.
    AttachBuffer(*source, *buffer);

    // The defaults, in this order: full gain up to 7 units, falling as 7 / distance, clamped at 800.
    const ALuint s = source->name;
    const float zero[3] = {0, 0, 0};
    ClearErrors();
    alSourcef(s, AL_GAIN, 1.0f);
    alSourcefv(s, AL_POSITION, zero);
    alSourcefv(s, AL_DIRECTION, zero); // omnidirectional: the cone values have no effect
    alSourcefv(s, AL_VELOCITY, zero);
    alSourcef(s, AL_PITCH, 1.0f);
    alSourcei(s, AL_LOOPING, AL_FALSE);
    alSourcef(s, AL_MIN_GAIN, 0.0f);
    alSourcef(s, AL_MAX_GAIN, 1.0f);
    alSourcef(s, AL_MAX_DISTANCE, 800.0f);
    alSourcef(s, AL_ROLLOFF_FACTOR, 1.0f);
    alSourcef(s, AL_CONE_OUTER_GAIN, 0.0f);
    alSourcef(s, AL_CONE_INNER_ANGLE, 50.0f);
    alSourcef(s, AL_CONE_OUTER_ANGLE, 120.0f);
    alSourcef(s, AL_REFERENCE_DISTANCE, 7.0f);
    alSourcei(s, AL_SOURCE_RELATIVE, AL_FALSE);
    // Errors from the defaults are discarded, so a setting the implementation refuses does not
    // fail the source.
    ClearErrors();
    return source;
}

bool AttachBuffer(SoundSource& source, const SoundBuffer& buffer) {
    if (source.name == 0 || buffer.name == 0) return false;
    ClearErrors();
    alSourcei(source.name, AL_BUFFER, static_cast<ALint>(buffer.name));
    return alGetError() == AL_NO_ERROR;
}

void DeleteSource(SoundSource& source) {
    if (source.name != 0 && alcGetCurrentContext()) {
        alSourceStop(source.name);
        alDeleteSources(1, &source.name);
    }
    source.name = 0;
}

void SetSourcePosition(const SoundSource& source, const CVector4& v) {
    if (source.name != 0) alSource3f(source.name, AL_POSITION, v.x, v.y, v.z);
}

bool IsPlaying(const SoundSource& source) {
    if (source.name == 0) return false;
    ALint state = 0;
    alGetSourcei(source.name, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING;
}

SoundSource& CopySource(SoundSource& destination, const SoundSource& from) {
    // The destination's old source is always dropped; if the template has no name or no context is
    // current, the destination stays at name 0.
    DeleteSource(destination);
    if (from.name == 0 || !alcGetCurrentContext()) return destination;
    ClearErrors();
    alGenSources(1, &destination.name);
    if (alGetError() != AL_NO_ERROR) {
        destination.name = 0;
        return destination;
    }
    const ALuint src = from.name, dst = destination.name;
    ALint buffer = 0;
    alGetSourcei(src, AL_BUFFER, &buffer);
    // A template with no buffer reports 0, and in that case nothing is attached.
    if (buffer != 0) alSourcei(dst, AL_BUFFER, buffer);
    for (ALenum p : {AL_GAIN, AL_PITCH, AL_MIN_GAIN, AL_MAX_GAIN, AL_MAX_DISTANCE, AL_ROLLOFF_FACTOR,
                     AL_CONE_OUTER_GAIN, AL_CONE_INNER_ANGLE, AL_CONE_OUTER_ANGLE, AL_REFERENCE_DISTANCE}) {
        float value = 0;
        alGetSourcef(src, p, &value);
        alSourcef(dst, p, value);
    }
    for (ALenum p : {AL_POSITION, AL_DIRECTION, AL_VELOCITY}) {
        float v[3] = {};
        alGetSourcefv(src, p, v);
        alSourcefv(dst, p, v);
    }
    for (ALenum p : {AL_LOOPING, AL_SOURCE_RELATIVE}) {
        ALint value = 0;
        alGetSourcei(src, p, &value);
        alSourcei(dst, p, value);
    }
    // Playback starts only after every parameter has been copied, so it begins with the template's
    // gain, position and looping. The playback offset is not copied, so the copy starts from the
    // beginning.
    if (IsPlaying(from)) alSourcePlay(dst);
    ClearErrors();
    return destination;
}

void SetListenerGain(float gain) {
    if (!alcGetCurrentContext()) return;
    ClearErrors();
    alListenerf(AL_GAIN, gain);
    ClearErrors();
}

float GetListenerGain() {
    // Returns 1 when there is no context, so a caller that scales volumes by it leaves them
    // unchanged.
    float gain = 1;
    if (alcGetCurrentContext()) alGetListenerf(AL_GAIN, &gain);
    return gain;
}

void SetListener(const CVector4& position, const CVector4& forward, const CVector4& up) {
    if (!alcGetCurrentContext()) return;
    // AL_ORIENTATION takes six floats: the facing direction followed by the up vector.
    const float orientation[6] = {forward.x, forward.y, forward.z, up.x, up.y, up.z};
    alListener3f(AL_POSITION, position.x, position.y, position.z);
    alListenerfv(AL_ORIENTATION, orientation);
}

namespace {
// The guard for the pointer-taking controls below: a null pointer and a name of 0 are both treated
// as no source.
bool Named(const SoundSource* source) {
    return source && source->name != 0;
}
} // namespace

void PlaySource(const SoundSource* source) {
    if (Named(source)) alSourcePlay(source->name);
}

void StopSource(const SoundSource* source) {
    if (Named(source)) alSourceStop(source->name);
}

void RewindSource(const SoundSource* source) {
    if (Named(source)) alSourceRewind(source->name);
}

void SetSourceGain(const SoundSource* source, float gain) {
    if (Named(source)) alSourcef(source->name, AL_GAIN, gain);
}

float GetSourceGain(const SoundSource* source) {
    float gain = 0;
    if (Named(source)) alGetSourcef(source->name, AL_GAIN, &gain);
    return gain;
}

void SetSourcePitch(const SoundSource* source, float pitch) {
    if (Named(source)) alSourcef(source->name, AL_PITCH, pitch);
}

void SetSourceLooping(const SoundSource* source, bool looping) {
    if (Named(source)) alSourcei(source->name, AL_LOOPING, looping ? AL_TRUE : AL_FALSE);
}

void SetSourceRelative(const SoundSource* source, bool relative) {
    if (Named(source)) alSourcei(source->name, AL_SOURCE_RELATIVE, relative ? AL_TRUE : AL_FALSE);
}

void SetSourceGainLimits(const SoundSource* source, float minGain, float maxGain) {
    if (!Named(source)) return;
    alSourcef(source->name, AL_MIN_GAIN, minGain);
    alSourcef(source->name, AL_MAX_GAIN, maxGain);
}
