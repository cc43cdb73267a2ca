/*
 * Moves MIDI messages from an input device into per-channel tables and handler calls, and wraps an
 * output device. Open connects the port to OnMessage, which only queues each message; Drain later
 * pops the queue into Dispatch. Close stops the port and empties the queue, so no message outlives
 * its device.
 */
#include "synth/midi/MidiIn.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

namespace {
// How long a newly started input is given to settle before it is started a second time.
constexpr auto kSettle = std::chrono::milliseconds(100);
} // namespace

// Close runs first, so the device's thread has ended before any handler is told to detach.
CMidiIn::~CMidiIn() {
    Close();
    // A handler's Detach must not call RemoveHandler, so the list stays as it is while it runs.
    for (CHandler* h : m_handlers) h->Detach();
}

bool CMidiIn::Open(uint32_t id) {
    if (m_port && m_deviceId >= 0 && static_cast<uint32_t>(m_deviceId) == id) return true;
    Close();
    CMidiSystem& system = MidiSystem();
    // Ids above INT32_MAX are refused so that the cast into m_deviceId, where -1 means closed,
    // cannot turn negative.
    if (id >= system.InputCount() || id > INT32_MAX) return false;
    m_port = system.OpenInput(id, &CMidiIn::OnMessage, this);
    if (!m_port) return false;
    m_port->Reset();
    m_port->Start();
    std::this_thread::sleep_for(kSettle);
    m_port->Start();
    // The id is recorded only once the port has started, so a failed open leaves the -1 that Close
    // set.
    m_deviceId = static_cast<int32_t>(id);
    return true;
}

void CMidiIn::Close() {
    if (m_port) {
        m_port->Stop();
        m_port->Reset();
        m_port.reset(); // joins the device's thread: no callback runs after this
    }
    for (CMidiMessage m; m_queue.Pop(m);) {
    } // what the closed device left is not played into the next one
    m_deviceId = -1;
}

void CMidiIn::OnMessage(void* user, uint8_t status, uint8_t data1, uint8_t data2) {
    static_cast<CMidiIn*>(user)->m_queue.Push({status, data1, data2});
}

void CMidiIn::Dispatch(uint8_t status, uint8_t data1, uint8_t data2) {
    if (status < 0x80 || status >= 0xF0) return;
    // For status 0x93, ch is 3 and the switch sees the kind 0x90.
    const uint8_t ch = status & 0x0F;
    // Masking holds d1 within 0..127, so every table index stays inside kKeys.
    const uint8_t d1 = data1 & 0x7F, d2 = data2 & 0x7F;
    switch (status & 0xF0) {
    case 0x90:
        if (d2 > 0) {
            noteOn[ch][d1] = 1;
            velocity[ch][d1] = d2;
            for (CHandler* h : m_handlers) h->Note(true, ch, d1, d2);
            break;
        }
        [[fallthrough]]; // a note-on of velocity 0 is a note-off
    // The velocity table keeps the release velocity here, or 0 when a note-on ended the note.
    case 0x80:
        noteOn[ch][d1] = 0;
        velocity[ch][d1] = d2;
        for (CHandler* h : m_handlers) h->Note(false, ch, d1, d2);
        break;
    case 0xA0:
        keyPressure[ch][d1] = d2;
        for (CHandler* h : m_handlers) h->KeyPressure(ch, d1, d2);
        break;
    case 0xB0:
        controller[ch][d1] = d2;
        for (CHandler* h : m_handlers) h->Controller(ch, d1, d2);
        break;
    case 0xC0:
        program[ch] = d1;
        for (CHandler* h : m_handlers) h->Program(ch, d1);
        break;
    case 0xD0:
        channelPressure[ch] = d1;
        for (CHandler* h : m_handlers) h->ChannelPressure(ch, d1);
        break;
    default: { // 0xE0: the 14-bit value, 8192 at the centre
        // Data 1 carries the low 7 bits: d1 = 0x7F and d2 = 0x7F give 127 + 16256 = 16383, the top
        // of the range.
        const uint32_t bend = uint32_t{d1} + 128u * d2;
        pitchBend[ch] = bend;
        for (CHandler* h : m_handlers) h->PitchBend(ch, bend);
        break;
    }
    }
}

void CMidiIn::ClearTables() {
    std::memset(noteOn, 0, sizeof noteOn);
    std::memset(velocity, 0, sizeof velocity);
    std::memset(keyPressure, 0, sizeof keyPressure);
    std::memset(controller, 0, sizeof controller);
    std::memset(program, 0, sizeof program);
    std::memset(channelPressure, 0, sizeof channelPressure);
    std::memset(pitchBend, 0, sizeof pitchBend);
}

void CMidiIn::AddHandler(CHandler* handler) {
    // A null handler is ignored, and the find keeps each handler in the list at most once.
    if (handler && std::find(m_handlers.begin(), m_handlers.end(), handler) == m_handlers.end())
        m_handlers.push_back(handler);
}

void CMidiIn::RemoveHandler(CHandler* handler) {
    m_handlers.erase(std::remove(m_handlers.begin(), m_handlers.end(), handler), m_handlers.end());
}

bool CMidiOut::Open(uint32_t id) {
    // As in CMidiIn::Open, but the output port is only reset, with no start or settle wait.
    if (m_port && m_deviceId >= 0 && static_cast<uint32_t>(m_deviceId) == id) return true;
    Close();
    CMidiSystem& system = MidiSystem();
    if (id >= system.OutputCount() || id > INT32_MAX) return false;
    m_port = system.OpenOutput(id);
    if (!m_port) return false;
    m_port->Reset();
    m_deviceId = static_cast<int32_t>(id);
    return true;
}

void CMidiOut::Close() {
    m_port.reset();
    m_deviceId = -1;
}
