// Stand-ins for the window, the title menu and the world, recording what the stage asks of them.
#pragma once

#include "app/GmStage.h"
#include "gfx/Texture.h"

#include <vector>

// Stands in for the platform window. Run returns false at once, so no event loop ever runs. The
// quits, toggles and warps counters let tests check how many times the stage asked for each. Size,
// position, keys and pointer fields come from CWnd and are set directly by the tests.
struct FakeWnd : CWnd {
    bool Run() override { return false; }
    void Quit() override { ++quits; }
    void SetTitle() override {}
    void ToggleFullscreen() override { ++toggles; }
    void ApplyPlacement() override {}
    void SwapBuffers() override {}
    void CaptureMouse() override { captured = true; }
    void ReleaseMouse() override { captured = false; }
    void SetCursorShape(int shape) override { cursorShape = shape; }
    void ShowCursor(bool) override {}
    void BringToTop() override {}
    void GetCursorPos(int& px, int& py) override {
        px = cursorX;
        py = cursorY;
    }
    // Stores the position so the next GetCursorPos returns it. A mouse-look test therefore sees
    // re-centring as cursorX going back to the anchor. Each move bumps warps, so a count of zero
    // proves the pointer was never moved.
    void SetCursorPos(int px, int py) override {
        cursorX = px;
        cursorY = py;
        ++warps;
    }
    bool IsForeground() override { return foreground; }

    int quits = 0, toggles = 0, warps = 0;
    int cursorX = 0, cursorY = 0;
    bool foreground = true;
};

// Each SetState call both sets state and appends to states, so tests can check the full sequence
// the stage requested. An empty states vector means the stage never touched the menu state.
struct FakeMenu : CGmStageMenu {
    void Reset() override {}
    void AddEntry(const char* name, bool, int, const CVector4&, const char*) override {
        entries.push_back(name);
    }
    void Init() override {}
    void Enter() override { ++enters; }
    void SetState(int s) override {
        state = s;
        states.push_back(s);
    }
    int State() const override { return state; }
    // The stage reads a true result as the closing animation having ended; EscapeInTheMenu expects
    // a quit on the next tick.
    bool Tick() override { return closed; }
    void UpdateDraw(bool&, bool&) override {}
    void SetPointer(float, float) override {}
    int SelectedAction() const override { return selected; }
    void PlayClick() override { ++clicks; }
    void GlCreate() override {}
    void GlRelease() override {}

    // The menu starts in state 1. A selected value of -1 means nothing is selected, and a click
    // then plays no sound.
    int state = 1, selected = -1, clicks = 0, enters = 0;
    bool closed = false;
    std::vector<int> states;
    std::vector<std::string> entries;
};

// Player input and world input are recorded in separate lists, so a test can tell which route the
// stage used. Tick returns false once gameOver is set, which ends the game.
struct FakeWorld : CGmStageWorld {
    struct Call {
        int code;
        bool pressed;
        float value;
        // The defaulted equality compares code, pressed and value, so whole vectors of recorded
        // calls can be compared with EXPECT_EQ.
        bool operator==(const Call&) const = default;
    };
    void Load() override {}
    bool StartGame() override {
        ++starts;
        return true;
    }
    bool Tick() override {
        ++ticks;
        return !gameOver;
    }
    void UpdateDraw() override {}
    void Input(int code, bool pressed, float value) override {
        worldInputs.push_back({code, pressed, value});
    }
    void GlCreate() override {}
    void GlRelease() override {}
    // Both answers come from one flag, so exactly one of them is true at any time.
    bool ShowsPlay() const override { return !splash; }
    bool ShowsSplash() const override { return splash; }
    bool HasPlayer() const override { return true; }
    void PlayerInput(int code, bool pressed, float value) override {
        inputs.push_back({code, pressed, value});
    }
    void ReleaseSplash() override { ++releases; }
    // Reports no tile while tile.id is zero, so a fake world whose tile has no id gives the stage
    // no border tile.
    const Texture* BackgroundTile() const override { return tile.id ? &tile : nullptr; }
    void StopLevelSounds() override { ++stops; }
    bool PlayerOwnsListener() const override { return true; }
    int LivesLeft() const override { return lives; }

    bool splash = false, gameOver = false;
    int lives = 3, starts = 0, ticks = 0, releases = 0, stops = 0;
    std::vector<Call> inputs, worldInputs;
    Texture tile;
};
