// CWndSDL: the window on SDL2 with an OpenGL compatibility context.
//
// A borderless, always-on-top window: fullscreen at the desktop resolution, or windowed and moved by
// dragging its top 16 pixels. Each window cycle owns one SDL window and one GL context; a fullscreen
// toggle ends the cycle and Run starts the next in the other mode.
#pragma once

#include "app/Wnd.h"

#include <SDL2/SDL.h>

class CWndSDL : public CWnd {
  public:
    CWndSDL();
    ~CWndSDL() override;

    bool Run() override;
    void Quit() override;
    void SetTitle() override;
    void ToggleFullscreen() override;
    void ApplyPlacement() override;
    void SwapBuffers() override;
    void SwapBuffersNow() override;
    void CaptureMouse() override;
    void ReleaseMouse() override;
    void SetCursorShape(int shape) override;
    void ShowCursor(bool on) override;
    void BringToTop() override;
    void GetCursorPos(int& x, int& y) override;
    void SetCursorPos(int x, int y) override;
    bool IsForeground() override;

    bool running = false;
    bool active = false; // not minimised
    bool cursorShown = true;
    bool toggleRequested = false;

  private:
    bool CreateCycleWindow();
    bool BeginContext();
    void EndContext();
    void UpdateChrome();
    void Dispatch(const SDL_Event& e);
    void UpdateModifiers();
    void PostQuit();
    void ApplyCursor();

    bool videoReady = false;
    bool quitPosted = false; // the quit message: ends the current window cycle
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    SDL_Cursor* cursors[13] = {};
    SDL_Cursor* blankCursor = nullptr;
    double swapPeriod = 1.0 / 60.0; // display refresh period
    Uint64 lastSwap = 0;
};
