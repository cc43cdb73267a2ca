/*
 * Runs the game's top-level flow as a state machine over play, splash screens, the end summary and
 * level changes, with one fade shared by all of them. Load builds the splashes and sets up the
 * fade. Tick first turns level events into splashes, then advances the current state, and returns
 * false when the flow goes back to the menu. A level change fades the loading text in and loads
 * the level while that text is fully shown. It then fades to cover, and play starts with a rising
 * fade that brings in picture and sound together. UpdateDraw draws the current state with the fade
 * on top.
 */
#include "app/World.h"

#include "app/Banner.h"
#include "audio/Audio.h"
#include "res/ProgramSounds.h"
#include "game/Level.h"
#include "game/Player.h"
#include "gfx/Clock.h"
#include "gfx/TextRenderer.h"

#include <GL/gl.h>

namespace {

struct SplashRow {
    const char* mesh;
    float duration; // negative: waits for input
};

// Indexed by splash number; Load reads row i for splashes[i].
constexpr SplashRow kSplashes[CGmObjWorld::kSplashCount] = {
    {"splash_finish_00a.obj", 0.7f},   {"splash_stageComplete_00a.obj", 1.0f}, {"splash_crash_00b.obj", 0.7f},
    {"splash_gameOver_00b.obj", 1.0f}, {"splash_manual_00a.obj", -1.0f},
};

} // namespace

CGmObjWorld::CGmObjWorld() {
    // The link and physics manager are published through globals at construction. The destructor
    // clears gWorld only while it still points here.
    gWorld = &link;
    gPhysMan = &physMan;
    PrintConsoleBanner();
    Reset();
}

CGmObjWorld::~CGmObjWorld() {
    Reset();
    if (gWorld == &link) gWorld = nullptr;
}

void CGmObjWorld::DeleteLevelAndPlayer() {
    if (level) {
        // GL objects are released before the level is deleted, and link.level is cleared so
        // nothing reaches the deleted level through the link.
        level->GlRelease();
        delete level;
        level = nullptr;
        link.level = nullptr;
    }
    delete player;
    player = nullptr;
}

void CGmObjWorld::Reset() {
    DeleteLevelAndPlayer();
    levelIndex = -1;
    levelNames.clear();
    link.events.Clear();
    backgroundTile = nullptr;
    for (CGmObjSplash3D*& splash : splashes) { // their sources belong to the resources
        delete splash;
        splash = nullptr;
    }
    // Cleared after the splashes, whose meshes and sources come from these resources.
    resources.Clear();
    physMan.Shutdown();
}

void CGmObjWorld::Load() {
    Reset();
    LoadGameXml(levelNames);
    physMan.Init();
    SoundBuffer* sound = resources.GetSound(programsounds::kSplash);
    for (int i = 0; i < kSplashCount; ++i) {
        auto* splash = new CGmObjSplash3D;
        splash->mesh = resources.GetModelPart("splash", kSplashes[i].mesh, false);
        splash->sound = resources.CreateSource(sound);
        splash->duration = kSplashes[i].duration;
        // The instructions splash doesn't blink, so in kSplash it keeps ticking while the fade
        // falls, and it sits further back.
        if (i == kSplashInstructions) {
            splash->blinking = false;
            splash->zOffset = -5.7f;
        }
        splashes[i] = splash;
    }
    for (int i = kSplashCount - 1; i >= 0; --i) splashes[i]->Init();
    fade.base = gColorBackground;
    // The fade colour runs from the background colour when covered to grey as it clears. Init then
    // forces the alphas and derives the difference, so base and tint must be set before it.
    fade.tint = CVector4(0.5f, 0.5f, 0.5f, 0);
    // That is 24 ticks per rise or fall at the fade's 60 ticks per second.
    fade.duration = 0.4f;
    fade.Init();
    backgroundTile = resources.GetTexture("bg_00a.png", false, false);
    levelIndex = -1;
}

void CGmObjWorld::GlCreate() {
    if (level) level->GlCreate();
    if (player) player->GlCreate();
    resources.UploadAll();
    physMan.GlCreate();
}

void CGmObjWorld::GlRelease() {
    if (level) level->GlRelease();
    resources.ReleaseAllGL();
}

void CGmObjWorld::Message(int a, int b) {
    if (level) level->Message(a, b);
}

void CGmObjWorld::BeginLevelChange() {
    // Starts covered and clears towards the loading screen. Tick loads the level once the fade is
    // full.
    fade.Start(CGmObjTransitionFade::kRising, 0);
    state = kLevelChange;
}

bool CGmObjWorld::StartGame() {
    // With a game running, this reloads the current level and leaves lives and the summary as they
    // are.
    if (levelIndex >= 0) { // a game is running: reload its level
        BeginLevelChange();
        return true;
    }
    gLives = 3;
    // Lives are set even with no levels; then false is returned and the state doesn't change.
    if (levelNames.empty()) return false;
    summary.Begin(levelNames);
    levelIndex = 0;
    ShowSplash(kSplashInstructions);
    return true;
}

void CGmObjWorld::ShowSplash(int n) {
    if (n < 0 || n >= kSplashCount || !splashes[n]) return;
    splashIndex = n;
    // Level sounds stop as a splash comes up.
    if (gCurrentLevelResources) gCurrentLevelResources->StopAllSources();
    splashes[n]->Show();
    // The instructions fade in from covered. Any other splash appears at once, and the fade jumps
    // to full if it isn't there already.
    if (n == kSplashInstructions)
        fade.Start(CGmObjTransitionFade::kRising, 0);
    else if (fade.state != CGmObjTransitionFade::kFull)
        fade.Start(CGmObjTransitionFade::kFull, 1);
    state = kSplash;
    stateStamp = FrameCount;
}

bool CGmObjWorld::NextLevel() {
    if (levelNames.empty()) return false;
    // From −1 this gives the first level, and after the last it wraps: with 3 levels, index 2
    // becomes 0.
    levelIndex = levelIndex < 0 ? 0 : levelIndex + 1;
    if (levelIndex >= static_cast<int>(levelNames.size())) levelIndex = 0;
    return true;
}

bool CGmObjWorld::LoadLevel() {
    DeleteLevelAndPlayer();
    player = new CGmObjShapePlayer;
    // A player that owns the listener starts at gain 0, so the rising fade in kPlay brings the
    // sound in with the picture.
    if (player->ownsListener) SetListenerGain(0);
    // The player exists even when the index is bad or the load fails. level then stays null and
    // UpdateDraw clears the screen under the fade.
    if (levelIndex < 0 || levelIndex >= static_cast<int>(levelNames.size())) return false;
    level = new CGmObjLevel;
    if (!level->Load(levelNames[static_cast<size_t>(levelIndex)])) {
        delete level;
        level = nullptr;
        return false;
    }
    level->Start();
    link.level = level;
    GlCreate();
    ResetClock();
    return true;
}

bool CGmObjWorld::ProcessEvents() {
    bool handled = false;
    // Stops at the first code that ends an attempt and then clears the whole list, so later events
    // from the same tick are dropped.
    for (uint32_t i = 0; i < link.events.count && !handled; ++i) {
        switch (link.events.codes[i]) {
        case 1: // the level's end
            summary.EndAttempt(levelIndex, level, false);
            // The last level's end shows the finish splash, any other the stage-complete splash.
            // With 4 levels, index 3 finishes.
            ShowSplash(levelIndex == static_cast<int>(levelNames.size()) - 1 ? kSplashFinish
                                                                             : kSplashStageComplete);
            handled = true;
            break;
        case 2: // died with lives left
            summary.EndAttempt(levelIndex, level, true);
            ShowSplash(kSplashCrash);
            handled = true;
            break;
        case 3:
            summary.EndAttempt(levelIndex, level, true);
            ShowSplash(kSplashGameOver);
            handled = true;
            break;
        default:
            break;
        }
    }
    link.events.Clear();
    return handled;
}

bool CGmObjWorld::Tick() {
    // An event that switched to a splash uses up this tick; the new state first runs on the next
    // tick.
    if (ProcessEvents()) return true;
    switch (state) {
    case kPlay:
        // The game advances only while the fade is full. Before that, play stays frozen while the
        // fade rises.
        if (fade.state == CGmObjTransitionFade::kFull) {
            summary.CountTick(levelIndex);
            if (player) player->Update();
            if (level) level->Update();
            physMan.Step();
        } else {
            fade.Tick(true); // picture and sound come in together
        }
        return true;
    case kSplash: {
        CGmObjSplash3D* splash = splashes[splashIndex];
        if (!splash) return true;
        // True only in the tick the fade finishes falling, or on every tick if it is already done.
        const bool done = fade.Tick(false);
        const bool falling = fade.state == CGmObjTransitionFade::kFalling;
        if (!(falling && splash->blinking)) { // a blinking splash stands still while the fade falls
            const bool finished = splash->Tick();
            // A finished splash starts the fade falling. The !falling check stops it restarting at
            // 1 on every later tick.
            if (finished && !falling) fade.Start(CGmObjTransitionFade::kFalling, 1);
        }
        // The splash keeps showing until the fade has covered it.
        if (!done) return true;
        splash->Hide();
        switch (splashIndex) {
        case kSplashFinish: // the summary fades in and waits for a key
            state = kSummary;
            stateStamp = FrameCount;
            summaryTicks = 0;
            summaryReleased = false;
            fade.Start(CGmObjTransitionFade::kRising, 0);
            break;
        case kSplashGameOver:
            BeginLevelChange();
            // levelIndex −1 makes the next StartGame begin a new game instead of reloading a
            // level.
            levelIndex = -1;
            return false; // back to the menu
        case kSplashStageComplete:
            NextLevel();
            BeginLevelChange();
            break;
        case kSplashCrash:
            BeginLevelChange();
            break;
        case kSplashInstructions:
            // The instructions lead to level 0, or to −1 when there are no levels.
            levelIndex = levelNames.empty() ? -1 : 0;
            BeginLevelChange();
            break;
        default:
            break;
        }
        return true;
    }
    case kSummary:
        ++summaryTicks;
        // A released summary starts to fall only once the fade has fully risen. When it has
        // covered the screen, the flow returns to the menu.
        if (summaryReleased && fade.state == CGmObjTransitionFade::kFull)
            fade.Start(CGmObjTransitionFade::kFalling, 1);
        if (fade.Tick(false)) {
            BeginLevelChange();
            levelIndex = -1;
            return false; // back to the menu
        }
        return true;
    case kLevelChange:
        if (fade.state == CGmObjTransitionFade::kFull) {
            // LoadLevel runs once, because the fade is then set falling and is no longer full on
            // later ticks. A failed load still goes on to play with no level.
            LoadLevel();
            if (fade.state != CGmObjTransitionFade::kFalling) fade.Start(CGmObjTransitionFade::kFalling, 1);
        }
        if (fade.Tick(false)) {
            // Once covered, play starts with a rising fade from 0, which kPlay ticks with the
            // listener.
            fade.Start(CGmObjTransitionFade::kRising, 0);
            state = kPlay;
            stateStamp = FrameCount;
        }
        return true;
    default:
        return true;
    }
}

void CGmObjWorld::UpdateDraw() {
    switch (state) {
    case kPlay:
        if (player && level) {
            player->UpdateCamera();
            level->Draw();
            player->Draw();
        } else { // a level that failed to load: an empty picture under the fade
            glClearColor(gColorBackground.x, gColorBackground.y, gColorBackground.z, gColorBackground.w);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        }
        break;
    case kSplash:
        if (splashes[splashIndex]) splashes[splashIndex]->UpdateDraw();
        break;
    case kSummary:
        // Pushing all attributes keeps the summary's depth, lighting and fog changes away from the
        // fade drawn afterwards.
        glPushAttrib(GL_ALL_ATTRIB_BITS);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_LIGHTING);
        glDisable(GL_FOG);
        glClearColor(gColorBackground.x, gColorBackground.y, gColorBackground.z, gColorBackground.w);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        summary.Draw();
        glPopAttrib();
        break;
    case kLevelChange:
        glPushAttrib(GL_ALL_ATTRIB_BITS);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_LIGHTING);
        glDisable(GL_FOG);
        glEnable(GL_TEXTURE_2D);
        glClearColor(gColorBackground.x, gColorBackground.y, gColorBackground.z, gColorBackground.w);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        gText.BeginText();
        gText.DrawBanner("loading...", 1.0f, 0.0f, 0.2f);
        gText.EndText();
        glPopAttrib();
        break;
    default:
        break;
    }
    // Drawn last, over every state including the loading screen.
    fade.Draw();
}

void CGmObjWorld::SendToPlayer(int code, bool pressed, float value) {
    if (!player || code < 0 || code >= CGmObjShapePlayer::kInputCount) return;
    // Codes below 8 are held flags written straight into inputs. Codes 8 and up go through OnInput
    // with their value.
    if (code >= 8)
        player->OnInput(code, pressed, value);
    else
        player->inputs[code] = pressed ? 1 : 0;
}

void CGmObjWorld::Input(int code, bool pressed, float value) {
    if (state == kPlay)
        SendToPlayer(code, pressed, value);
    else if (ShowsSplash() && pressed && code != 8 && code != 9)
        ReleaseSplash();
}

void CGmObjWorld::PlayerInput(int code, bool pressed, float value) {
    SendToPlayer(code, pressed, value);
}

void CGmObjWorld::ReleaseSplash() {
    if (state == kSummary) { // a key in its first second does not end it
        // At 60 ticks per second this is one second. Earlier presses are dropped, not queued.
        if (summaryTicks >= 60) summaryReleased = true;
        return;
    }
    if (splashIndex >= 0 && splashIndex < kSplashCount && splashes[splashIndex])
        splashes[splashIndex]->Release();
}

void CGmObjWorld::StopLevelSounds() {
    if (gCurrentLevelResources) gCurrentLevelResources->StopAllSources();
}

bool CGmObjWorld::PlayerOwnsListener() const {
    return player && player->ownsListener;
}
