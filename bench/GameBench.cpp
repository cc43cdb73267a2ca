// The game's per-tick and per-frame costs, its start-up time and its peak memory, on the real data
// under Xvfb (llvmpipe): run from the repository root through bench/game_bench.sh.
//
//   Tick          one logic tick in play (player, level, physics) on the larger level, flying forward
//   TickCrowd     the same tick, hovering, with 50 enemies and 50 items added ahead of the player
//   TickEnemies/N the same with N enemies alone (10, 50, 100, 200): how the tick grows with them
//   Frame         one drawn frame (scene pass with the cockpit and sky, composite, swap), no tick,
//                 after 1.5 s of hovering (the arrival's overlay gone)
//   FrameEnemies  Frame with 10 animated enemies in view, 20 to 60 units ahead
//   MinimalFrame  the floor for Frame: ~2,000 lit triangles into 256 x 128, copied and enlarged
//   Startup       construction to the first drawn menu frame, with the patch renderings present
//   FirstStartup  the same from a copy of data/ without renderings: every patch rendered, every sample
//                 converted behind the loading screen
//   RenderPatches the same patches rendered alone (RenderPatch, as qsynth render does), for the goal:
//                 FirstStartup within 1.5 × (RenderPatches + Startup)
//   Counted/...   40 frames of each kind after a warm-up, in one call each (CountGameFrames,
//                 CountEnemyFrames, CountMinimalFrames): what bench/frame_instructions.sh counts
//                 under callgrind
//
// QV_BENCH_SHOT=<file.png> makes FrameEnemies save its first frame there, and the same frame without
// the enemies in <file.png>.without.png, to check what it draws.
#include "GameDriver.h"

#include "app/Menu.h"
#include "app/World.h"
#include "game/Level.h"
#include "game/Player.h"
#include "game/ShapeDynamicEnemy.h"
#include "game/ShapeKinematicItem.h"
#include "gfx/Mesh.h"
#include "synth/Precalc.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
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

// A place in the player's view: `ahead` units along its forward direction, `right` and `up` across.
struct ViewPlace {
    float right = 0, up = 0, ahead = 0;
};

// Adds enemies (mine, gunship, crawler in turn) at `enemyPlaces` and items (the four item files in
// turn) at `itemPlaces` to the running level, as the level's loading would: description, body,
// links, then the animated models' display lists. False when an object did not load.
bool AddCrowd(Playing& game, const std::vector<ViewPlace>& enemyPlaces, const std::vector<ViewPlace>& itemPlaces) {
    struct Kind {
        const char* file;
        float mass;
    };
    static const Kind kEnemies[] = {{"mine_00a.xml", 3}, {"gunship_00a.xml", 20}, {"crawler_00a.xml", 6}};
    static const char* const kItems[] = {"lazer_00a.xml", "energy_00a.xml", "rockets_00a.xml", "key_0_00a.xml"};
    // The pickup volume of every item: an 18-unit box, as the levels' pickup mesh.
    static CGMesh pickupBox = [] {
        CGMesh box;
        for (int i = 0; i < 8; ++i) {
            CGVertex v;
            v.position = CVector4(i & 1 ? 9.0f : -9.0f, i & 2 ? 9.0f : -9.0f, i & 4 ? 9.0f : -9.0f);
            box.vertices.push_back(v);
        }
        return box;
    }();

    CGmObjLevel* level = game.world->level;
    const CGmObjShapePlayer* player = game.world->player;
    if (!level || !player) return false;
    gCurrentLevelResources = &level->resources;
    const CVector4 forward = Normalized(player->forward);
    const CVector4 right = Normalized(Cross(forward, player->up));
    const CVector4 up = Cross(right, forward);
    const auto place = [&](CGmObjShape& object, const ViewPlace& at) {
        const CVector4 p = player->Position() + right * at.right + up * at.up + forward * at.ahead;
        object.transform = Matrix4::Identity();
        object.transform[12] = p.x;
        object.transform[13] = p.y;
        object.transform[14] = p.z;
        object.collidable = true;
    };

    std::vector<CGmObjShape*> added;
    for (size_t i = 0; i < enemyPlaces.size(); ++i) {
        auto* enemy = new CGmObjShapeDynamicEnemyXML;
        level->dynamics.Append(enemy);
        const Kind& kind = kEnemies[i % std::size(kEnemies)];
        place(*enemy, enemyPlaces[i]);
        enemy->mass = kind.mass;
        enemy->massGiven = true;
        if (!enemy->LoadDescription(kind.file) || !enemy->animation) return false;
        added.push_back(enemy);
    }
    for (size_t i = 0; i < itemPlaces.size(); ++i) {
        auto* item = new CGmObjShapeKinematicItem;
        level->kinematics.Append(item);
        place(*item, itemPlaces[i]);
        item->mesh = &pickupBox;
        if (!item->LoadDescription(kItems[i % std::size(kItems)]) || item->type == CGmObjShapeKinematicItem::kNone)
            return false;
        added.push_back(item);
    }
    for (CGmObjShape* object : added) object->CreatePhysics();
    for (CGmObjShape* object : added) object->AfterCreate();
    level->GlCreate();
    return true;
}

// Enemies and items that are still in play.
int AliveEnemies(const CGmObjLevel& level) {
    int n = 0;
    level.dynamics.ForEach([&](CGmObjShape* s) {
        if (const auto* e = dynamic_cast<const CGmObjShapeDynamicEnemy*>(s)) n += e->Alive();
    });
    return n;
}
int ActiveItems(const CGmObjLevel& level) {
    int n = 0;
    level.kinematics.ForEach([&](CGmObjShape* s) {
        if (const auto* item = dynamic_cast<const CGmObjShapeKinematicItem*>(s)) n += item->active;
    });
    return n;
}

// The timed loop of the tick benchmarks, with their common counters. Flying on or fighting, the
// player takes damage; without the top-up it dies after a few thousand ticks and the rest of the run
// would time the crash splash instead of play.
void TimeTicks(benchmark::State& state, Playing& game) {
    CGmObjShapePlayer* player = game.world->player;
    const CVector4 start = player->Position();
    for (auto _ : state) {
        player->energy = 1;
        benchmark::DoNotOptimize(game.world->Tick());
    }
    state.counters["flown"] = Length(player->Position() - start);
    state.counters["peak_MB"] = PeakMegabytes();
    state.counters["statics"] = static_cast<double>(game.world->level ? game.world->level->statics.count : 0);
    state.counters["playing"] = game.world->ShowsPlay() && game.world->player == player; // still in play
}

void BM_Tick(benchmark::State& state) {
    Playing game;
    if (!game.ready) {
        state.SkipWithError("the game did not reach play (data/ and a display are needed)");
        return;
    }
    TimeTicks(state, game);
}

// The tick with a crowd: 50 enemies and 50 items alternating over a 5 x 5 x 4 grid 32 units apart
// (about an enemy's size), 120 to 216 units ahead of the player, all within the enemies' activation
// distance. The player
// hovers (no key held) in front of them, and its energy is topped up before every tick so that the
// mines and the gunships' shots cannot end the game while it is measured.
void BM_TickCrowd(benchmark::State& state) {
    Playing game;
    if (!game.ready) {
        state.SkipWithError("the game did not reach play (data/ and a display are needed)");
        return;
    }
    game.world->PlayerInput(7, false, 0);
    std::vector<ViewPlace> enemies, items;
    for (int i = 0; i < 100; ++i) {
        const ViewPlace at{32.0f * static_cast<float>(i % 5 - 2), 32.0f * static_cast<float>(i / 5 % 5 - 2),
                           120.0f + 32.0f * static_cast<float>(i / 25)};
        (i % 2 ? items : enemies).push_back(at);
    }
    if (!AddCrowd(game, enemies, items)) {
        state.SkipWithError("the crowd did not load");
        return;
    }
    TimeTicks(state, game);
    state.counters["enemies_alive"] = game.world->level ? AliveEnemies(*game.world->level) : 0;
    state.counters["items_left"] = game.world->level ? ActiveItems(*game.world->level) : 0;
}

// The tick against the number of enemies (the argument), all within their activation distance and
// clear of the walls: a block of the larger level's first room (x -160..160, y 0..220, z -280..0), 8
// across x and 5 up y, 30 units apart, one layer of 40 after another along -z from 50 units in front
// of the hovering player. Whether the cost grows in proportion to the number shows in the time per
// enemy.
void BM_TickEnemies(benchmark::State& state) {
    Playing game;
    if (!game.ready) {
        state.SkipWithError("the game did not reach play (data/ and a display are needed)");
        return;
    }
    game.world->PlayerInput(7, false, 0);
    const CGmObjShapePlayer& player = *game.world->player;
    const CVector4 forward = Normalized(player.forward);
    const CVector4 right = Normalized(Cross(forward, player.up));
    const CVector4 up = Cross(right, forward);
    const int count = static_cast<int>(state.range(0));
    std::vector<ViewPlace> enemies;
    for (int i = 0; i < count; ++i) {
        const CVector4 at(30.0f * static_cast<float>(i % 8) - 105.0f, 40.0f + 30.0f * static_cast<float>(i / 8 % 5),
                          -90.0f - 30.0f * static_cast<float>(i / 40));
        const CVector4 d = at - player.Position();
        enemies.push_back({Dot(d, right), Dot(d, up), Dot(d, forward)});
    }
    if (!AddCrowd(game, enemies, {})) {
        state.SkipWithError("the enemies did not load");
        return;
    }
    TimeTicks(state, game);
    state.counters["enemies_alive"] = game.world->level ? AliveEnemies(*game.world->level) : 0;
    state.counters["enemies"] = count;
}

// Drawing only: the frame's scene and composite steps, finished and shown, without the loop's pacing
// sleep or a logic tick.
void GameFrame(Playing& game) {
    game.stage.RenderScene();
    game.stage.Composite();
    glFinish();
    game.driver.SwapBuffers();
}

// The first second of a level draws the arrival's dark overlay over the whole picture while it fades;
// the frames are measured in play after it: the player hovers, no key held, for 1.5 s of ticks. False
// when the overlay is still there.
bool Settle(Playing& game) {
    if (!game.ready) return false;
    game.world->PlayerInput(7, false, 0);
    for (int i = 0; i < 90; ++i) {
        game.world->player->energy = 1;
        game.world->Tick();
    }
    return game.world->player && game.world->player->tint.w == 0;
}

void BM_Frame(benchmark::State& state) {
    Playing game;
    if (!Settle(game)) {
        state.SkipWithError("the game did not reach play (data/ and a display are needed)");
        return;
    }
    for (auto _ : state) GameFrame(game);
    state.counters["peak_MB"] = PeakMegabytes();
}

// Ten enemies spread across the view above the cockpit, from 80 to 240 units away, alive and posed
// (nothing moves, since no tick runs). Each is given by its distance and its place on the picture
// as a fraction of that distance (right, up).
bool AddEnemiesInView(Playing& game) {
    static const ViewPlace kOnPicture[] = {{-0.9f, -0.1f, 80}, {0.45f, -0.05f, 96},  {-0.35f, 0.15f, 112},
                                           {1.1f, -0.15f, 132}, {0.2f, -0.1f, 148},  {-0.9f, 0.1f, 168},
                                           {0.5f, 0.2f, 184},   {-0.6f, 0, 204},     {0.7f, 0.1f, 220},
                                           {-0.15f, 0.05f, 240}};
    std::vector<ViewPlace> enemies;
    for (const ViewPlace& p : kOnPicture) enemies.push_back({p.right * p.ahead, p.up * p.ahead, p.ahead});
    return AddCrowd(game, enemies, {});
}

void BM_FrameEnemies(benchmark::State& state) {
    Playing game;
    const bool settled = Settle(game);
    const char* shot = std::getenv("QV_BENCH_SHOT");
    if (settled && shot) game.driver.Screenshot(std::string(shot) + ".without.png");
    if (!settled || !AddEnemiesInView(game)) {
        state.SkipWithError("the game did not reach play with its enemies (data/ and a display are needed)");
        return;
    }
    if (shot) game.driver.Screenshot(shot);
    for (auto _ : state) GameFrame(game);
    state.counters["enemies_alive"] = AliveEnemies(*game.world->level);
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

// Not only not inlined: its body is CountGameFrames', and identical code folding would merge the two
// into one symbol, which callgrind could then not tell apart.
[[gnu::noipa]] void CountEnemyFrames(Playing& game) {
    for (int i = 0; i < kCountedFrames; ++i) GameFrame(game);
}

[[gnu::noinline]] void CountMinimalFrames(MinimalScene& scene) {
    for (int i = 0; i < kCountedFrames; ++i) scene.Frame();
}

void BM_CountedFrame(benchmark::State& state) {
    Playing game;
    if (!Settle(game)) {
        state.SkipWithError("the game did not reach play (data/ and a display are needed)");
        return;
    }
    for (int i = 0; i < kWarmUpFrames; ++i) GameFrame(game);
    for (auto _ : state) CountGameFrames(game);
}

void BM_CountedFrameEnemies(benchmark::State& state) {
    Playing game;
    if (!Settle(game) || !AddEnemiesInView(game)) {
        state.SkipWithError("the game did not reach play with its enemies (data/ and a display are needed)");
        return;
    }
    for (int i = 0; i < kWarmUpFrames; ++i) GameFrame(game);
    for (auto _ : state) CountEnemyFrames(game);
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

// What a first start renders: a WAV beside every patch, and beside every Ogg sample.
std::vector<std::filesystem::path> Renderings(const std::filesystem::path& data) {
    std::vector<std::filesystem::path> out;
    for (const char* dir : {"audio/es_mono", "audio/es_stereo", "audio/sample"}) {
        std::error_code ec;
        for (const auto& e : std::filesystem::directory_iterator(data / dir, ec)) {
            const std::filesystem::path p = e.path();
            if (p.extension() == ".txt" || p.extension() == ".ogg")
                out.push_back(std::filesystem::path(p).replace_extension(".wav"));
        }
    }
    return out;
}

// A copy of data/ without renderings in a fresh directory, which becomes the working directory for
// the object's life.
struct FreshCopy {
    FreshCopy() : old(std::filesystem::current_path()) {
        root = std::filesystem::temp_directory_path() / ("qv-bench-" + std::to_string(getpid()));
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root);
        std::filesystem::copy(old / "data", root / "data", std::filesystem::copy_options::recursive);
        for (const auto& wav : Renderings(root / "data")) std::filesystem::remove(wav);
        std::filesystem::current_path(root);
    }
    ~FreshCopy() {
        std::filesystem::current_path(old);
        std::filesystem::remove_all(root);
    }
    std::filesystem::path old, root;
};

void BM_FirstStartup(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        {
            FreshCopy copy;
            state.ResumeTiming();
            {
                GameDriver driver;
                CGmStage stage(&driver, GameParts());
                driver.handler = &stage;
                driver.Open();
                driver.Frame(); // the start-up, rendering everything, and the first menu frame
                glFinish();
                driver.handler = nullptr;
            }
            state.PauseTiming();
        }
        state.ResumeTiming();
    }
}

void BM_RenderPatches(benchmark::State& state) {
    const std::filesystem::path out = std::filesystem::temp_directory_path() / ("qv-render-" + std::to_string(getpid()) + ".wav");
    for (auto _ : state) {
        for (const auto& [dir, channels] : {std::pair{"data/audio/es_mono", 1}, std::pair{"data/audio/es_stereo", 2}}) {
            std::error_code ec;
            for (const auto& e : std::filesystem::directory_iterator(dir, ec))
                if (e.path().extension() == ".txt")
                    RenderPatch(e.path().string(), out.string(), "", channels, [](const std::string&) { return false; });
        }
    }
    std::filesystem::remove(out);
}

} // namespace

BENCHMARK(BM_Tick)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TickCrowd)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TickEnemies)->Arg(10)->Arg(50)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Frame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameEnemies)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MinimalFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Startup)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_FirstStartup)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RenderPatches)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_CountedFrame)->Name("Counted/Frame")->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_CountedFrameEnemies)->Name("Counted/FrameEnemies")->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_CountedMinimalFrame)->Name("Counted/MinimalFrame")->Unit(benchmark::kMillisecond)->Iterations(1);
