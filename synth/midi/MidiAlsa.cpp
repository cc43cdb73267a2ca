// The MIDI devices of the ALSA sequencer. Device ids number the ports of other programs and of the
// hardware (never the system client's, never this process's own clients) sorted by client and port:
// input devices are the ports one can subscribe to for reading, output devices those one can subscribe
// to for writing. Each open port has a sequencer client of its own; an input's client is read by a
// thread of its own, which turns sequencer events back into short messages for the callback.
#include "synth/midi/MidiDevice.h"

#include <alsa/asoundlib.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace {

// A sequencer address ordered by client, then port, which sets the order of device ids: 20:1 sorts
// before 128:0.
struct CPortAddr {
    int client = 0;
    int port = 0;
    bool operator<(const CPortAddr& o) const {
        return client != o.client ? client < o.client : port < o.port;
    }
};

// The sequencer's device node. Without it there is no sequencer, and the library is not asked (it
// would print an error at every attempt).
constexpr const char* kSeqDevice = "/dev/snd/seq";

// Null when there is no sequencer (no device node, no permission).
snd_seq_t* OpenSeq(int mode) {
    if (access(kSeqDevice, F_OK) != 0) return nullptr;
    snd_seq_t* seq = nullptr;
    // A failed open is treated like a missing device node, as no sequencer at all.
    if (snd_seq_open(&seq, "default", mode, 0) < 0) return nullptr;
    return seq;
}

// Opens a sequencer and enumerates every client and port on each call. An id therefore names a
// port only as the ports stand at that call, and can name another port after ports come or go.
std::vector<CPortAddr> ListPorts(bool input) {
    std::vector<CPortAddr> ports;
    snd_seq_t* seq = OpenSeq(SND_SEQ_OPEN_DUPLEX);
    if (!seq) return ports;
    // An input device must be readable and take read subscriptions; an output device must be
    // writable and take write subscriptions.
    const unsigned need = input ? SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ
                                : SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_SUBS_WRITE;
    snd_seq_client_info_t* ci = nullptr;
    snd_seq_port_info_t* pi = nullptr;
    snd_seq_client_info_alloca(&ci);
    snd_seq_port_info_alloca(&pi);
    // A client of -1 makes the query start at the first client; the port is set to -1 the same way
    // for each client.
    snd_seq_client_info_set_client(ci, -1);
    // Clients of this process are recognised by their pid, which also excludes the clients opened
    // for this process's own ports.
    const int self = static_cast<int>(getpid());
    while (snd_seq_query_next_client(seq, ci) >= 0) {
        const int client = snd_seq_client_info_get_client(ci);
        if (client == SND_SEQ_CLIENT_SYSTEM || snd_seq_client_info_get_pid(ci) == self) continue;
        snd_seq_port_info_set_client(pi, client);
        snd_seq_port_info_set_port(pi, -1);
        while (snd_seq_query_next_port(seq, pi) >= 0) {
            const unsigned caps = snd_seq_port_info_get_capability(pi);
            if ((caps & need) != need || (caps & SND_SEQ_PORT_CAP_NO_EXPORT)) continue;
            ports.push_back({client, snd_seq_port_info_get_port(pi)});
        }
    }
    snd_seq_close(seq);
    std::sort(ports.begin(), ports.end());
    return ports;
}

// A sequencer client with one port, connected to the device's port.
snd_seq_t* OpenClient(const CPortAddr& device, bool input, int* port) {
    // The handle is opened in one direction only, unlike the duplex handle used for listing.
    snd_seq_t* seq = OpenSeq(input ? SND_SEQ_OPEN_INPUT : SND_SEQ_OPEN_OUTPUT);
    if (!seq) return nullptr;
    snd_seq_set_client_name(seq, input ? "quarnivelte in" : "quarnivelte out");
    // The own port's capabilities mirror the device's: to receive from a readable device it must
    // be writable, and to send to a writable one it must be readable.
    const unsigned caps = input ? SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_SUBS_WRITE
                                : SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ;
    *port = snd_seq_create_simple_port(seq, input ? "in" : "out", caps,
                                       SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_APPLICATION);
    // A failed port creation counts as a failed connection, so one close path covers both.
    // connect_from subscribes the device to this port, and connect_to subscribes this port to the
    // device.
    const int linked = *port < 0 ? -1
                       : input   ? snd_seq_connect_from(seq, *port, device.client, device.port)
                                 : snd_seq_connect_to(seq, *port, device.client, device.port);
    if (linked < 0) {
        snd_seq_close(seq);
        return nullptr;
    }
    return seq;
}

// Owns the handle, decoder and wake pipe it is given and frees them on destruction. Messages that
// arrive before Start are read and dropped.
class CAlsaInPort final : public CMidiInPort {
  public:
    CAlsaInPort(snd_seq_t* seq, snd_midi_event_t* decoder, const int wake[2], MidiInCallback callback,
                void* user)
        : m_seq(seq), m_decoder(decoder), m_wake{wake[0], wake[1]}, m_callback(callback), m_user(user) {
        // Started in the body, after every member including the atomics is initialised, because
        // Read uses them at once.
        m_thread = std::thread([this] { Read(); });
    }
    ~CAlsaInPort() override {
        m_quit.store(true);
        // The poll waits without a timeout, so only the pipe byte makes it return and see the quit
        // flag. The join must come before the handles the thread uses are freed.
        Wake();
        m_thread.join();
        snd_midi_event_free(m_decoder);
        snd_seq_close(m_seq);
        close(m_wake[0]);
        close(m_wake[1]);
    }
    // The sequencer handle belongs to the reading thread, so a reset is handed to it.
    void Reset() override {
        m_reset.store(true);
        Wake();
    }
    // Only a flag: the thread keeps draining events while stopped and merely skips the callback.
    void Start() override { m_started.store(true); }
    void Stop() override { m_started.store(false); }

  private:
    void Wake() {
        const char b = 0;
        // The result is ignored; any unread byte already keeps the pipe readable.
        [[maybe_unused]] const ssize_t n = write(m_wake[1], &b, 1);
    }

    void Read() {
        const int n = snd_seq_poll_descriptors_count(m_seq, POLLIN);
        // Slot 0 is the wake pipe and the rest are the sequencer's descriptors; the max turns a
        // negative count into none.
        std::vector<pollfd> fds(static_cast<size_t>(std::max(n, 0)) + 1);
        fds[0] = {m_wake[0], POLLIN, 0};
        snd_seq_poll_descriptors(m_seq, fds.data() + 1, static_cast<unsigned>(fds.size() - 1), POLLIN);
        while (!m_quit.load()) {
            // A failed or interrupted poll just loops and checks the quit flag again.
            if (poll(fds.data(), fds.size(), -1) < 0) continue;
            if (fds[0].revents) {
                char b[64];
                // Reads up to 64 bytes at once, so several wakes fold into one pass and the pipe
                // stops reading as ready.
                [[maybe_unused]] const ssize_t got = read(m_wake[0], b, sizeof b);
            }
            // The exchange clears the request in the same step that reads it, so a reset asked for
            // after this point stays set for the next pass.
            if (m_reset.exchange(false)) {
                snd_seq_drop_input(m_seq);
                snd_midi_event_reset_decode(m_decoder);
            }
            snd_seq_event_t* ev = nullptr;
            // The handle is nonblocking, so this loop ends once the queue is empty instead of
            // waiting.
            while (snd_seq_event_input(m_seq, &ev) >= 0 && ev) {
                unsigned char bytes[16];
                const long len = snd_midi_event_decode(m_decoder, bytes, sizeof bytes, ev);
                // Only channel messages, status 0x80 to 0xEF, are delivered. Data bytes a message
                // lacks go out as 0: a program change decodes to 2 bytes, so data 2 is 0.
                if (len >= 1 && m_started.load() && bytes[0] >= 0x80 && bytes[0] < 0xF0)
                    m_callback(m_user, bytes[0], len > 1 ? bytes[1] : 0, len > 2 ? bytes[2] : 0);
            }
        }
    }

    snd_seq_t* m_seq;
    snd_midi_event_t* m_decoder;
    int m_wake[2];
    MidiInCallback m_callback;
    void* m_user;
    std::atomic<bool> m_quit{false}, m_reset{false}, m_started{false};
    std::thread m_thread;
};

class CAlsaOutPort final : public CMidiOutPort {
  public:
    CAlsaOutPort(snd_seq_t* seq, int port, snd_midi_event_t* encoder)
        : m_seq(seq), m_port(port), m_encoder(encoder) {}
    ~CAlsaOutPort() override {
        snd_midi_event_free(m_encoder);
        snd_seq_close(m_seq);
    }
    void Reset() override {
        snd_seq_drop_output(m_seq);
        snd_midi_event_reset_encode(m_encoder);
    }
    void Send(uint8_t status, uint8_t data1, uint8_t data2) override {
        const uint8_t kind = status & 0xF0;
        const unsigned char bytes[3] = {status, data1, data2};
        // Program change and channel pressure take two bytes; every other status is encoded as
        // three.
        const long n = kind == 0xC0 || kind == 0xD0 ? 2 : 3;
        snd_seq_event_t ev;
        snd_seq_ev_clear(&ev);
        // Reset before each message so that no encoder state from an earlier message carries into
        // this one.
        snd_midi_event_reset_encode(m_encoder);
        // A message the encoder does not take whole, or that yields no event, is dropped without a
        // report.
        if (snd_midi_event_encode(m_encoder, bytes, n, &ev) != n || ev.type == SND_SEQ_EVENT_NONE) return;
        snd_seq_ev_set_source(&ev, m_port);
        snd_seq_ev_set_subs(&ev);
        // Sent directly to this port's subscribers, bypassing the scheduling queue and the output
        // buffer, so it leaves at once.
        snd_seq_ev_set_direct(&ev);
        snd_seq_event_output_direct(m_seq, &ev);
    }

  private:
    snd_seq_t* m_seq;
    int m_port;
    snd_midi_event_t* m_encoder;
};

// Keeps no state: every count and open lists the ports again, so an id is checked against the
// ports present at that call.
class CAlsaMidiSystem final : public CMidiSystem {
  public:
    uint32_t InputCount() override { return static_cast<uint32_t>(ListPorts(true).size()); }
    uint32_t OutputCount() override { return static_cast<uint32_t>(ListPorts(false).size()); }

    std::unique_ptr<CMidiInPort> OpenInput(uint32_t id, MidiInCallback callback, void* user) override {
        const std::vector<CPortAddr> ports = ListPorts(true);
        if (id >= ports.size() || !callback) return nullptr;
        int port = 0;
        snd_seq_t* seq = OpenClient(ports[id], true, &port);
        if (!seq) return nullptr;
        snd_midi_event_t* decoder = nullptr;
        int wake[2] = {-1, -1};
        // Either failure releases what was made so far; the decoder is freed only if it was
        // created.
        if (snd_midi_event_new(64, &decoder) < 0 || pipe(wake) != 0) {
            if (decoder) snd_midi_event_free(decoder);
            snd_seq_close(seq);
            return nullptr;
        }
        // Running status is turned off so every decoded message begins with its status byte, which
        // Read's status test needs.
        snd_midi_event_no_status(decoder, 1);
        snd_seq_nonblock(seq, 1);
        return std::make_unique<CAlsaInPort>(seq, decoder, wake, callback, user);
    }

    std::unique_ptr<CMidiOutPort> OpenOutput(uint32_t id) override {
        const std::vector<CPortAddr> ports = ListPorts(false);
        if (id >= ports.size()) return nullptr;
        int port = 0;
        snd_seq_t* seq = OpenClient(ports[id], false, &port);
        if (!seq) return nullptr;
        snd_midi_event_t* encoder = nullptr;
        if (snd_midi_event_new(16, &encoder) < 0) {
            snd_seq_close(seq);
            return nullptr;
        }
        return std::make_unique<CAlsaOutPort>(seq, port, encoder);
    }
};

} // namespace

// A function-local static, built on the first call and shared by every later one.
CMidiSystem& AlsaMidiSystem() {
    static CAlsaMidiSystem system;
    return system;
}
