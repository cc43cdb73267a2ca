// The world's sequence of play over a scratch data directory with two tiny levels: the instructions
// splash, level changes, the answers to the world events and the end of a game.
#include "../res/FileTestUtil.h"
#include "../support/GlContext.h"
#include "GameEnv.h"

#include "app/World.h"
#include "game/Level.h"
#include "game/Player.h"

#include <filesystem>
#include <fstream>
#include <functional>

namespace {

using Fade = CGmObjTransitionFade;

void Write(const std::string& path, const std::string& text) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path) << text;
}

// Levels "alpha" and "beta" (empty but valid) and, when asked, a third that has no file.
class WorldTest : public GlTest {
  protected:
    void SetUp() override {
        GlTest::SetUp();
        ASSERT_FALSE(dir.path.empty());
        old = std::filesystem::current_path();
        std::filesystem::current_path(dir.path);
        WriteGame({"alpha", "beta"});
        for (const char* name : {"alpha", "beta"})
            Write(std::string("data/model/") + name + "/" + name + ".xml",
                  std::string("<level name=\"") + name + "\"/>\n");
        SetClock(0, 0);
    }
    void TearDown() override {
        world.reset();
        std::filesystem::current_path(old);
        GlTest::TearDown();
    }
    static void WriteGame(std::initializer_list<const char*> levels) {
        std::string xml = "<game name=\"test\">\n";
        for (const char* l : levels) xml += std::string("  <level name=\"") + l + "\"/>\n";
        Write("data/game.xml", xml + "</game>\n");
    }
    void Make() {
        world = std::make_unique<CGmObjWorld>();
        world->Load();
    }
    // One tick with the clock moving on as the stage moves it; the world's answer.
    bool Step() {
        TickCount++;
        TotalTime += 1.0 / 60.0;
        TotalTimeF = static_cast<float>(TotalTime);
        return world->Tick();
    }
    // Ticks until `done` holds or Tick reports the end of the game; the ticks taken, -1 past `limit`.
    int RunUntil(const std::function<bool()>& done, int limit = 2000) {
        for (int t = 1; t <= limit; ++t) {
            const bool going = Step();
            if (!going) {
                ended = true;
                return t;
            }
            if (done()) return t;
        }
        return -1;
    }
    // From a new game to play in the first level.
    void StartAndPlay() {
        ASSERT_TRUE(world->StartGame());
        ASSERT_TRUE(world->ShowsSplash());
        world->ReleaseSplash();
        ASSERT_GT(RunUntil([&] { return world->ShowsPlay() && world->fade.state == Fade::kFull; }), 0);
    }
    std::string LevelName() const { return world->level ? world->level->name : ""; }

    filetest::TempDir dir;
    std::filesystem::path old;
    std::unique_ptr<CGmObjWorld> world;
    bool ended = false;
};

} // namespace

TEST_F(WorldTest, LoadReadsTheLevelsAndMakesFiveSplashes) {
    Make();
    EXPECT_EQ(world->levelNames, (std::vector<std::string>{"alpha", "beta"}));
    EXPECT_EQ(world->levelIndex, -1);
    EXPECT_TRUE(world->ShowsPlay());
    for (int i = 0; i < CGmObjWorld::kSplashCount; ++i) ASSERT_NE(world->splashes[i], nullptr) << i;
    const CGmObjSplash3D& instructions = *world->splashes[CGmObjWorld::kSplashInstructions];
    EXPECT_TRUE(instructions.waiting);
    EXPECT_FALSE(instructions.blinking);
    EXPECT_FLOAT_EQ(instructions.zOffset, -5.7f);
    EXPECT_FLOAT_EQ(world->splashes[CGmObjWorld::kSplashFinish]->duration, 0.7f);
    EXPECT_FLOAT_EQ(world->splashes[CGmObjWorld::kSplashGameOver]->duration, 1.0f);
    EXPECT_EQ(gWorld, &world->link);
    world.reset();
    EXPECT_EQ(gWorld, nullptr);
}

TEST_F(WorldTest, WithoutLevelsTheGameNeverStarts) {
    WriteGame({});
    Make();
    gLives = 1;
    EXPECT_FALSE(world->StartGame());
    EXPECT_TRUE(world->ShowsPlay());
    EXPECT_EQ(world->levelIndex, -1);
    EXPECT_EQ(gLives, 3);
}

TEST_F(WorldTest, InstructionsWaitForInputThenTheFirstLevelFadesIn) {
    Make();
    ASSERT_TRUE(world->StartGame());
    EXPECT_EQ(world->splashIndex, CGmObjWorld::kSplashInstructions);
    EXPECT_EQ(world->fade.state, Fade::kRising);
    EXPECT_EQ(RunUntil([&] { return !world->ShowsSplash(); }, 600), -1); // ten seconds: still waiting

    world->Input(8, true, 3.0f); // turning the view does not release it
    world->Input(9, true, 3.0f);
    EXPECT_LT(world->splashes[CGmObjWorld::kSplashInstructions]->duration, 0);
    world->Input(0, true, 1.0f);
    EXPECT_FLOAT_EQ(world->splashes[CGmObjWorld::kSplashInstructions]->duration, 0.5f);
    const int fadeOut = RunUntil([&] { return !world->ShowsSplash(); });
    EXPECT_NEAR(fadeOut, 24, 2); // finished at once, then 0.4 s of fade
    EXPECT_EQ(world->state, CGmObjWorld::kLevelChange);

    ASSERT_GT(RunUntil([&] { return world->ShowsPlay(); }), 0);
    EXPECT_EQ(world->levelIndex, 0);
    EXPECT_EQ(LevelName(), "alpha");
    ASSERT_TRUE(world->HasPlayer());
    EXPECT_TRUE(world->PlayerOwnsListener());
    EXPECT_EQ(gLives, 3);
}

TEST_F(WorldTest, EventsAnswerWithTheirSplashAndWhatFollows) {
    struct Case {
        const char* what;
        int startLevel;          // level index played when the events come
        std::vector<int> events; // posted in one tick
        int splash;              // shown next
        bool gameEnds;           // Tick reports false after the splash
        const char* nextLevel;   // played afterwards when the game goes on
    };
    const Case cases[] = {
        {"level end", 0, {1}, CGmObjWorld::kSplashStageComplete, false, "beta"},
        {"level end, then a death", 0, {1, 2}, CGmObjWorld::kSplashStageComplete, false, "beta"},
        {"unknown codes are skipped", 0, {7, 0, 2, 1}, CGmObjWorld::kSplashCrash, false, "alpha"},
        {"death with lives left", 1, {2}, CGmObjWorld::kSplashCrash, false, "beta"},
        {"game over", 0, {3, 1}, CGmObjWorld::kSplashGameOver, true, nullptr},
        {"end of the last level", 1, {1}, CGmObjWorld::kSplashFinish, true, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Make();
        ended = false;
        StartAndPlay();
        if (c.startLevel == 1) {
            PostWorldEvent(1);
            ASSERT_GT(RunUntil([&] { return world->ShowsPlay() && world->fade.state == Fade::kFull; }), 0);
        }
        ASSERT_EQ(world->levelIndex, c.startLevel);
        world->player->enemyHits = 77; // marks this player (a new one may reuse its address)
        for (int e : c.events) PostWorldEvent(e);
        EXPECT_TRUE(Step());
        EXPECT_EQ(world->link.events.count, 0u); // the rest of the queue is dropped
        ASSERT_TRUE(world->ShowsSplash());
        EXPECT_EQ(world->splashIndex, c.splash);
        EXPECT_EQ(world->fade.state, Fade::kFull);

        if (c.splash == CGmObjWorld::kSplashFinish) { // the summary, until a key
            ASSERT_GT(RunUntil([&] { return world->state == CGmObjWorld::kSummary; }), 0);
            EXPECT_EQ(RunUntil([] { return false; }, 300), -1) << "the summary waits for a key";
            world->ReleaseSplash();
        }
        RunUntil([&] { return world->ShowsPlay(); });
        EXPECT_EQ(ended, c.gameEnds);
        if (c.gameEnds) {
            EXPECT_EQ(world->levelIndex, -1);
            EXPECT_FALSE(world->ShowsSplash());
            continue;
        }
        EXPECT_EQ(LevelName(), c.nextLevel);
        EXPECT_EQ(world->player->enemyHits, 0); // every level starts with a new player
    }
}

// The summary after the finish counts every attempt: the time of play per level, and the deaths. A
// key in its first second is ignored; a later one fades it out, and then the game ends.
TEST_F(WorldTest, TheSummaryCountsTheGameAndWaitsForAKey) {
    Make();
    StartAndPlay();
    EXPECT_EQ(RunUntil([] { return false; }, 120), -1); // two seconds in alpha
    PostWorldEvent(2);                                  // a death: alpha again
    ASSERT_GT(RunUntil([&] { return world->ShowsPlay() && world->fade.state == Fade::kFull; }), 0);
    EXPECT_EQ(RunUntil([] { return false; }, 60), -1);
    PostWorldEvent(1);
    ASSERT_GT(RunUntil([&] { return world->ShowsPlay() && world->fade.state == Fade::kFull; }), 0);
    EXPECT_EQ(world->levelIndex, 1);
    EXPECT_EQ(RunUntil([] { return false; }, 30), -1);
    PostWorldEvent(1);
    ASSERT_GT(RunUntil([&] { return world->state == CGmObjWorld::kSummary; }), 0);

    const auto& rows = world->summary.Rows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].level, "alpha");
    EXPECT_EQ(rows[0].deaths, 1);
    EXPECT_EQ(rows[1].deaths, 0);
    EXPECT_GE(rows[0].ticks, 180u);
    EXPECT_LT(rows[0].ticks, 200u) << "only ticks of play count, not splashes and fades";
    EXPECT_GE(rows[1].ticks, 30u);
    EXPECT_EQ(world->summary.Total().ticks, rows[0].ticks + rows[1].ticks);
    EXPECT_EQ(CGameSummary::Time(60 * 83), "1:23");
    EXPECT_EQ(CGameSummary::Time(60 * 5), "0:05");
    world->UpdateDraw();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    world->ReleaseSplash(); // too early
    EXPECT_EQ(RunUntil([] { return false; }, 120), -1);
    world->ReleaseSplash();
    EXPECT_GT(RunUntil([] { return false; }, 120), 0) << "the game ends after the summary fades out";
    EXPECT_EQ(world->levelIndex, -1);
}

TEST_F(WorldTest, StartingAgainReloadsTheRunningLevelAndAfterAnEndBeginsAnew) {
    Make();
    StartAndPlay();
    PostWorldEvent(1);
    ASSERT_GT(RunUntil([&] { return world->ShowsPlay() && world->fade.state == Fade::kFull; }), 0);
    ASSERT_EQ(LevelName(), "beta");
    gLives = 2;

    // Left with Escape and chosen again: the same level, the lives as they were.
    EXPECT_TRUE(world->StartGame());
    EXPECT_EQ(world->state, CGmObjWorld::kLevelChange);
    world->level->fogDensity = 0.5f; // marks this level object
    ASSERT_GT(RunUntil([&] { return world->ShowsPlay(); }), 0);
    EXPECT_EQ(LevelName(), "beta");
    EXPECT_EQ(world->level->fogDensity, 0.0f); // loaded again
    EXPECT_EQ(gLives, 2);

    // After game over: the instructions again with fresh lives.
    PostWorldEvent(3);
    RunUntil([] { return false; });
    ASSERT_TRUE(ended);
    EXPECT_TRUE(world->StartGame());
    EXPECT_EQ(world->splashIndex, CGmObjWorld::kSplashInstructions);
    EXPECT_TRUE(world->ShowsSplash());
    EXPECT_EQ(gLives, 3);
}

TEST_F(WorldTest, LevelThatFailsToLoadLeavesAPlayerWithoutLevel) {
    WriteGame({"missing"});
    Make();
    StartAndPlay();
    EXPECT_TRUE(world->HasPlayer());
    EXPECT_EQ(world->level, nullptr);
    for (int i = 0; i < 30; ++i) EXPECT_TRUE(Step());
    world->UpdateDraw();
    EXPECT_EQ(glGetError(), GL_NO_ERROR);
}

TEST_F(WorldTest, InputReachesThePlayerOnlyInPlay) {
    Make();
    StartAndPlay();
    CGmObjShapePlayer* player = world->player;
    world->Input(5, true, 1.0f);
    world->PlayerInput(12, true, 1.0f);
    world->Input(8, true, 2.5f);
    EXPECT_EQ(player->inputs[5], 1);
    EXPECT_EQ(player->inputs[12], 1);
    EXPECT_FLOAT_EQ(player->turnInput, 2.5f);
    world->Input(5, false, 1.0f);
    EXPECT_EQ(player->inputs[5], 0);
    world->Input(-1, true, 1.0f); // codes outside the player's inputs are dropped
    world->Input(CGmObjShapePlayer::kInputCount, true, 1.0f);
}

TEST_F(WorldTest, EveryStateDrawsWithoutErrors) {
    Make();
    world->UpdateDraw(); // before any game
    ASSERT_TRUE(world->StartGame());
    world->UpdateDraw(); // the instructions
    world->ReleaseSplash();
    ASSERT_GT(RunUntil([&] { return world->state == CGmObjWorld::kLevelChange; }), 0);
    world->UpdateDraw(); // "loading..."
    ASSERT_GT(RunUntil([&] { return world->ShowsPlay(); }), 0);
    world->UpdateDraw(); // the level under the rising fade
    EXPECT_EQ(glGetError(), GL_NO_ERROR);
}
