// The MIDI input state, the device and file operators and the readers and writer on top of them, with
// fake devices (one of them fed from another thread) and a standard MIDI file written by a script.
#include "SynthTestUtil.h"
#include "../support/CountingNew.h"

#include "synth/kinds/OpFileName.h"
#include "synth/kinds/OpMidi.h"
#include "synth/midi/MidiDevice.h"
#include "synth/midi/MidiFilePlayer.h"

#include <array>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Msg = std::array<uint8_t, 3>;

// A MIDI system of fake ports. It logs the port operations in order, keeps the callback of the last
// input opened (for the test to deliver messages through) and records what is sent.
struct FakeMidiSystem final : CMidiSystem {
    struct InPort final : CMidiInPort {
        FakeMidiSystem& sys;
        explicit InPort(FakeMidiSystem& s) : sys(s) {}
        ~InPort() override {
            sys.log.push_back("close in");
            sys.callback = nullptr;
        }
        void Reset() override { sys.log.push_back("reset in"); }
        void Start() override { sys.log.push_back("start in"); }
        void Stop() override { sys.log.push_back("stop in"); }
    };
    struct OutPort final : CMidiOutPort {
        FakeMidiSystem& sys;
        explicit OutPort(FakeMidiSystem& s) : sys(s) {}
        ~OutPort() override { sys.log.push_back("close out"); }
        void Reset() override { sys.log.push_back("reset out"); }
        void Send(uint8_t s, uint8_t d1, uint8_t d2) override { sys.sent.push_back({s, d1, d2}); }
    };

    uint32_t inputs = 2, outputs = 2;
    std::vector<std::string> log;
    std::vector<Msg> sent;
    MidiInCallback callback = nullptr;
    void* user = nullptr;

    uint32_t InputCount() override { return inputs; }
    uint32_t OutputCount() override { return outputs; }
    std::unique_ptr<CMidiInPort> OpenInput(uint32_t id, MidiInCallback cb, void* u) override {
        log.push_back("open in " + std::to_string(id));
        callback = cb;
        user = u;
        return std::make_unique<InPort>(*this);
    }
    std::unique_ptr<CMidiOutPort> OpenOutput(uint32_t id) override {
        log.push_back("open out " + std::to_string(id));
        return std::make_unique<OutPort>(*this);
    }
    // What the device's thread does with a message.
    void Deliver(uint8_t s, uint8_t d1, uint8_t d2) const {
        ASSERT_NE(callback, nullptr);
        callback(user, s, d1, d2);
    }
};

// Installs a fake system for the life of a test; the graph must be declared after it.
struct UseFake {
    FakeMidiSystem fake;
    UseFake() { SetMidiSystem(&fake); }
    ~UseFake() { SetMidiSystem(nullptr); }
};

CMidiIn& MidiOf(COp* op) {
    auto* s = dynamic_cast<CMidiInSource*>(op);
    EXPECT_NE(s, nullptr);
    return s->SourceMidiIn();
}

// Records every handler call as one line.
struct RecordingHandler final : CMidiIn::CHandler {
    std::vector<std::string> calls;
    bool detached = false;
    static std::string Line(const char* what, int a, int b, int c = -1) {
        std::string s = std::string(what) + " " + std::to_string(a) + " " + std::to_string(b);
        return c >= 0 ? s + " " + std::to_string(c) : s;
    }
    void Note(bool on, uint8_t ch, uint8_t key, uint8_t vel) override {
        calls.push_back(Line(on ? "on" : "off", ch, key, vel));
    }
    void KeyPressure(uint8_t ch, uint8_t key, uint8_t v) override { calls.push_back(Line("kp", ch, key, v)); }
    void Controller(uint8_t ch, uint8_t n, uint8_t v) override { calls.push_back(Line("cc", ch, n, v)); }
    void Program(uint8_t ch, uint8_t v) override { calls.push_back(Line("pg", ch, v)); }
    void ChannelPressure(uint8_t ch, uint8_t v) override { calls.push_back(Line("cp", ch, v)); }
    void PitchBend(uint8_t ch, uint32_t v) override { calls.push_back(Line("pb", ch, static_cast<int>(v))); }
    void Detach() override { detached = true; }
};

// ---------------------------------------------------------------------------------------------------
// The input state

TEST(MidiInTest, EachMessageUpdatesItsTableAndCallsItsHandler) {
    struct Case {
        const char* name;
        Msg msg;
        std::string call; // empty: no handler call
    };
    const Case cases[] = {
        {"note on", {0x93, 60, 100}, "on 3 60 100"},
        {"note off keeps its velocity", {0x83, 61, 40}, "off 3 61 40"},
        {"note on of velocity 0 is a note off", {0x93, 62, 0}, "off 3 62 0"},
        {"key pressure", {0xA1, 10, 77}, "kp 1 10 77"},
        {"controller", {0xB2, 7, 100}, "cc 2 7 100"},
        {"program", {0xC4, 33, 0}, "pg 4 33"},
        {"channel pressure", {0xD5, 90, 0}, "cp 5 90"},
        {"pitch bend centre", {0xE6, 0, 64}, "pb 6 8192"},
        {"pitch bend top", {0xEF, 127, 127}, "pb 15 16383"},
        {"data bytes keep 7 bits", {0xB0, 0x85, 0xFF}, "cc 0 5 127"},
        {"system message", {0xF8, 1, 2}, ""},
        {"system exclusive", {0xF0, 60, 100}, ""},
        {"a data byte is no status", {0x40, 60, 100}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CMidiIn midi;
        RecordingHandler h;
        midi.AddHandler(&h);
        midi.AddHandler(&h); // once only
        if ((c.msg[0] & 0xE0) == 0x80) midi.Dispatch(0x90 | (c.msg[0] & 0x0F), c.msg[1], 99);
        h.calls.clear();
        midi.Dispatch(c.msg[0], c.msg[1], c.msg[2]);
        EXPECT_EQ(h.calls, c.call.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.call});
        const uint8_t ch = c.msg[0] & 0x0F, d1 = c.msg[1] & 0x7F, d2 = c.msg[2] & 0x7F;
        switch (c.msg[0] & 0xF0) {
        case 0x90:
            EXPECT_EQ(midi.noteOn[ch][d1], d2 > 0 ? 1 : 0);
            EXPECT_EQ(midi.velocity[ch][d1], d2);
            break;
        case 0x80:
            EXPECT_EQ(midi.noteOn[ch][d1], 0);
            EXPECT_EQ(midi.velocity[ch][d1], d2);
            break;
        case 0xA0:
            EXPECT_EQ(midi.keyPressure[ch][d1], d2);
            break;
        case 0xB0:
            EXPECT_EQ(midi.controller[ch][d1], d2);
            break;
        case 0xC0:
            EXPECT_EQ(midi.program[ch], d1);
            break;
        case 0xD0:
            EXPECT_EQ(midi.channelPressure[ch], d1);
            break;
        case 0xE0:
            EXPECT_EQ(midi.pitchBend[ch], d1 + 128u * d2);
            break;
        default: { // nothing changed anywhere
            CMidiIn fresh;
            EXPECT_EQ(std::memcmp(midi.noteOn, fresh.noteOn, sizeof midi.noteOn), 0);
            EXPECT_EQ(std::memcmp(midi.controller, fresh.controller, sizeof midi.controller), 0);
            EXPECT_EQ(std::memcmp(midi.program, fresh.program, sizeof midi.program), 0);
        }
        }
        midi.RemoveHandler(&h);
    }
}

TEST(MidiInTest, HandlersAreToldToDetachWhenTheStateGoes) {
    RecordingHandler a, b;
    {
        CMidiIn midi;
        midi.AddHandler(&a);
        midi.AddHandler(&b);
        midi.RemoveHandler(&b);
        EXPECT_EQ(midi.HandlerCount(), 1u);
    }
    EXPECT_TRUE(a.detached);
    EXPECT_FALSE(b.detached);
}

TEST(MidiInTest, TheQueueKeepsItsCapacityAndCountsWhatDoesNotFit) {
    FakeMidiSystem fake; // outlives the port
    fake.inputs = 1;
    RecordingHandler h; // outlives the state it is registered with
    CMidiIn midi;
    midi.AddHandler(&h);
    SetMidiSystem(&fake);
    ASSERT_TRUE(midi.Open(0));
    const uint32_t extra = 5, total = CMidiQueue::kCapacity + extra;
    // The device's thread fills the queue while the rendering thread is not draining it.
    std::thread device([&] {
        for (uint32_t i = 0; i < total; ++i) fake.Deliver(0xB0, i % 128, (i / 128) % 128);
    });
    device.join();
    midi.Drain();
    ASSERT_EQ(h.calls.size(), CMidiQueue::kCapacity);
    for (uint32_t i = 0; i < CMidiQueue::kCapacity; ++i)
        ASSERT_EQ(h.calls[i], RecordingHandler::Line("cc", 0, i % 128, (i / 128) % 128)) << i;
    EXPECT_EQ(midi.Dropped(), extra);
    // Room again after the drain.
    fake.Deliver(0x90, 1, 2);
    midi.Drain();
    EXPECT_EQ(h.calls.back(), "on 0 1 2");
    midi.Close();
    SetMidiSystem(nullptr);
}

// ---------------------------------------------------------------------------------------------------
// Device operators

TEST(MidiDeviceTest, OpeningAndClosingFollowTheirOrder) {
    UseFake use;
    FakeMidiSystem& fake = use.fake;
    {
        TestGraph g;
        COp* in = g.Make("MidiDevIn");
        COp* out = g.Make("MidiDevOut");
        EXPECT_TRUE(fake.log.empty()) << "a new operator opens nothing";
        in->UnsignedValue(0) = 1;
        out->UnsignedValue(0) = 1;
        g.Restart();
        EXPECT_EQ(fake.log, (std::vector<std::string>{"open in 1", "reset in", "start in", "start in",
                                                      "open out 1", "reset out"}));
        EXPECT_EQ(MidiOf(in).DeviceId(), 1);
        fake.log.clear();
        g.Restart(); // the open device stays open
        EXPECT_TRUE(fake.log.empty());
        in->UnsignedValue(0) = 0;
        in->Prepare(); // another id: the open one closes first
        EXPECT_EQ(fake.log, (std::vector<std::string>{"stop in", "reset in", "close in", "open in 0",
                                                      "reset in", "start in", "start in"}));
        fake.log.clear();
        in->UnsignedValue(0) = 2; // beyond the device count: closed
        in->Prepare();
        EXPECT_EQ(fake.log, (std::vector<std::string>{"stop in", "reset in", "close in"}));
        EXPECT_EQ(MidiOf(in).DeviceId(), -1);
        fake.log.clear();
    }
    EXPECT_EQ(fake.log, (std::vector<std::string>{"close out"}));
}

TEST(MidiDeviceTest, WithoutASequencerTheDevicesStayClosedAndThePatchRenders) {
    SetMidiSystem(nullptr);
    // An id at the device count names no device on any machine; without a sequencer (no /dev/snd/seq)
    // the count is 0 and id 0 fails too.
    const uint32_t count = AlsaMidiSystem().InputCount();
    const uint32_t outCount = AlsaMidiSystem().OutputCount();
    auto hex = [](uint32_t v) {
        char b[16];
        std::snprintf(b, sizeof b, "%x", v);
        return std::string(b);
    };
    const std::string patch = "a:COpNop:l:1:0:1:3:0:0:1:0:0:0:0:\n"
                              "b:COpNop:r:2:0:1:6:2:0:1:0:0:0:0:\n"
                              "c:COpMidiIn:in:3:3:3:4:0:0:5:0:0:7:0:0:1:0:1:0:1:0:0:\n"
                              "d:COpMidiDevIn:dev:4:0:0:1:0:0:1:" +
                              hex(count) +
                              ":0:\n"
                              "e:COpValue:ch:5:c:0:1:0:0:0:0:\n"
                              "f:COpMidiInKey:key:6:2:2:4:0:0:5:0:0:6:0:0:0:0:0:0:1:0:0:0:\n"
                              "g:COpValue:key:7:c:0:1:60:0:0:0:\n"
                              "h:COpMidiDevOut:dout:8:0:0:1:0:0:1:" +
                              hex(outCount) +
                              ":0:\n"
                              "i:COpMidiOut:send:9:1:5:8:0:0:5:0:0:5:0:0:7:0:0:7:0:0:1:0:0:1:0:0:\n";
    ASSERT_TRUE(LoadPatch(patch));
    COpMan& man = OpMan();
    ASSERT_EQ(man.OpCount(), 9u);
    EXPECT_EQ(MidiOf(man.Op(3)).DeviceId(), -1);
    for (size_t i : {2u, 5u}) EXPECT_FALSE(man.Op(i)->Invalid()) << i;
    auto* out = dynamic_cast<CMidiOutSource*>(man.Op(7));
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(out->SourceMidiOut().DeviceId(), -1);
    if (count == 0) {
        EXPECT_FALSE(MidiOf(man.Op(3)).Open(0));
        EXPECT_EQ(MidiOf(man.Op(3)).DeviceId(), -1);
    }
    RestartPatch();
    double left = 1, right = 1;
    for (int i = 0; i < 1000; ++i) ASSERT_FALSE(StepPatch(left, right));
    EXPECT_EQ(left, 0.0);
    EXPECT_EQ(right, 0.0);
    EXPECT_EQ(man.Op(5)->Output(0), 1.0); // one voice
    man.Clear();
}

// ---------------------------------------------------------------------------------------------------
// Readers on a device

// A reader reading a device, made as a patch file makes it: created, its source type (device) set from
// the file, then connected and validated. Created alone, the operator validates unconnected, and a
// reader without its source sets its source type to -1.
COp* MakeReader(TestGraph& g, const char* kind) {
    COp* op = g.Make(kind);
    op->IntValue(0) = kMidiSourceDevice;
    return op;
}

// A device operator on fake input 0 and a reader of the given kind on channel input `channel`.
struct DeviceRig {
    UseFake use;
    TestGraph g;
    COp* dev = nullptr;
    COp* op = nullptr;
    std::vector<COp*> keys;

    DeviceRig(const char* kind, double channel, const std::vector<double>& keyInputs = {}) {
        dev = g.Make("MidiDevIn");
        op = MakeReader(g, kind);
        op->Connect(0, dev);
        op->Connect(1, g.Constant(channel));
        if (!keyInputs.empty()) {
            op->ResizeInputs(2 + static_cast<uint32_t>(keyInputs.size()));
            op->ResizeOutputs(static_cast<uint32_t>(keyInputs.size()));
            for (size_t i = 0; i < keyInputs.size(); ++i) {
                keys.push_back(g.Constant(keyInputs[i]));
                op->Connect(2 + static_cast<uint32_t>(i), keys.back());
            }
        }
    }
    void Restart() {
        g.Restart();
        ASSERT_EQ(MidiOf(dev).DeviceId(), 0);
    }
    void Step() { g.Step(op); }
    void Send(uint8_t s, uint8_t d1, uint8_t d2) { use.fake.Deliver(s, d1, d2); }
};

TEST(MidiReaderTest, ModeOneGivesOneSampleAtEachPressAndModeTwoAtEachRelease) {
    for (uint32_t mode : {1u, 2u}) {
        SCOPED_TRACE(mode);
        DeviceRig r("MidiIn", 2, {60, 61});
        r.op->UnsignedValue(0) = mode;
        r.Restart();
        // Key 60 pressed at 5, released at 12, pressed again at 20 and released at 21; key 61 is
        // pressed on another channel only.
        std::vector<int> edges60, edges61;
        for (int s = 0; s < 40; ++s) {
            if (s == 5 || s == 20) r.Send(0x92, 60, 100);
            if (s == 12) r.Send(0x82, 60, 0);
            if (s == 21) r.Send(0x92, 60, 0); // velocity 0: a release
            if (s == 8) r.Send(0x93, 61, 100);
            if (s == 9) r.Send(0x93, 61, 100);
            r.Step();
            if (r.op->Output(0) == 1.0) edges60.push_back(s);
            if (r.op->Output(1) != 0.0) edges61.push_back(s);
        }
        EXPECT_EQ(edges60, (mode == 1 ? std::vector<int>{5, 20} : std::vector<int>{12, 21}));
        EXPECT_TRUE(edges61.empty());
    }
}

TEST(MidiReaderTest, EveryModeReadsItsTable) {
    DeviceRig r("MidiIn", 17.4, {60, 7, 200}); // channel clamps to 15, key 200 to 127
    r.Restart();
    r.Send(0x9F, 60, 100);
    r.Send(0xAF, 60, 33);
    r.Send(0xBF, 7, 99);
    r.Send(0xCF, 12, 0);
    r.Send(0xDF, 70, 0);
    r.Send(0xEF, 0, 64);
    r.Send(0x9F, 127, 5);
    r.Send(0x90, 7, 50); // another channel
    struct Case {
        uint32_t mode;
        std::array<double, 3> out;
    };
    const Case cases[] = {
        {0, {1, 0, 1}},          {3, {100, 0, 5}},  {4, {33, 0, 0}},
        {5, {0, 99, 0}},         {6, {12, 12, 12}}, {7, {70, 70, 70}},
        {8, {8192, 8192, 8192}}, {9, {0, 0, 0}},    {0xFFFFFFFF, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        r.op->UnsignedValue(0) = c.mode;
        r.Step();
        for (uint32_t i = 0; i < 3; ++i)
            EXPECT_EQ(r.op->Output(i), c.out[i]) << "mode " << c.mode << " output " << i;
    }
}

TEST(MidiReaderTest, AReaderWithoutItsSourceIsInvalidAndSilent) {
    struct Case {
        const char* kind;
        int how; // 0 input 0 unconnected, 1 a source of the other type, 2 not a MIDI operator, 3 bad type
    };
    for (const char* kind : {"MidiIn", "MidiInKey", "MidiOut"})
        for (int how = 0; how < 4; ++how) {
            SCOPED_TRACE(std::string(kind) + " case " + std::to_string(how));
            UseFake use;
            TestGraph g;
            COp* op = g.Make(kind);
            for (uint32_t i = 1; i < op->InputCount(); ++i) op->Connect(i, g.Constant(1));
            const bool out = std::string(kind) == "MidiOut";
            if (how == 1) op->Connect(0, g.Make(out ? "MidiDevIn" : "MidiFileIn"));
            if (how == 2) op->Connect(0, g.Constant(1));
            if (how == 3) {
                if (out) continue;
                op->Connect(0, g.Make("MidiDevIn"));
                op->IntValue(0) = 7;
            }
            g.Restart();
            for (uint32_t i = 0; i < op->OutputCount(); ++i) op->SetOutput(i, 5.0);
            op->Validate();
            EXPECT_TRUE(op->Invalid());
            if (!out) {
                EXPECT_EQ(op->IntValue(0), -1) << "a reader without its source sets its source type to -1";
            }
            for (int s = 0; s < 3; ++s) g.Step(op);
            for (uint32_t i = 0; i < op->OutputCount(); ++i) EXPECT_EQ(op->Output(i), 0.0) << i;
        }
}

// Voice v's outputs: start, stop, key, velocity.
std::array<double, 4> Voice(const COp* op, uint32_t v) {
    return {op->Output(2 + 4 * v), op->Output(3 + 4 * v), op->Output(4 + 4 * v), op->Output(5 + 4 * v)};
}
using V4 = std::array<double, 4>;

TEST(MidiReaderTest, InKeyTakesOverTheVoiceAssignedFirst) {
    for (bool sameSample : {false, true}) {
        SCOPED_TRACE(sameSample ? "notes in one sample" : "notes in successive samples");
        DeviceRig r("MidiInKey", 1);
        r.op->ResizeOutputs(2 + 4 * 2);
        r.Restart();
        EXPECT_EQ(r.op->Output(0), 2.0);
        std::vector<double> held;
        for (uint8_t key : {60, 62, 64}) {
            r.Send(0x91, key, static_cast<uint8_t>(key + 1));
            if (!sameSample) {
                r.Step();
                held.push_back(r.op->Output(1));
            }
        }
        if (sameSample) {
            r.Step();
        } else {
            EXPECT_EQ(held, (std::vector<double>{1, 2, 2}));
        }
        EXPECT_EQ(r.op->Output(1), 2.0);
        EXPECT_EQ(Voice(r.op, 0), (V4{1, 0, 64, 65})); // taken over
        EXPECT_EQ(Voice(r.op, 1), (V4{1, 0, 62, 63})); // a pulse lasts its event's sample and the next
        r.Step();
        EXPECT_EQ(Voice(r.op, 0), (V4{1, 0, 64, 65}));
        EXPECT_EQ(Voice(r.op, 1), (V4{sameSample ? 1.0 : 0.0, 0, 62, 63}));
        r.Step();
        EXPECT_EQ(Voice(r.op, 0), (V4{0, 0, 64, 65}));
        EXPECT_EQ(Voice(r.op, 1), (V4{0, 0, 62, 63}));

        r.Send(0x81, 60, 0); // its voice was taken over: nothing to release
        r.Send(0x80, 62, 0); // another channel
        r.Step();
        EXPECT_EQ(r.op->Output(1), 2.0);
        EXPECT_EQ(Voice(r.op, 1), (V4{0, 0, 62, 63}));

        r.Send(0x91, 62, 0); // velocity 0: released
        r.Step();
        EXPECT_EQ(r.op->Output(1), 1.0);
        EXPECT_EQ(Voice(r.op, 1), (V4{0, 1, 62, 63}));
        r.Step();
        EXPECT_EQ(Voice(r.op, 1), (V4{0, 1, 62, 63}));
        r.Step();
        EXPECT_EQ(Voice(r.op, 1), (V4{0, 0, 62, 63}));

        r.Send(0x81, 64, 0);
        r.Send(0x81, 64, 0); // a second release of the same key changes nothing
        r.Step();
        EXPECT_EQ(r.op->Output(1), 0.0);
        EXPECT_EQ(Voice(r.op, 0), (V4{0, 1, 64, 65}));

        // Both voices free: the next note takes the one assigned longest ago (voice 1, at key 62).
        r.Send(0x91, 70, 10);
        r.Step();
        EXPECT_EQ(Voice(r.op, 1), (V4{1, 0, 70, 10}));
        EXPECT_EQ(r.op->Output(1), 1.0);
    }
}

TEST(MidiReaderTest, ReadersOutliveOrPrecedeTheirSourceSafely) {
    for (bool sourceFirst : {true, false}) {
        UseFake use;
        auto g = std::make_unique<TestGraph>();
        COp* dev = g->Make("MidiDevIn");
        COp* key = MakeReader(*g, "MidiInKey");
        COp* in = MakeReader(*g, "MidiIn");
        for (COp* op : {key, in}) {
            op->Connect(0, dev);
            op->Connect(1, g->Constant(0));
        }
        in->Connect(2, g->Constant(60));
        g->Restart();
        EXPECT_EQ(MidiOf(dev).HandlerCount(), 2u);
        // Destroyed in either order: a reader that goes first leaves the handler list, a source that
        // goes first detaches its readers (an address sanitizer run catches a use after free).
        if (sourceFirst) {
            g->ops.erase(g->ops.begin());
        } else {
            g->ops.erase(g->ops.begin() + 1, g->ops.begin() + 3);
            EXPECT_EQ(MidiOf(dev).HandlerCount(), 0u);
        }
        g.reset();
    }
}

// ---------------------------------------------------------------------------------------------------
// The writer

TEST(MidiWriterTest, SendsOneMessageOfItsTypePerPair) {
    struct Case {
        uint32_t type;
        double trigger, channel;
        std::vector<double> pairs;
        std::vector<Msg> sent;
    };
    const Case cases[] = {
        {3, 1, 2, {7, 100}, {{0xB2, 7, 100}}},
        {0, 0.5, 0, {60, 127}, {{0x90, 60, 127}}},
        {1, 1, 20, {200, -3}, {{0x8F, 127, 0}}},
        {2, 1, 1.6, {60.4, 9.5}, {{0xA2, 60, 10}}},
        {4, 1, 15, {5, 99}, {{0xCF, 5, 0}}},
        {5, 1, 3, {64, 99}, {{0xD3, 64, 0}}},
        {6, 1, 1, {0, 64, 127, 127}, {{0xE1, 0, 64}, {0xE1, 127, 127}}},
        {3, 0, 2, {7, 100}, {}},
        {3, -1, 2, {7, 100}, {}},
        {7, 1, 2, {7, 100}, {}},
        {0, 1, 0, {1, 2, 3}, {{0x90, 1, 2}}}, // an input without its partner sends nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("type " + std::to_string(c.type) + " trigger " + std::to_string(c.trigger));
        UseFake use;
        TestGraph g;
        COp* dev = g.Make("MidiDevOut");
        COp* op = g.Make("MidiOut");
        op->ResizeInputs(3 + static_cast<uint32_t>(c.pairs.size()));
        op->Connect(0, dev);
        op->Connect(1, g.Constant(c.trigger));
        op->Connect(2, g.Constant(c.channel));
        for (size_t i = 0; i < c.pairs.size(); ++i)
            op->Connect(3 + static_cast<uint32_t>(i), g.Constant(c.pairs[i]));
        op->UnsignedValue(0) = c.type;
        g.Restart();
        ASSERT_FALSE(op->Invalid());
        g.Step(op);
        EXPECT_EQ(use.fake.sent, c.sent);
        EXPECT_EQ(op->Output(0), 0.0);
    }
}

// ---------------------------------------------------------------------------------------------------
// A device fed from another thread

TEST(MidiThreadTest, MessagesFromTheDeviceThreadArriveWholeAndInOrder) {
    UseFake use;
    FakeMidiSystem& fake = use.fake;
    TestGraph g;
    COp* dev = g.Make("MidiDevIn");
    COp* in = MakeReader(g, "MidiIn");
    in->ResizeInputs(2 + 128);
    in->ResizeOutputs(128);
    in->Connect(0, dev);
    in->Connect(1, g.Constant(0));
    for (uint32_t k = 0; k < 128; ++k) in->Connect(2 + k, g.Constant(k));
    g.Restart();
    ASSERT_EQ(MidiOf(dev).DeviceId(), 0);
    RecordingHandler h;
    MidiOf(dev).AddHandler(&h);

    // Round r: every key on with velocity 1 + (k + r) % 127, then the keys with k + r even off. Each
    // round (192 messages) fits in the queue; the device waits until the rendering side has seen it.
    constexpr int kRounds = 40;
    std::vector<std::string> expected;
    for (int r = 0; r < kRounds; ++r) {
        for (int k = 0; k < 128; ++k)
            expected.push_back(RecordingHandler::Line("on", 0, k, 1 + (k + r) % 127));
        for (int k = 0; k < 128; ++k)
            if ((k + r) % 2 == 0) expected.push_back(RecordingHandler::Line("off", 0, k, 0));
    }
    std::atomic<int> seen{0};
    std::thread device([&] {
        for (int r = 0; r < kRounds; ++r) {
            for (int k = 0; k < 128; ++k) fake.Deliver(0x90, k, static_cast<uint8_t>(1 + (k + r) % 127));
            for (int k = 0; k < 128; ++k)
                if ((k + r) % 2 == 0) fake.Deliver(0x80, k, 0);
            while (seen.load() <= r) std::this_thread::yield();
        }
    });
    size_t done = 0;
    bool flagsFollow = true;
    for (int r = 0; r < kRounds; ++r) {
        done += 128 + 64;
        // Render until the whole round has come through (the bound only stops a broken run).
        for (long s = 0; s < 50'000'000 && h.calls.size() < done; ++s) g.Step(in);
        ASSERT_EQ(h.calls.size(), done) << "round " << r;
        for (int k = 0; k < 128; ++k) flagsFollow &= in->Output(k) == ((k + r) % 2 ? 1.0 : 0.0);
        seen.store(r + 1);
    }
    device.join();
    EXPECT_TRUE(flagsFollow);
    EXPECT_EQ(h.calls, expected);
    EXPECT_EQ(MidiOf(dev).Dropped(), 0u);
    MidiOf(dev).RemoveHandler(&h);
}

// ---------------------------------------------------------------------------------------------------
// The file player

// Writes the test file with the script (once per variant) and returns its path.
std::string TestFile(bool plain) {
    const std::string path =
        ::testing::TempDir() + "qv_midi_" + std::to_string(getpid()) + (plain ? "_plain" : "") + ".mid";
    const std::string cmd = "python3 '" QV_MAKE_MIDI "' '" + path + "'" + (plain ? " --plain" : "");
    EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
    return path;
}

// The sample in which tick k is played: samples per tick with an exact binary fraction add up without
// rounding, so the countdowns and the accumulator place tick k at floor(k * samples per tick).
long TickSample(long k, double perTick) {
    return static_cast<long>(std::floor(k * perTick));
}

struct FileRig {
    TestGraph g;
    COp* file = nullptr;
    COp* in = nullptr;
    COp* tempo = nullptr;

    FileRig(const std::string& path, uint32_t mode, const std::vector<double>& keys, double tempoIn = kNone) {
        file = g.Make("MidiFileIn");
        PackFileName(*file, path);
        if (tempoIn != kNone) file->Connect(0, tempo = g.Constant(tempoIn));
        in = g.Make("MidiIn");
        in->ResizeInputs(2 + static_cast<uint32_t>(keys.size()));
        in->ResizeOutputs(static_cast<uint32_t>(keys.size()));
        in->Connect(0, file);
        in->Connect(1, g.Constant(0));
        for (size_t i = 0; i < keys.size(); ++i)
            in->Connect(2 + static_cast<uint32_t>(i), g.Constant(keys[i]));
        in->IntValue(0) = kMidiSourceFile;
        in->UnsignedValue(0) = mode;
        g.Restart();
    }
};

TEST(MidiFileTest, DescribesTheFile) {
    FileRig r(TestFile(false), 0, {60});
    EXPECT_FALSE(r.in->Invalid());
    EXPECT_EQ(r.file->Output(1), 2.0);   // tracks
    EXPECT_EQ(r.file->Output(2), 96.0);  // division
    EXPECT_EQ(r.file->Output(3), 384.0); // length in ticks
    EXPECT_EQ(r.file->Output(4), 120.0); // BPM
    FileRig p(TestFile(true), 0, {60});
    EXPECT_EQ(p.file->Output(1), 1.0);
    EXPECT_EQ(p.file->Output(2), 48.0);
    EXPECT_EQ(p.file->Output(3), 192.0);
    EXPECT_EQ(p.file->Output(4), 0.0); // no tempo in the file: 120 is played
}

// Runs the rig and compares the flags of keys 60 and 64 in every sample with their notes' ticks.
void ExpectNotesAt(FileRig& r, double perTick, long samples, long length,
                   const std::vector<std::array<long, 3>>& notes) {
    long wrong = 0, firstWrong = -1;
    for (long s = 0; s < samples; ++s) {
        r.g.Step(r.in);
        for (size_t i = 0; i < 2; ++i) {
            bool on = false;
            for (const auto& n : notes) // key index, from tick, to tick; repeated every `length` ticks
                for (long loop = 0; loop < 3; ++loop)
                    on |= n[0] == static_cast<long>(i) && s >= TickSample(n[1] + loop * length, perTick) &&
                          s < TickSample(n[2] + loop * length, perTick);
            if (r.in->Output(static_cast<uint32_t>(i)) != (on ? 1.0 : 0.0) && wrong++ == 0) firstWrong = s;
        }
    }
    EXPECT_EQ(wrong, 0) << "first wrong sample " << firstWrong;
}

TEST(MidiFileTest, NotesSwitchAtTheirTicksAndTheFileLoops) {
    const double perTick = 44100.0 * 60 / 120 / 96; // 229.6875
    FileRig r(TestFile(false), 0, {60, 64});
    ExpectNotesAt(r, perTick, TickSample(384 + 200, perTick), 384, {{0, 0, 96}, {1, 96, 192}});
}

TEST(MidiFileTest, TheTempoInputReplacesTheFileTempo) {
    for (double bpm : {240.0, -240.0, 60.0}) {
        SCOPED_TRACE(bpm);
        const double perTick = 44100.0 * 60 / std::fabs(bpm) / 96;
        FileRig r(TestFile(false), 0, {60, 64}, bpm);
        ExpectNotesAt(r, perTick, TickSample(200, perTick), 384, {{0, 0, 96}, {1, 96, 192}});
    }
    // Back to 0: the file's tempo again.
    const double perTick = 44100.0 * 60 / 120 / 96;
    FileRig r(TestFile(false), 0, {60, 64}, 0.0);
    ExpectNotesAt(r, perTick, TickSample(200, perTick), 384, {{0, 0, 96}, {1, 96, 192}});
}

TEST(MidiFileTest, WithoutATempoTheFilePlaysAt120) {
    const double perTick = 44100.0 * 60 / 120 / 48; // 459.375
    FileRig r(TestFile(true), 0, {60, 64});
    ExpectNotesAt(r, perTick, TickSample(192 + 150, perTick), 192, {{0, 0, 96}});
}

TEST(MidiFileTest, PositionAndEndPulse) {
    const double perTick = 44100.0 * 60 / 120 / 96;
    FileRig r(TestFile(false), 0, {60});
    std::vector<long> pulses;
    std::vector<double> position;
    const long end = TickSample(2 * 384 + 10, perTick);
    for (long s = 0; s < end; ++s) {
        r.g.Step(r.in);
        if (r.file->Output(6) != 0.0) pulses.push_back(s);
        position.push_back(r.file->Output(5));
    }
    // The position shown in a sample counts the ticks played before it; when the last tick (383) has
    // been played it returns to 0 in the next sample, with the pulse.
    EXPECT_EQ(pulses, (std::vector<long>{TickSample(383, perTick) + 1, TickSample(767, perTick) + 1}));
    EXPECT_EQ(position[0], 0.0);
    EXPECT_EQ(position[1], 1.0);
    EXPECT_EQ(position[TickSample(1, perTick)], 1.0);
    EXPECT_EQ(position[TickSample(1, perTick) + 1], 2.0);
    EXPECT_EQ(position[TickSample(383, perTick)], 383.0);
    EXPECT_EQ(position[TickSample(383, perTick) + 1], 0.0);
    EXPECT_EQ(position[TickSample(384, perTick) + 1], 1.0);
}

TEST(MidiFileTest, EveryEventKindOfTheFileReachesTheState) {
    const double perTick = 44100.0 * 60 / 120 / 96;
    struct Case {
        uint32_t mode;
        double key;
        long sample;
        double value;
    };
    const Case cases[] = {
        {3, 60, 0, 100},                         // velocity of the note on
        {3, 60, TickSample(96, perTick), 64},    // the note-off's velocity
        {3, 64, TickSample(192, perTick), 0},    // velocity 0 note-on
        {5, 7, 0, 100},                          // controller of the other track
        {8, 0, TickSample(200, perTick) - 1, 0}, // pitch bend before its tick
        {8, 0, TickSample(200, perTick), 8192},  // and at it
        {1, 64, TickSample(96, perTick), 1},     // start edge
        {1, 64, TickSample(96, perTick) + 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode) + " sample " + std::to_string(c.sample));
        FileRig r(TestFile(false), c.mode, {c.key, c.key});
        for (long s = 0; s <= c.sample; ++s) r.g.Step(r.in);
        EXPECT_EQ(r.in->Output(0), c.value);
        EXPECT_EQ(r.in->Output(1), c.value); // a second reading of the same key in the same sample
    }
}

TEST(MidiFileTest, ARestartPlaysFromTheBeginning) {
    FileRig r(TestFile(false), 0, {60, 64});
    for (int s = 0; s < 30000; ++s) r.g.Step(r.in);
    EXPECT_EQ(r.in->Output(0), 0.0);
    EXPECT_EQ(r.in->Output(1), 1.0);
    r.g.Restart();
    r.g.Step(r.in);
    EXPECT_EQ(r.in->Output(0), 1.0);
    EXPECT_EQ(r.in->Output(1), 0.0);
    EXPECT_EQ(r.file->Output(3), 384.0); // the description stays
}

TEST(MidiFileTest, InKeyPlaysTheFile) {
    const double perTick = 44100.0 * 60 / 120 / 96;
    TestGraph g;
    COp* file = g.Make("MidiFileIn");
    PackFileName(*file, TestFile(false));
    COp* key = g.Make("MidiInKey");
    key->Connect(0, file);
    key->Connect(1, g.Constant(0));
    key->IntValue(0) = kMidiSourceFile;
    key->ResizeOutputs(2 + 4 * 2);
    g.Restart();
    std::vector<long> starts[2], stops[2];
    for (long s = 0; s < TickSample(200, perTick); ++s) {
        g.Step(key);
        for (uint32_t v = 0; v < 2; ++v) {
            if (key->Output(2 + 4 * v) != 0.0) starts[v].push_back(s);
            if (key->Output(3 + 4 * v) != 0.0) stops[v].push_back(s);
        }
    }
    // Key 60 on voice 0; at tick 96 it ends and key 64 takes the voice never assigned (voice 1). Each
    // pulse lasts two samples: the one in which the player dispatched its event, and the next.
    const auto pulse = [](long s) { return std::vector<long>{s, s + 1}; };
    EXPECT_EQ(starts[0], pulse(0));
    EXPECT_EQ(stops[0], pulse(TickSample(96, perTick)));
    EXPECT_EQ(starts[1], pulse(TickSample(96, perTick)));
    EXPECT_EQ(stops[1], pulse(TickSample(192, perTick)));
    EXPECT_EQ(key->Output(1), 0.0);
    EXPECT_EQ(Voice(key, 0), (V4{0, 0, 60, 100}));
    EXPECT_EQ(Voice(key, 1), (V4{0, 0, 64, 90}));
}

TEST(MidiFileTest, HostileNamesAndFilesPlayNothing) {
    const std::string dir = ::testing::TempDir();
    const std::string garbage = dir + "qv_midi_garbage_" + std::to_string(getpid()) + ".mid";
    {
        const char junk[] = "MThd\0\0\0\6 not a midi file at all";
        std::ofstream(garbage, std::ios::binary).write(junk, sizeof junk - 1);
    }
    // A valid header with division 0 and one note: it loads but its ticks never come.
    const std::string zeroDiv = dir + "qv_midi_div0_" + std::to_string(getpid()) + ".mid";
    {
        const unsigned char bytes[] = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0,    0,  0,   1,  0,    0,    'M',
                                       'T', 'r', 'k', 0,   0, 0, 8, 0, 0x90, 60, 100, 10, 0xFF, 0x2F, 0};
        std::ofstream(zeroDiv, std::ios::binary).write(reinterpret_cast<const char*>(bytes), sizeof bytes);
    }
    struct Case {
        std::string name;
        uint32_t length; // 0: the name's own
        double tracks;
    };
    const Case cases[] = {
        {"no/such/file.mid", 0, 0},    {dir, 0, 0},     {garbage, 0, 0}, {"", 0xFFFFFFFF, 0},
        {std::string(300, 'x'), 0, 0}, {zeroDiv, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.substr(0, 60));
        TestGraph g;
        COp* file = g.Make("MidiFileIn");
        PackFileName(*file, c.name);
        if (c.length) {
            file->UnsignedValue(0) = c.length;
            for (uint32_t i = 1; i < file->UnsignedValueCount(); ++i)
                file->UnsignedValue(i) = 0x41414141u * i;
        }
        COp* in = g.Make("MidiIn");
        in->Connect(0, file);
        in->Connect(1, g.Constant(0));
        in->Connect(2, g.Constant(60));
        in->IntValue(0) = kMidiSourceFile;
        g.Restart();
        EXPECT_EQ(file->Output(1), c.tracks);
        for (int s = 0; s < 2000; ++s) g.Step(in);
        EXPECT_EQ(file->Output(6), 0.0);
        EXPECT_LE(file->Output(5), 1.0); // at most tick 0 played
        EXPECT_EQ(in->Output(0), c.tracks > 0 ? 1.0 : 0.0);
    }
    std::remove(garbage.c_str());
    std::remove(zeroDiv.c_str());
}

TEST(MidiRenderTest, RenderingAllocatesNothingPerSample) {
    UseFake use;
    use.fake.sent.reserve(4096);
    TestGraph g;
    COp* dev = g.Make("MidiDevIn");
    COp* in = MakeReader(g, "MidiIn");
    COp* key = MakeReader(g, "MidiInKey");
    COp* file = g.Make("MidiFileIn");
    COp* fileIn = g.Make("MidiIn");
    COp* devOut = g.Make("MidiDevOut");
    COp* out = g.Make("MidiOut");
    COp* zero = g.Constant(0);
    COp* note = g.Constant(60);
    for (COp* op : {in, key, fileIn}) {
        op->Connect(0, op == fileIn ? file : dev);
        op->Connect(1, zero);
    }
    in->Connect(2, note);
    fileIn->Connect(2, note);
    fileIn->IntValue(0) = kMidiSourceFile;
    in->UnsignedValue(0) = 1;
    key->ResizeOutputs(2 + 4 * 3);
    PackFileName(*file, TestFile(false));
    out->Connect(0, devOut);
    out->Connect(1, in); // sends while a note starts
    out->Connect(2, zero);
    out->Connect(3, note);
    out->Connect(4, note);
    g.Restart();
    ASSERT_FALSE(in->Invalid() || key->Invalid() || fileIn->Invalid() || out->Invalid());
    const long before = testsupport::Allocations();
    for (int s = 0; s < 30000; ++s) {
        if (s % 50 == 0) use.fake.Deliver(0x90, static_cast<uint8_t>(60 + s / 50 % 5), 100);
        if (s % 50 == 25) use.fake.Deliver(0x80, static_cast<uint8_t>(60 + s / 50 % 5), 0);
        for (COp* op : {out, key, fileIn}) op->Process();
        SynthState::AdvanceSample();
    }
    EXPECT_EQ(testsupport::Allocations() - before, 0);
    EXPECT_EQ(use.fake.sent.size(), 120u); // key 60 starts every 250 samples
    EXPECT_EQ(key->Output(1), 0.0);
}

} // namespace
