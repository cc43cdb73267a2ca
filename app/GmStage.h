// CGmStage: the top of the game and the window's event handler.
//
// It runs the start-up behind the loading screen on the first frame, switches between the title menu
// and play, pauses and resumes, turns keys and buttons into game input, renders every frame into a
// 256 x 128 scene texture shown enlarged by a whole factor, and runs the 60 Hz logic ticks.
// The title menu and the world are reached through the two small interfaces below, which the menu
// and world classes implement; until a piece exists the stage simply goes without it.
#pragma once

#include "app/FrameLoop.h"
#include "app/Wnd.h"
#include "game/Gm.h"
#include "gfx/Geo.h"

#include <functional>
#include <memory>
#include <string>

struct Texture;

// What the stage asks of the title menu.
class CGmStageMenu {
  public:
    virtual ~CGmStageMenu() = default;
    virtual void Reset() = 0;
    // Adds an entry whose mesh is `mesh` of the menu's entry model.
    virtual void AddEntry(const char* name, bool selectable, int action, const CVector4& position,
                          const char* mesh) = 0;
    virtual void Init() = 0;
    virtual void Enter() = 0;
    virtual void SetState(int state) = 0; // 0 intro, 1 active, 2 closing
    virtual int State() const = 0;
    virtual bool Tick() = 0; // true when the closing animation has ended
    virtual void UpdateDraw(bool& showPointer, bool& recentre) = 0;
    virtual void SetPointer(float x, float y) = 0; // on the menu plane z = -3.1
    virtual int SelectedAction() const = 0;        // action of the selected entry, -1 without one
    virtual void PlayClick() = 0;
    virtual void GlCreate() = 0;
    virtual void GlRelease() = 0;
};

// What the stage asks of the world.
class CGmStageWorld {
  public:
    virtual ~CGmStageWorld() = default;
    virtual void Load() = 0;
    virtual bool StartGame() = 0;
    virtual bool Tick() = 0; // false: the game has ended
    virtual void UpdateDraw() = 0;
    virtual void Input(int code, bool pressed, float value) = 0;
    virtual void GlCreate() = 0;
    virtual void GlRelease() = 0;
    virtual bool ShowsPlay() const = 0;   // state play
    virtual bool ShowsSplash() const = 0; // state splash
    virtual bool HasPlayer() const = 0;
    virtual void PlayerInput(int code, bool pressed, float value) = 0;
    virtual void ReleaseSplash() = 0;
    virtual const Texture* BackgroundTile() const = 0;
    virtual void StopLevelSounds() = 0;
    virtual bool PlayerOwnsListener() const = 0;
    virtual int LivesLeft() const = 0;
};

class CGmStage : public CWnd::CHandler, public CGm {
  public:
    enum { MODE_MENU = 0, MODE_PLAY = 1 };

    // The pieces the start-up builds or runs, each optional.
    struct CParts {
        std::function<std::unique_ptr<CGmStageMenu>()> makeMenu;
        std::function<std::unique_ptr<CGmStageWorld>()> makeWorld;
    };

    CGmStage(CWnd* window, CParts parts = {});
    ~CGmStage() override;

    // CWnd::CHandler
    bool OnInitGL() override;
    void OnCreateResources() override;
    void OnReleaseResources() override;
    bool OnFrame() override;
    void OnKeyUp(int key) override;
    void OnKeyDown(int key) override;
    void OnChar(int character) override;
    void OnMouseButton(int button, int state) override;
    void OnResize() override;
    void OnPointerInView(bool) override {}

    // Draws the loading screen with its status line; true when Escape aborts the start-up.
    bool ShowLoadingStatus(const std::string& detail, bool precalc);
    bool RunStartup();
    bool LoadStartup();
    // Writes a WAV copy of every Ogg sample of `dir` that has none into `outDir` (beside the samples
    // when empty); false when aborted.
    bool ConvertSamples(const std::string& dir, const std::string& outDir);
    void SetMode(int newMode);
    void OnMenuAction(int action); // -1: no entry
    void UpdatePointerRay();
    void CenterCursor();
    void UpdateAspect();
    void StepFixed();
    void Pause();
    void Resume();

    CWnd* window;
    double aspect = 2.0;
    double nearClip = 0.1, farClip = 800.0;
    double fieldOfView = 95.0;
    bool lookAnchored = false;
    Ray pointerRay;
    CLookHistory look;
    bool running = false;
    bool justPaused = false;
    int mode = MODE_MENU;
    std::unique_ptr<CGmStageMenu> menu;
    std::unique_ptr<CGmStageWorld> world;

    // The two drawing steps of a frame: the scene at 256 x 128, then its enlargement onto the window.
    void RenderScene();
    void Composite();

  private:
    bool AnyKeyHeld() const;
    void DrawPointerMarker();
    void TickWork();
    void MouseLook(bool lookEnabled);

    CParts parts;
    unsigned sceneTexture = 0;
    bool firstFrame = true;
    bool firstGLInit = true;
    int anchorX = 0, anchorY = 0; // look anchor, screen pixels
    double lastReading = 0.0;
    double tickAccumulator = 0.0;
};
