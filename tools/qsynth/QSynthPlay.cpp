// qsynth play: a patch rendered in real time to the audio device, so that an author can edit a patch
// and hear it.
//
// The patch is rendered into a small ring of OpenAL buffers that are queued on one source and rendered
// again as they are played. The samples are those `qsynth render` writes: the same start (LoadPatch,
// RestartPatch), the same steps and the same 16-bit conversion. A status line, rewritten in place,
// shows the peak level of the last buffer and the render load (the time spent rendering a buffer
// against the time it plays). The file is watched: a version that loads replaces the playing patch and
// starts from its beginning; one that does not is reported and the old patch plays on.
//
// Playing ends with the patch's own stop request once its last samples have been heard, or with
// Ctrl+C (or a termination signal); both end with status 0.
#include "QSynthTool.h"

#include "synth/OpMan.h"
#include "synth/Patch.h"
#include "synth/Precalc.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>

namespace {

constexpr int kRate = 44100;
constexpr size_t kBuffers = 4;
constexpr size_t kFrames = 2048;                              // per buffer
constexpr auto kWatchPeriod = std::chrono::milliseconds(250); // between looks at the patch file
constexpr auto kIdle = std::chrono::milliseconds(5);          // between looks at the source

std::atomic<bool> g_interrupted{false};
static_assert(std::atomic<bool>::is_always_lock_free, "set from a signal handler");

extern "C" void OnInterrupt(int) {
    g_interrupted.store(true);
}

// What identifies a version of the patch file: an editor may write it in place or replace it.
struct CFileStamp {
    bool present = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    long long seconds = 0, nanoseconds = 0;
    bool operator==(const CFileStamp&) const = default;
};

CFileStamp Stamp(const char* path) {
    CFileStamp s;
    struct stat st {};
    if (stat(path, &st) != 0) return s;
    s.present = true;
    s.device = st.st_dev;
    s.inode = st.st_ino;
    s.size = st.st_size;
    s.seconds = static_cast<long long>(st.st_mtim.tv_sec);
    s.nanoseconds = static_cast<long long>(st.st_mtim.tv_nsec);
    return s;
}

// The device, its context, the source and the buffers of the ring; released in reverse order.
class CAudioOut {
  public:
    CAudioOut() = default;
    CAudioOut(const CAudioOut&) = delete;
    CAudioOut& operator=(const CAudioOut&) = delete;
    ~CAudioOut() {
        if (m_context) {
            if (m_source) {
                alSourceStop(m_source);
                alSourcei(m_source, AL_BUFFER, 0); // unqueues every buffer
                alDeleteSources(1, &m_source);
            }
            if (m_buffersMade) alDeleteBuffers(static_cast<ALsizei>(kBuffers), m_buffers);
            alcMakeContextCurrent(nullptr);
            alcDestroyContext(m_context);
        }
        if (m_device) alcCloseDevice(m_device);
    }

    bool Open() {
        m_device = alcOpenDevice(nullptr);
        if (!m_device) return false;
        m_context = alcCreateContext(m_device, nullptr);
        if (!m_context || !alcMakeContextCurrent(m_context)) return false;
        alGetError();
        alGenBuffers(static_cast<ALsizei>(kBuffers), m_buffers);
        if (alGetError() != AL_NO_ERROR) return false;
        m_buffersMade = true;
        alGenSources(1, &m_source);
        if (alGetError() != AL_NO_ERROR) {
            m_source = 0;
            return false;
        }
        // The samples go to the speakers as they are: no position, no distance, and where the library
        // can, no remapping of the channels either.
        alSourcei(m_source, AL_SOURCE_RELATIVE, AL_TRUE);
        alSource3f(m_source, AL_POSITION, 0, 0, 0);
        alSourcef(m_source, AL_GAIN, 1.0f);
        alSourcef(m_source, AL_ROLLOFF_FACTOR, 0.0f);
        if (alIsExtensionPresent("AL_SOFT_direct_channels")) alSourcei(m_source, AL_DIRECT_CHANNELS_SOFT, AL_TRUE);
        return alGetError() == AL_NO_ERROR;
    }

    ALuint Source() const { return m_source; }
    ALuint Buffer(size_t i) const { return m_buffers[i]; }

  private:
    ALCdevice* m_device = nullptr;
    ALCcontext* m_context = nullptr;
    ALuint m_buffers[kBuffers] = {};
    bool m_buffersMade = false;
    ALuint m_source = 0;
};

// One buffer of the patch: at most kFrames frames, fewer when the patch asks to stop (the frame that
// asks is still played, as `render` writes it).
struct CBlock {
    std::vector<short> samples; // interleaved
    short peak = 0;             // the largest magnitude
    double seconds = 0;         // time spent rendering
    bool stopped = false;       // the patch asked to stop in this block
};

void RenderBlock(int channels, CBlock& block) {
    const auto begin = std::chrono::steady_clock::now();
    block.samples.clear();
    block.peak = 0;
    block.stopped = false;
    for (size_t n = 0; n < kFrames && !block.stopped; ++n) {
        double left = 0, right = 0;
        block.stopped = StepPatch(left, right);
        block.samples.push_back(PrecalcSample(left));
        if (channels == 2) block.samples.push_back(PrecalcSample(right));
    }
    for (const short s : block.samples) block.peak = std::max<short>(block.peak, static_cast<short>(std::abs(s)));
    block.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
}

bool Queue(ALuint source, ALuint buffer, int channels, const CBlock& block) {
    alGetError();
    alBufferData(buffer, channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, block.samples.data(),
                 static_cast<ALsizei>(block.samples.size() * sizeof(short)), kRate);
    alSourceQueueBuffers(source, 1, &buffer);
    return alGetError() == AL_NO_ERROR;
}

// The status line, rewritten in place: peak level in dBFS (1.0 in the patch is full scale) with a bar
// over the 60 dB below it, the render load, and the time heard of the current version of the patch.
void ShowStatus(const CBlock& block, double heardSeconds) {
    constexpr int kBar = 20;
    const double db = block.peak > 0 ? 20.0 * std::log10(block.peak / 32760.0) : -INFINITY;
    const int filled = std::clamp(static_cast<int>(std::lround((db + 60.0) / 60.0 * kBar)), 0, kBar);
    char level[16];
    if (block.peak > 0)
        std::snprintf(level, sizeof level, "%6.1f", db);
    else
        std::snprintf(level, sizeof level, "  -inf");
    const double load = 100.0 * block.seconds / (static_cast<double>(kFrames) / kRate);
    std::fprintf(stderr, "\rpeak %s dBFS [%.*s%.*s]  load %5.1f%%  %7.1f s ", level, filled, "####################",
                 kBar - filled, "                    ", load, heardSeconds);
    std::fflush(stderr);
}

// Ends the status line before other text is printed.
void EndStatusLine(bool& open) {
    if (open) std::fputc('\n', stderr);
    open = false;
}

} // namespace

int Play(const char* path, int channels) {
    std::string text;
    if (!ReadPatch(path, text)) return 1;
    CFileStamp loadedStamp = Stamp(path);
    if (!LoadPatch(text)) {
        std::fprintf(stderr, "%s: does not load\n", path);
        Check(path);
        return 1;
    }
    RestartPatch();

    // From here on Ctrl+C only asks the loop below to end, so the device is always closed.
    struct sigaction action {};
    action.sa_handler = OnInterrupt;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);

    CAudioOut audio;
    if (!audio.Open()) {
        std::fprintf(stderr, "qsynth: no audio device\n");
        return 1;
    }

    const ALuint source = audio.Source();
    CBlock block;
    bool stopped = false;
    uint64_t framesRendered = 0;    // of the current version of the patch
    std::deque<size_t> queuedFrames; // the frames of each queued buffer, in play order
    // The time heard of the current version: what was rendered less what still waits in the queue.
    const auto heardSeconds = [&] {
        ALint offset = 0;
        alGetSourcei(source, AL_SAMPLE_OFFSET, &offset);
        uint64_t waiting = 0;
        for (const size_t f : queuedFrames) waiting += f;
        waiting -= std::min<uint64_t>(waiting, static_cast<uint64_t>(std::max(offset, 0)));
        return static_cast<double>(framesRendered - std::min(framesRendered, waiting)) / kRate;
    };
    // Renders the next block of the patch into `buffer` and queues it.
    const auto refill = [&](ALuint buffer) {
        RenderBlock(channels, block);
        stopped = block.stopped;
        const size_t frames = block.samples.size() / static_cast<size_t>(channels);
        framesRendered += frames;
        queuedFrames.push_back(frames);
        if (Queue(source, buffer, channels, block)) return true;
        std::fprintf(stderr, "\nqsynth: the audio device refuses the samples\n");
        return false;
    };
    // Fills the ring before playing, so the first buffers never run dry.
    for (size_t i = 0; i < kBuffers && !stopped; ++i)
        if (!refill(audio.Buffer(i))) return 1;
    alSourcePlay(source);
    bool statusOpen = true;
    ShowStatus(block, heardSeconds());

    auto nextWatch = std::chrono::steady_clock::now() + kWatchPeriod;
    CFileStamp pendingStamp = loadedStamp; // a changed file is read once it has stayed the same for a period
    while (!g_interrupted.load()) {
        // The state is read first: a source found stopped has played every buffer counted as processed
        // next, and those are taken off the queue before it is started again. (Read the other way round,
        // a source that stops in between would be restarted on buffers already heard.)
        ALint state = 0, processed = 0;
        alGetSourcei(source, AL_SOURCE_STATE, &state);
        alGetSourcei(source, AL_BUFFERS_PROCESSED, &processed);
        for (; processed > 0; --processed) {
            ALuint buffer = 0;
            alSourceUnqueueBuffers(source, 1, &buffer);
            if (!queuedFrames.empty()) queuedFrames.pop_front();
            if (stopped) continue; // draining: the patch has ended
            if (!refill(buffer)) return 1;
            ShowStatus(block, heardSeconds());
            statusOpen = true;
        }
        ALint queued = 0;
        alGetSourcei(source, AL_BUFFERS_QUEUED, &queued);
        if (queued == 0) break; // every sample of the patch has been played
        if (state != AL_PLAYING) alSourcePlay(source); // the ring ran dry (a slow patch): go on

        if (!stopped && std::chrono::steady_clock::now() >= nextWatch) {
            nextWatch = std::chrono::steady_clock::now() + kWatchPeriod;
            const CFileStamp now = Stamp(path);
            if (!now.present || now == loadedStamp) {
                pendingStamp = loadedStamp;
            } else if (now != pendingStamp) {
                pendingStamp = now; // still being written, perhaps: look again next time
            } else {
                loadedStamp = now;
                std::string changed;
                EndStatusLine(statusOpen);
                if (!ReadPatch(path, changed)) {
                    std::fprintf(stderr, "%s: the previous version plays on\n", path);
                } else if (PatchReport report; !CheckPatch(changed, report)) {
                    CheckText(path, changed, stderr);
                    std::fprintf(stderr, "%s: does not load; the previous version plays on\n", path);
                } else if (LoadPatch(changed)) {
                    RestartPatch();
                    text = std::move(changed);
                    framesRendered = 0;
                    std::fprintf(stderr, "%s: reloaded\n", path);
                } else {
                    LoadPatch(text); // the check let it pass, the loader did not: keep what was playing
                    RestartPatch();
                    framesRendered = 0;
                    std::fprintf(stderr, "%s: does not load; the previous version plays from its start\n", path);
                }
            }
        }
        std::this_thread::sleep_for(kIdle);
    }
    EndStatusLine(statusOpen);
    if (g_interrupted.load()) std::fprintf(stderr, "qsynth: interrupted\n");
    return 0;
}
