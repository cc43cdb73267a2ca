/*
 * Chooses the MIDI system in use: the installed one, else the ALSA sequencer.
 */
#include "synth/midi/MidiDevice.h"

namespace {
CMidiSystem* g_installed = nullptr;
} // namespace

CMidiSystem& MidiSystem() {
    return g_installed ? *g_installed : AlsaMidiSystem();
}

void SetMidiSystem(CMidiSystem* system) {
    g_installed = system;
}
