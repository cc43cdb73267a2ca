// The operating system's MIDI ports as the synthesizer sees them: numbered input and output devices,
// an input that delivers short messages through a callback on a thread of its own, an output that
// sends short messages. The process uses the ALSA sequencer (MidiAlsa.cpp) unless a test installs
// another system.
#pragma once

#include <cstdint>
#include <memory>

// Called on the input device's own thread, once per short message (status, data 1, data 2; data
// bytes a message does not carry are 0).
using MidiInCallback = void (*)(void* user, uint8_t status, uint8_t data1, uint8_t data2);

// An open input port; destroying it closes it (after which the callback is never called again).
class CMidiInPort {
  public:
    virtual ~CMidiInPort() = default;
    // Drops whatever has arrived but not been delivered.
    virtual void Reset() = 0;
    // Starts (or keeps up) the delivery of messages to the callback.
    virtual void Start() = 0;
    // Stops the delivery; messages arriving meanwhile are dropped.
    virtual void Stop() = 0;
};

// An open output port; destroying it closes it.
class CMidiOutPort {
  public:
    virtual ~CMidiOutPort() = default;
    // Drops whatever is queued but not yet sent.
    virtual void Reset() = 0;
    // Sends one short message; program change (0xC0) and channel pressure (0xD0) carry data 1 only.
    virtual void Send(uint8_t status, uint8_t data1, uint8_t data2) = 0;
};

class CMidiSystem {
  public:
    virtual ~CMidiSystem() = default;
    // Device ids run from 0 to the count minus 1.
    virtual uint32_t InputCount() = 0;
    virtual uint32_t OutputCount() = 0;
    // Null when the id names no device or the device cannot be opened.
    virtual std::unique_ptr<CMidiInPort> OpenInput(uint32_t id, MidiInCallback callback, void* user) = 0;
    virtual std::unique_ptr<CMidiOutPort> OpenOutput(uint32_t id) = 0;
};

// The system in use: the one installed by SetMidiSystem, else the ALSA sequencer.
CMidiSystem& MidiSystem();
// Installs a system (null: back to the ALSA sequencer). Ports opened before stay with the system that
// opened them, so the caller keeps it alive until they are closed.
void SetMidiSystem(CMidiSystem* system);
// The ALSA sequencer system of the process.
CMidiSystem& AlsaMidiSystem();
