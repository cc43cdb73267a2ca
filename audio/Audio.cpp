#include "audio/Audio.h"

#include <AL/al.h>
#include <AL/alc.h>

void OpenAudio(ALCdevice*& device, ALCcontext*& context) {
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
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
}

void CloseAudio(ALCdevice*& device, ALCcontext*& context) {
    if (!context) return;
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context);
    alcCloseDevice(device);
    context = nullptr;
    device = nullptr;
}

void SetListenerGain(float gain) {
    if (alcGetCurrentContext()) alListenerf(AL_GAIN, gain);
}

float GetListenerGain() {
    float gain = 1;
    if (alcGetCurrentContext()) alGetListenerf(AL_GAIN, &gain);
    return gain;
}
