// CGmObjWorld: the game in play. It holds the level list of game.xml, the player, the current level,
// the physics manager and its own resources, and runs the sequence of play: the instructions splash,
// the levels in order with a blinking splash between them, and a fade at every change.
#pragma once

#include "app/GmStage.h"
#include "app/Splash.h"
#include "app/Summary.h"
#include "app/Transition.h"
#include "game/GmObj.h"
#include "game/PhysMan.h"
#include "res/ResourceSet.h"

#include <cstdint>
#include <string>
#include <vector>

class CGmObjLevel;
class CGmObjShapePlayer;

class CGmObjWorld : public CGmObj, public CGmStageWorld {
  public:
    // kSummary: after the finish splash, the game's summary until a key is pressed.
    enum { kPlay = 0, kSplash = 1, kLevelChange = 2, kSummary = 3 };
    enum {
        kSplashFinish = 0,
        kSplashStageComplete = 1,
        kSplashCrash = 2,
        kSplashGameOver = 3,
        kSplashInstructions = 4,
        kSplashCount = 5
    };

    // Prints the console banner the first time in the process.
    CGmObjWorld();
    ~CGmObjWorld() override;

    // CGmObj
    void GlCreate() override;
    void Message(int a, int b) override;

    // Slots 3..7, and what the stage asks of the world.
    void Load() override;
    virtual void Reset();
    void UpdateDraw() override;
    bool Tick() override;
    void GlRelease() override;

    bool StartGame() override;
    void Input(int code, bool pressed, float value) override;
    void ReleaseSplash() override;
    bool ShowsPlay() const override { return state == kPlay; }
    // The summary counts as a splash for the stage: a key or a button releases it.
    bool ShowsSplash() const override { return state == kSplash || state == kSummary; }
    bool HasPlayer() const override { return player != nullptr; }
    void PlayerInput(int code, bool pressed, float value) override;
    const Texture* BackgroundTile() const override { return backgroundTile; }
    void StopLevelSounds() override;
    bool PlayerOwnsListener() const override;
    int LivesLeft() const override { return gLives; }

    void ShowSplash(int n);
    // The next level, wrapping to the first; false without levels.
    bool NextLevel();
    // A new player and the level at the level index; true when the level loaded.
    bool LoadLevel();
    // Acts on the first known event of the queue and empties it; true when one acted.
    bool ProcessEvents();

    CGmObjShapePlayer* player = nullptr;
    CGmObjLevel* level = nullptr;
    Texture* backgroundTile = nullptr;
    ResourceSet resources;
    CGmObjPhysMan physMan;
    int state = kPlay;
    uint32_t stateStamp = 0;
    std::vector<std::string> levelNames;
    int levelIndex = -1;
    CGmWorldLink link; // the event queue and current level that game objects reach
    int splashIndex = kSplashInstructions;
    CGmObjSplash3D* splashes[kSplashCount] = {};
    CGmObjTransitionFade fade;
    CGameSummary summary;
    uint32_t summaryTicks = 0;    // ticks the summary has been shown
    bool summaryReleased = false; // a key asked to leave it

  private:
    void DeleteLevelAndPlayer();
    // Feeds a player input: turning, pitch and the weapon inputs carry a value, the rest are flags.
    void SendToPlayer(int code, bool pressed, float value);
    // Restarts the fade rising from 0 and begins a level change.
    void BeginLevelChange();
};
