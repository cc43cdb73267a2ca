// Runs the whole game in-process on a hidden window under Xvfb, with the clock driven by hand.
//
// The driver is the game's window: it owns a hidden SDL window with a compatibility GL context,
// gives the stage the create cycle a real window gives it (InitGL, Resize, CreateResources), and
// then runs one frame at a time, advancing the clock by exactly one tick per frame so the logic
// runs one 1/60 s tick per frame whatever the machine's speed. Input goes straight to the stage's
// handler operations, as the real window delivers it.
#pragma once

#include "app/GmStage.h"
#include "app/Wnd.h"
#include "gfx/Clock.h"
#include "res/FileBlockImgPng.h"

#include <GL/gl.h>
#include <SDL2/SDL.h>

#include <cstdint>
#include <string>
#include <vector>

class GameDriver : public CWnd {
  public:
    static inline int64_t counter = 0;

    GameDriver(int w = 512, int h = 256) {
        width = w;
        height = h;
        screenWidth = w;
        screenHeight = h;
        title = "quarnivelte";
        if (SDL_Init(SDL_INIT_VIDEO) != 0) return;
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        window = SDL_CreateWindow("game-test", 0, 0, w, h, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (window) context = SDL_GL_CreateContext(window);
        counter = 1;
        SetClockCounter([] { return counter; });
    }
    ~GameDriver() override {
        SetClockCounter(nullptr);
        if (context) SDL_GL_DeleteContext(context);
        if (window) SDL_DestroyWindow(window);
        SDL_Quit();
    }

    bool Ready() const { return context != nullptr; }

    // The create cycle of a new window.
    bool Open() {
        glReady = true;
        if (!handler->OnInitGL()) return false;
        handler->OnResize();
        handler->OnCreateResources();
        return true;
    }
    void Close() {
        handler->OnReleaseResources();
        glReady = false;
    }

    // One frame after `seconds` of clock time; false when the stage asks to end.
    bool Frame(double seconds = 1.0 / 60.0) {
        counter += static_cast<int64_t>(seconds / gGameClock.secondsPerCount + 0.5);
        const bool going = handler->OnFrame() && !quit;
        if (!shotPath.empty()) {
            shotSaved = SaveBackBuffer(shotPath);
            shotPath.clear();
        }
        SwapBuffers();
        return going;
    }
    // Runs frames until the condition holds or `limit` frames have run; true when it held.
    template <class Condition> bool RunUntil(Condition done, int limit) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            if (!Frame()) return done();
        }
        return done();
    }

    // As the window delivers a press: the handler sees the key still up, then it is held.
    void Press(int key) {
        handler->OnKeyDown(key);
        keys[key] = 1;
    }
    void Release(int key) {
        keys[key] = 0;
        handler->OnKeyUp(key);
    }
    void Tap(int key) {
        Press(key);
        Frame();
        Release(key);
    }
    void Click(int button = 0) {
        leftButton = 1;
        handler->OnMouseButton(button, 1);
        Frame();
        leftButton = 0;
        handler->OnMouseButton(button, 0);
    }

    // Draws one more frame (no time passes) and saves the window's pixels as a PNG.
    bool Screenshot(const std::string& path) {
        shotPath = path;
        shotSaved = false;
        Frame(0.0);
        return shotSaved;
    }

    // CWnd
    bool Run() override { return false; }
    void Quit() override { quit = true; }
    void SetTitle() override {}
    void ToggleFullscreen() override {}
    void ApplyPlacement() override {}
    void SwapBuffers() override {
        if (window) SDL_GL_SwapWindow(window);
    }
    void CaptureMouse() override { captured = true; }
    void ReleaseMouse() override { captured = false; }
    void SetCursorShape(int shape) override { cursorShape = shape; }
    void ShowCursor(bool) override {}
    void BringToTop() override {}
    void GetCursorPos(int& px, int& py) override {
        px = cursorX;
        py = cursorY;
    }
    void SetCursorPos(int px, int py) override {
        cursorX = px;
        cursorY = py;
    }
    bool IsForeground() override { return true; }

    bool quit = false;
    int cursorX = 0, cursorY = 0;

  private:
    // The back buffer, before it is swapped away.
    bool SaveBackBuffer(const std::string& path) {
        std::vector<uint8_t> rgb(static_cast<size_t>(width) * height * 3);
        glReadBuffer(GL_BACK);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
        CFileBlockImgPng png;
        png.width = static_cast<uint32_t>(width);
        png.height = static_cast<uint32_t>(height);
        png.bytesPerPixel = 3;
        shotPixels = rgb;
        return png.SetPixels(rgb.data(), static_cast<uint32_t>(rgb.size())) && png.Save(path.c_str());
    }

  public:
    std::vector<uint8_t> shotPixels; // the last screenshot, RGB, bottom row first

  private:

    std::string shotPath;
    bool shotSaved = false;
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
};
