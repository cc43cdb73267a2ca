// The hand-over of short MIDI messages from a device's thread to the rendering thread: a fixed ring of
// packed messages with one writer and one reader, neither of which locks or allocates.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>

// One short message as it travels: status, data 1, data 2.
struct CMidiMessage {
    uint8_t status = 0;
    uint8_t data1 = 0;
    uint8_t data2 = 0;
};

class CMidiQueue {
  public:
    // Messages the ring holds between two drains; a message that finds it full is dropped.
    static constexpr uint32_t kCapacity = 1024;

    // Writer side (the device's thread): false, and the message counted as dropped, when the ring is
    // full.
    bool Push(const CMidiMessage& m) {
        const uint32_t tail = m_tail.load(std::memory_order_relaxed);
        const uint32_t head = m_head.load(std::memory_order_acquire);
        if (tail - head >= kCapacity) {
            m_dropped.fetch_add(1, std::memory_order_relaxed);
            return false;
        }
        m_slots[tail & kMask] = Pack(m);
        m_tail.store(tail + 1, std::memory_order_release);
        return true;
    }

    // Reader side (the rendering thread): false when the ring is empty.
    bool Pop(CMidiMessage& m) {
        const uint32_t head = m_head.load(std::memory_order_relaxed);
        const uint32_t tail = m_tail.load(std::memory_order_acquire);
        if (head == tail) return false;
        m = Unpack(m_slots[head & kMask]);
        m_head.store(head + 1, std::memory_order_release);
        return true;
    }

    // Messages dropped because the ring was full, since construction.
    uint32_t Dropped() const { return m_dropped.load(std::memory_order_relaxed); }

  private:
    static_assert((kCapacity & (kCapacity - 1)) == 0, "the ring's index wraps with a mask");
    static constexpr uint32_t kMask = kCapacity - 1;

    static uint32_t Pack(const CMidiMessage& m) {
        return uint32_t{m.status} | uint32_t{m.data1} << 8 | uint32_t{m.data2} << 16;
    }
    static CMidiMessage Unpack(uint32_t v) {
        return {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16)};
    }

    // The counters run freely and wrap; their difference is the fill level. Each sits on its own
    // cache line so that the two threads do not share one.
    alignas(64) std::atomic<uint32_t> m_head{0};
    alignas(64) std::atomic<uint32_t> m_tail{0};
    alignas(64) std::atomic<uint32_t> m_dropped{0};
    std::array<uint32_t, kCapacity> m_slots{};
};
