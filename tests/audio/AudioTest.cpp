// Buffers, sources and the listener on OpenAL Soft's null backend.
#include "audio/Audio.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

class AudioTest : public ::testing::Test {
  protected:
    void SetUp() override {
        OpenAudio(device, context);
        // A fatal assertion in SetUp stops the test before its body runs, so every fixture test
        // can rely on a current OpenAL context; OpenAudio has to leave context null when no device
        // opens.
        ASSERT_NE(context, nullptr) << "no OpenAL device (tests set ALSOFT_DRIVERS=null)";
    }
    void TearDown() override { CloseAudio(device, context); }

    // Filled in by OpenAudio through its arguments and handed back unchanged to CloseAudio in
    // TearDown.
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
};

// Queries one integer property of a buffer straight from OpenAL; the -1 start value is what a
// check sees if OpenAL writes nothing.
ALint BufferInt(const SoundBuffer& b, ALenum param) {
    ALint v = -1;
    alGetBufferi(b.name, param, &v);
    return v;
}

float SourceFloat(const SoundSource& s, ALenum param) {
    float v = -1;
    alGetSourcef(s.name, param, &v);
    return v;
}

ALint SourceInt(const SoundSource& s, ALenum param) {
    ALint v = -1;
    alGetSourcei(s.name, param, &v);
    return v;
}

} // namespace

// Each case fills a new buffer with the same 800 bytes (400 samples) and reads back what OpenAL
// stored. 16-bit mono or stereo keeps 800 bytes. As 8-bit data the 800 bytes are 800 samples, each
// widened to two bytes, giving 1600. Three channels, zero channels and 24 bits are refused.
TEST_F(AudioTest, FillBufferByChannelsAndSampleSize) {
    const std::vector<int16_t> pcm(400, 1000);
    struct Case {
        int channels, bits;
        bool ok;
        ALint alChannels, alSize;
    };
    const Case cases[] = {
        {1, 16, true, 1, 800}, {2, 16, true, 2, 800},
        {1, 8, true, 1, 1600}, // 8-bit data widened to 16 bits: twice the bytes
        {3, 16, false, 0, 0},  {0, 16, false, 0, 0},
        {1, 24, false, 0, 0},
    };
    for (const Case& c : cases) {
        auto buffer = CreateBuffer();
        ASSERT_NE(buffer->name, 0u);
        EXPECT_EQ(FillBuffer(*buffer, pcm.data(), 800, c.channels, 44100, c.bits), c.ok)
            << c.channels << "/" << c.bits;
        if (c.ok) {
            EXPECT_EQ(BufferInt(*buffer, AL_CHANNELS), c.alChannels);
            // Every accepted case reads 16 bits, the 8-bit one included, because the data reaches
            // OpenAL already widened.
            EXPECT_EQ(BufferInt(*buffer, AL_BITS), 16);
            EXPECT_EQ(BufferInt(*buffer, AL_SIZE), c.alSize);
        }
        DeleteBuffer(*buffer);
    }
}

TEST_F(AudioTest, RejectedDataDeletesTheBuffer) {
    auto buffer = CreateBuffer();
    const int16_t pcm[3] = {1, 2, 3}; // an odd byte count is not whole stereo frames
    // Six bytes are three 16-bit samples; a stereo frame takes four bytes, so this is one and a
    // half frames and FillBuffer refuses it.
    EXPECT_FALSE(FillBuffer(*buffer, pcm, 6, 2, 44100));
    // The refusal also deletes the OpenAL buffer and zeroes its name, so the next call is refused
    // even though 6 bytes of mono would be three whole frames.
    EXPECT_EQ(buffer->name, 0u);
    EXPECT_FALSE(FillBuffer(*buffer, pcm, 6, 1, 44100)); // a deleted buffer takes nothing
}

// CreateSource returns null for a null buffer. For a filled buffer, the values below are what a
// new source starts with; several, such as a reference distance of 7, differ from OpenAL's own
// defaults, so CreateSource sets them.
TEST_F(AudioTest, NewSourcesStartFromTheDefaults) {
    EXPECT_EQ(CreateSource(nullptr), nullptr);
    auto buffer = CreateBuffer();
    const std::vector<int16_t> pcm(100, 0);
    ASSERT_TRUE(FillBuffer(*buffer, pcm.data(), 200, 1, 22050));
    auto source = CreateSource(buffer.get());
    ASSERT_NE(source, nullptr);
    // AL_BUFFER reads back as a signed integer, hence the cast of the unsigned buffer name.
    EXPECT_EQ(SourceInt(*source, AL_BUFFER), static_cast<ALint>(buffer->name));
    struct Param {
        ALenum param;
        float value;
    };
    for (const Param& p :
         {Param{AL_GAIN, 1}, Param{AL_PITCH, 1}, Param{AL_MIN_GAIN, 0}, Param{AL_MAX_GAIN, 1},
          Param{AL_MAX_DISTANCE, 800}, Param{AL_ROLLOFF_FACTOR, 1}, Param{AL_CONE_OUTER_GAIN, 0},
          Param{AL_CONE_INNER_ANGLE, 50}, Param{AL_CONE_OUTER_ANGLE, 120}, Param{AL_REFERENCE_DISTANCE, 7}})
        EXPECT_FLOAT_EQ(SourceFloat(*source, p.param), p.value) << std::hex << p.param;
    EXPECT_EQ(SourceInt(*source, AL_LOOPING), AL_FALSE);
    EXPECT_EQ(SourceInt(*source, AL_SOURCE_RELATIVE), AL_FALSE);
    EXPECT_FALSE(IsPlaying(*source));
    DeleteSource(*source);
    DeleteBuffer(*buffer);
}

// 44100 mono samples at 44100 Hz make one second of sound, and looping keeps the source playing
// while the copy is made and checked.
TEST_F(AudioTest, CopyOfAPlayingSourcePlaysWithTheSameParameters) {
    auto buffer = CreateBuffer();
    const std::vector<int16_t> pcm(44100, 100);
    ASSERT_TRUE(FillBuffer(*buffer, pcm.data(), pcm.size() * 2, 1, 44100));
    auto source = CreateSource(buffer.get());
    alSourcef(source->name, AL_GAIN, 0.25f);
    alSourcei(source->name, AL_LOOPING, AL_TRUE);
    SetSourcePosition(*source, CVector4(1, 2, 3));
    alSourcePlay(source->name);
    ASSERT_TRUE(IsPlaying(*source));

    SoundSource copy;
    // CopySource makes a second OpenAL source, with its own name, on the same buffer, with the
    // original's gain, looping, position and reference distance, and starts it because the
    // original is playing.
    CopySource(copy, *source);
    ASSERT_NE(copy.name, 0u);
    EXPECT_NE(copy.name, source->name);
    EXPECT_TRUE(IsPlaying(copy));
    EXPECT_EQ(SourceInt(copy, AL_BUFFER), static_cast<ALint>(buffer->name));
    EXPECT_FLOAT_EQ(SourceFloat(copy, AL_GAIN), 0.25f);
    EXPECT_EQ(SourceInt(copy, AL_LOOPING), AL_TRUE);
    float pos[3] = {};
    alGetSourcefv(copy.name, AL_POSITION, pos);
    EXPECT_FLOAT_EQ(pos[2], 3.0f);
    EXPECT_FLOAT_EQ(SourceFloat(copy, AL_REFERENCE_DISTANCE), 7.0f);

    SoundSource empty;
    // A source whose name is 0 leaves the destination with name 0 as well, so nothing is left
    // playing in copy.
    CopySource(copy, empty); // copying nothing leaves the destination empty
    EXPECT_EQ(copy.name, 0u);
    DeleteSource(*source);
    DeleteBuffer(*buffer);
}

TEST_F(AudioTest, SourceControlsReachTheSource) {
    auto buffer = CreateBuffer();
    const std::vector<int16_t> pcm(4410, 100);
    ASSERT_TRUE(FillBuffer(*buffer, pcm.data(), pcm.size() * 2, 1, 44100));
    auto source = CreateSource(buffer.get());
    SetSourceGain(source.get(), 0.65f);
    SetSourcePitch(source.get(), 1.5f);
    SetSourceLooping(source.get(), true);
    SetSourceRelative(source.get(), true);
    // GetSourceGain still reads 0.65 after the limits are set to 1 and 1, so it returns the stored
    // gain, not one clamped to the limits.
    SetSourceGainLimits(source.get(), 1, 1);
    EXPECT_FLOAT_EQ(GetSourceGain(source.get()), 0.65f);
    EXPECT_FLOAT_EQ(SourceFloat(*source, AL_PITCH), 1.5f);
    EXPECT_EQ(SourceInt(*source, AL_LOOPING), AL_TRUE);
    EXPECT_EQ(SourceInt(*source, AL_SOURCE_RELATIVE), AL_TRUE);
    EXPECT_FLOAT_EQ(SourceFloat(*source, AL_MIN_GAIN), 1.0f);
    PlaySource(source.get());
    EXPECT_TRUE(IsPlaying(*source));
    StopSource(source.get());
    EXPECT_FALSE(IsPlaying(*source));
    // Null and unnamed sources are ignored.
    PlaySource(nullptr);
    SoundSource none;
    SetSourceGain(&none, 0.5f);
    // A null source reads as gain 0.
    EXPECT_EQ(GetSourceGain(nullptr), 0.0f);
    DeleteSource(*source);
    DeleteBuffer(*buffer);
}

TEST_F(AudioTest, ListenerGainAndPause) {
    SetListenerGain(0);
    EXPECT_FLOAT_EQ(GetListenerGain(), 0.0f);
    SetListenerGain(1);
    EXPECT_FLOAT_EQ(GetListenerGain(), 1.0f);
    SetListener(CVector4(1, 2, 3), CVector4(0, 0, -1), CVector4(0, 1, 0));
    float p[3] = {};
    alGetListenerfv(AL_POSITION, p);
    EXPECT_FLOAT_EQ(p[1], 2.0f);
    ALint model = 0;
    model = alGetInteger(AL_DISTANCE_MODEL);
    // After OpenAudio the listener uses the clamped inverse distance model, whichever call set it.
    EXPECT_EQ(model, AL_INVERSE_DISTANCE_CLAMPED);
}

// This test has no fixture and asserts that no context is current, so it relies on every fixture
// test having closed its context. Each call must then do nothing and return its empty result.
TEST(AudioSilent, EverythingIsHarmlessWithoutADevice) {
    ASSERT_EQ(alcGetCurrentContext(), nullptr);
    auto buffer = CreateBuffer();
    EXPECT_EQ(buffer->name, 0u);
    const int16_t pcm[2] = {};
    EXPECT_FALSE(FillBuffer(*buffer, pcm, 4, 1, 44100));
    EXPECT_EQ(CreateSource(buffer.get()), nullptr);
    SoundSource none;
    EXPECT_FALSE(IsPlaying(none));
    SetSourcePosition(none, CVector4(1, 1, 1));
    SetListenerGain(0.5f);
    // With no context the query reports 1.0, not the 0.5 just asked for.
    EXPECT_FLOAT_EQ(GetListenerGain(), 1.0f); // nothing to set
}
