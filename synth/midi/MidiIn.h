// The state of a MIDI input: per channel and key the note flag, velocity, key pressure and controller
// values, per channel the program, channel pressure and pitch bend, and the handlers told of every
// event. A device input and the MIDI file player both keep their state here.
//
// Threads: a device's messages arrive on the device's own thread and only enter a fixed queue there.
// The rendering thread drains the queue (Drain, at the start of each sample) and only it updates the
// tables and calls the handlers, so neither side locks or allocates per message.
#pragma once

#include "synth/midi/MidiDevice.h"
#include "synth/midi/MidiQueue.h"

#include <cstdint>
#include <memory>
#include <vector>

class CMidiIn {
  public:
    static constexpr uint32_t kChannels = 16;
    static constexpr uint32_t kKeys = 128;

    // Told of every event after the tables changed. Called on the rendering thread.
    class CHandler {
      public:
        virtual ~CHandler() = default;
        virtual void Note(bool /*on*/, uint8_t /*channel*/, uint8_t /*key*/, uint8_t /*velocity*/) {}
        virtual void KeyPressure(uint8_t /*channel*/, uint8_t /*key*/, uint8_t /*value*/) {}
        virtual void Controller(uint8_t /*channel*/, uint8_t /*number*/, uint8_t /*value*/) {}
        virtual void Program(uint8_t /*channel*/, uint8_t /*value*/) {}
        virtual void ChannelPressure(uint8_t /*channel*/, uint8_t /*value*/) {}
        virtual void PitchBend(uint8_t /*channel*/, uint32_t /*value*/) {}
        // The input is being destroyed: forget it (and do not remove yourself from it).
        virtual void Detach() = 0;
    };

    CMidiIn() = default;
    CMidiIn(const CMidiIn&) = delete;
    CMidiIn& operator=(const CMidiIn&) = delete;
    // Closes the device, then tells every handler to detach.
    ~CMidiIn();

    // Opens input device `id` of the process's MIDI system: nothing when it is the open one already;
    // otherwise the open device is closed first. False (and closed) when the id names no device or the
    // device does not open.
    bool Open(uint32_t id);
    void Close();
    int32_t DeviceId() const { return m_deviceId; }

    // Takes the messages the device delivered since the last call, in order, into Dispatch.
    void Drain() {
        for (CMidiMessage m; m_queue.Pop(m);) Dispatch(m.status, m.data1, m.data2);
    }
    // One message: tables, then handlers. System messages (0xF0 and above) and data bytes without a
    // status are ignored; data bytes are masked to 7 bits.
    void Dispatch(uint8_t status, uint8_t data1, uint8_t data2);
    // Every table back to 0.
    void ClearTables();

    // A handler is registered once however often it is added.
    void AddHandler(CHandler* handler);
    void RemoveHandler(CHandler* handler);
    size_t HandlerCount() const { return m_handlers.size(); }

    // Messages lost because the queue was full.
    uint32_t Dropped() const { return m_queue.Dropped(); }

    uint8_t noteOn[kChannels][kKeys] = {};
    uint8_t velocity[kChannels][kKeys] = {};
    uint8_t keyPressure[kChannels][kKeys] = {};
    uint8_t controller[kChannels][kKeys] = {};
    uint8_t program[kChannels] = {};
    uint8_t channelPressure[kChannels] = {};
    uint32_t pitchBend[kChannels] = {};

  private:
    // The device's callback, on its thread: only the queue is touched.
    static void OnMessage(void* user, uint8_t status, uint8_t data1, uint8_t data2);

    int32_t m_deviceId = -1;
    std::unique_ptr<CMidiInPort> m_port;
    std::vector<CHandler*> m_handlers;
    CMidiQueue m_queue;
};

// A MIDI output device.
class CMidiOut {
  public:
    CMidiOut() = default;
    CMidiOut(const CMidiOut&) = delete;
    CMidiOut& operator=(const CMidiOut&) = delete;

    // As CMidiIn::Open, for output device `id`.
    bool Open(uint32_t id);
    void Close();
    int32_t DeviceId() const { return m_deviceId; }
    // Nothing while closed.
    void Send(uint8_t status, uint8_t data1, uint8_t data2) {
        if (m_port) m_port->Send(status, data1, data2);
    }

  private:
    int32_t m_deviceId = -1;
    std::unique_ptr<CMidiOutPort> m_port;
};
