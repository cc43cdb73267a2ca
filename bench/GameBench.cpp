// The game's per-tick and per-frame costs, its start-up time and its peak memory, on the real data
// under Xvfb (llvmpipe): run from the repository root through bench/game_bench.sh.
//
//   Tick          one logic tick in play (player, level, physics) on the larger level, flying forward
//   Frame         one drawn frame (scene pass with the cockpit and sky, composite, swap), no tick
//   MinimalFrame  the floor for Frame: ~2,000 lit triangles into 256 x 128, copied and enlarged
//   Startup       construction to the first drawn menu frame, with the patch renderings present
//   Counted/...   40 frames of each kind after a warm-up, in one call each (CountGameFrames,
//                 CountMinimalFrames): what bench/frame_instructions.sh counts under callgrind
#include "GameDriver.h"

#include "app/Menu.h"
#include "app/World.h"
#include "game/Level.h"
#include "game/Player.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <vector>

namespace {

CGmStage::CParts GameParts() {
    CGmStage::CParts parts;
    parts.makeMenu = [] { return std::make_unique<CGmObjMenu>(); };
    parts.makeWorld = [] { return std::make_unique<CGmObjWorld>(); };
    return parts;
}

double PeakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// The index of the level whose model directory holds the most bytes.
int LargestLevel(const std::vector<std::string>& names) {
    int best = 0;
    uintmax_t bestBytes = 0;
    for (size_t i = 0; i < names.size(); ++i) {
        uintmax_t bytes = 0;
        std::error_code ec;
        for (const auto& e : std::filesystem::directory_iterator("data/model/" + names[i], ec))
            if (e.is_regular_file(ec)) bytes += e.file_size(ec);
        if (bytes > bestBytes) {
            bestBytes = bytes;
            best = static_cast<int>(i);
        }
    }
    return best;
}

// The game brought up to play on the larger level, with the fade-in done and the player flying.
struct Playing {
    Playing() : stage(&driver, GameParts()) {
        driver.handler = &stage;
        if (!driver.Ready() || !driver.Open()) return;
        driver.Frame(); // start-up
        auto* menu = static_cast<CGmObjMenu*>(stage.menu.get());
        world = static_cast<CGmObjWorld*>(stage.world.get());
        if (!menu || !world || world->levelNames.empty()) return;
        menu->SetState(1);
        stage.OnMenuAction(1); // play: the instructions splash
        world->ReleaseSplash();
        if (!driver.RunUntil([&] { return world->ShowsPlay() && world->level; }, 600)) return;
        world->levelIndex = LargestLevel(world->levelNames);
        world->StartGame(); // reloads the running game's level: now the larger one
        if (!driver.RunUntil([&] { return world->ShowsPlay() && world->level && world->fade.state == 1; }, 600))
            return;
        world->PlayerInput(7, true, 1);
        ready = true;
    }
    ~Playing() { driver.handler = nullptr; }

    GameDriver driver;
    CGmStage stage;
    CGmObjWorld* world = nullptr;
    bool ready = false;
};

void BM_Tick(benchmark::State& state) {
    Playing game;
    if (!game.ready) {
        state.SkipWithError("the game did not reach play (data/ and a display are needed)");
        return;
    }
    const CVector4 start = game.world->player->Position();
    for (auto _ : state) benchmark::DoNotOptimize(game.world->Tick());
    state.counters["flown"] = Length(game.world->player->Position() - start);
    state.counters["peak_MB"] = PeakMegabytes();
    state.counters["statics"] = static_cast<double>(game.world->level ? game.world->level->statics.count : 0);
}

// Drawing only: the frame's scene and composite steps, finished and shown, without the loop's pacing
// sleep or a logic tick.
void GameFrame(Playing& game) {
    game.stage.RenderScene();
    game.stage.Composite();
    glFinish();
    game.driver.SwapBuffers();
}

void BM_Frame(benchmark::State& state) {
    Playing game;
    if (!game.ready) {
        state.SkipWithError("the game did not reach play (data/ and a display are needed)");
        return;
    }
    for (auto _ : state) GameFrame(game);
    state.counters["peak_MB"] = PeakMegabytes();
}

// ~2,000 lit triangles of a sphere into the 256 x 128 scene, copied into a texture and drawn
// enlarged over the window: what any frame of this kind of game has to do at least.
class MinimalScene {
  public:
    explicit MinimalScene(GameDriver& driver) : m_driver(driver) {
        constexpr int kRings = 32, kSegments = 32; // 2 * 32 * 32 = 2,048 triangles
        for (int r = 0; r <= kRings; ++r) {
            const float phi = 3.14159265f * static_cast<float>(r) / kRings;
            for (int s = 0; s <= kSegments; ++s) {
                const float theta = 6.2831853f * static_cast<float>(s) / kSegments;
                const float n[3] = {std::sin(phi) * std::cos(theta), std::cos(phi), std::sin(phi) * std::sin(theta)};
                m_vertices.insert(m_vertices.end(), {n[0], n[1], n[2], n[0], n[1], n[2]});
            }
        }
        for (unsigned r = 0; r < kRings; ++r)
            for (unsigned s = 0; s < kSegments; ++s) {
                const unsigned a = r * (kSegments + 1) + s, b = a + kSegments + 1;
                m_indices.insert(m_indices.end(), {a, b, a + 1, a + 1, b, b + 1});
            }
        glGenTextures(1, &m_scene);
        glBindTexture(GL_TEXTURE_2D, m_scene);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    }
    ~MinimalScene() { glDeleteTextures(1, &m_scene); }
    MinimalScene(const MinimalScene&) = delete;
    MinimalScene& operator=(const MinimalScene&) = delete;

    void Frame() {
        glViewport(0, 0, 256, 128);
        glClearColor(0.2f, 0.2f, 0.2f, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        gluPerspective(95, 2, 0.1, 800);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glEnable(GL_DEPTH_TEST);
        glEnable(GL_LIGHTING);
        glEnable(GL_LIGHT0);
        const float light[4] = {1, 4, 5, 0};
        glLightfv(GL_LIGHT0, GL_POSITION, light);
        glTranslatef(0, 0, -2.5f);
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_NORMAL_ARRAY);
        glVertexPointer(3, GL_FLOAT, 6 * sizeof(float), m_vertices.data());
        glNormalPointer(GL_FLOAT, 6 * sizeof(float), m_vertices.data() + 3);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(m_indices.size()), GL_UNSIGNED_INT, m_indices.data());
        glDisableClientState(GL_VERTEX_ARRAY);
        glDisableClientState(GL_NORMAL_ARRAY);
        glDisable(GL_LIGHTING);
        glDisable(GL_DEPTH_TEST);

        glBindTexture(GL_TEXTURE_2D, m_scene);
        glCopyTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 0, 0, 256, 128, 0);
        glViewport(0, 0, m_driver.width, m_driver.height);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(0, 1, 0, 1, -1, 1);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glEnable(GL_TEXTURE_2D);
        glBegin(GL_QUADS);
        glTexCoord2f(0, 0);
        glVertex2f(0, 0);
        glTexCoord2f(1, 0);
        glVertex2f(1, 0);
        glTexCoord2f(1, 1);
        glVertex2f(1, 1);
        glTexCoord2f(0, 1);
        glVertex2f(0, 1);
        glEnd();
        glDisable(GL_TEXTURE_2D);
        glFlush();
        glFinish();
        m_driver.SwapBuffers();
    }

  private:
    GameDriver& m_driver;
    std::vector<float> m_vertices; // position and normal, interleaved
    std::vector<unsigned> m_indices;
    GLuint m_scene = 0;
};

void BM_MinimalFrame(benchmark::State& state) {
    GameDriver driver;
    if (!driver.Ready()) {
        state.SkipWithError("no display");
        return;
    }
    MinimalScene scene(driver);
    for (auto _ : state) scene.Frame();
}

// Frames counted by instructions (bench/frame_instructions.sh): the two functions below are what
// callgrind collects, after warm-up frames that compile the renderer's shaders.
constexpr int kWarmUpFrames = 30;
constexpr int kCountedFrames = 40;

[[gnu::noinline]] void CountGameFrames(Playing& game) {
    for (int i = 0; i < kCountedFrames; ++i) GameFrame(game);
}

[[gnu::noinline]] void CountMinimalFrames(MinimalScene& scene) {
    for (int i = 0; i < kCountedFrames; ++i) scene.Frame();
}

void BM_CountedFrame(benchmark::State& state) {
    Playing game;
    if (!game.ready) {
        state.SkipWithError("the game did not reach play (data/ and a display are needed)");
        return;
    }
    for (int i = 0; i < kWarmUpFrames; ++i) GameFrame(game);
    for (auto _ : state) CountGameFrames(game);
}

void BM_CountedMinimalFrame(benchmark::State& state) {
    GameDriver driver;
    if (!driver.Ready()) {
        state.SkipWithError("no display");
        return;
    }
    MinimalScene scene(driver);
    for (int i = 0; i < kWarmUpFrames; ++i) scene.Frame();
    for (auto _ : state) CountMinimalFrames(scene);
}

void BM_Startup(benchmark::State& state) {
    {
        // A first start renders whatever patch renderings are missing; the measured starts find them.
        GameDriver driver;
        CGmStage stage(&driver, GameParts());
        driver.handler = &stage;
        if (!driver.Ready() || !driver.Open() || !driver.Frame()) {
            state.SkipWithError("the game did not start");
            return;
        }
        driver.handler = nullptr;
    }
    for (auto _ : state) {
        GameDriver driver;
        CGmStage stage(&driver, GameParts());
        driver.handler = &stage;
        driver.Open();
        driver.Frame(); // the start-up and the first menu frame
        glFinish();
        driver.handler = nullptr;
    }
}

} // namespace

BENCHMARK(BM_Tick)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Frame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MinimalFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Startup)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_CountedFrame)->Name("Counted/Frame")->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_CountedMinimalFrame)->Name("Counted/MinimalFrame")->Unit(benchmark::kMillisecond)->Iterations(1);
