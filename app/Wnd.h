// CWnd: the one top-level window as the game sees it.
//
// The window owns the GL context, turns platform input into calls on its handler, runs the message
// loop that drives the frames, and switches between fullscreen and windowed mode by ending one window
// cycle and starting the next. The game never talks to the platform's window system directly.
// All state is written by the window and read by the handler; the creator sets the placement and
// mode fields before Run.
#pragma once

#include <string>

// Key codes reported by the window (translated from platform keys, see KeyTable.h).
enum : int {
    KEY_BACKSPACE = 0,
    KEY_TAB = 1,
    KEY_CLEAR = 2,
    KEY_RETURN = 3,
    KEY_PAUSE = 4,
    KEY_SCROLL = 5,
    KEY_ESCAPE = 6,
    KEY_DELETE = 7,
    KEY_HOME = 8,
    KEY_LEFT = 9,
    KEY_UP = 10,
    KEY_RIGHT = 11,
    KEY_DOWN = 12,
    KEY_PAGEUP = 13,
    KEY_PAGEDOWN = 14,
    KEY_END = 15,
    KEY_SELECT = 16,
    KEY_PRINT = 17,
    KEY_EXECUTE = 18,
    KEY_INSERT = 19,
    KEY_CANCEL = 20,
    KEY_HELP = 21,
    KEY_NUMLOCK = 22,
    KEY_NUMPAD0 = 23, // .. 32
    KEY_F1 = 33,      // .. F24 = 56
    KEY_SHIFT = 57,
    KEY_CONTROL = 58,
    KEY_CAPSLOCK = 59,
    KEY_ALT = 60,
    KEY_SPACE = 61,
    KEY_SLASH = 62,
    KEY_0 = 63, // .. 9 = 72
    KEY_A = 73, // .. Z = 98
    KEY_COUNT = 99
};

// The key code of a letter 'A' .. 'Z'.
constexpr int KeyLetter(char c) {
    return KEY_A + (c - 'A');
}

class CWnd {
  public:
    // Receives every event of the window; the stage is the one handler.
    class CHandler {
      public:
        virtual ~CHandler() = default;
        // Right after a context is made current; false ends Run with false.
        virtual bool OnInitGL() = 0;
        // Once per window cycle after OnInitGL and OnResize: create GL objects.
        virtual void OnCreateResources() = 0;
        // Once per window cycle before the context goes: delete GL objects.
        virtual void OnReleaseResources() = 0;
        // Once per idle loop iteration while active; false quits.
        virtual bool OnFrame() = 0;
        virtual void OnKeyUp(int key) = 0;
        virtual void OnKeyDown(int key) = 0; // repeats included
        virtual void OnChar(int character) = 0;
        // Button 0 left, 1 middle, 2 right, 3 wheel; state 0 up, 1 down, 2 double click, or the
        // signed notch count for the wheel.
        virtual void OnMouseButton(int button, int state) = 0;
        virtual void OnResize() = 0;
        virtual void OnUnused() {} // never called by the window
        // Windowed mode: true when the pointer moved from the move strip into the view, false
        // when it moved back or left the window.
        virtual void OnPointerInView(bool inView) = 0;
    };

    virtual ~CWnd() = default;
    virtual bool Run() = 0;
    virtual void Quit() = 0;
    virtual void SetTitle() = 0;
    virtual void ToggleFullscreen() = 0;
    virtual void ApplyPlacement() = 0;
    virtual void SwapBuffers() = 0;
    // Shows the back buffer at once, without keeping to the display's rate (the loading screen).
    virtual void SwapBuffersNow() { SwapBuffers(); }
    virtual void CaptureMouse() = 0;
    virtual void ReleaseMouse() = 0;
    virtual void SetCursorShape(int shape) = 0;
    virtual void ShowCursor(bool on) = 0;
    virtual void BringToTop() = 0;
    virtual void GetCursorPos(int& x, int& y) = 0; // screen pixels
    virtual void SetCursorPos(int x, int y) = 0;   // screen pixels
    virtual bool IsForeground() = 0;

    CHandler* handler = nullptr;
    std::string title;
    int width = 500, height = 500;         // client size in windowed mode
    int screenWidth = 0, screenHeight = 0; // display size: the client size in fullscreen
    int colorBits = 32;
    int depthBits = 24;
    bool fullscreen = false;
    int x = 100, y = 100;           // windowed client position, screen pixels
    int pointerX = 0, pointerY = 0; // client pixels; (-1, -1) after the pointer left
    unsigned char keys[256] = {};
    int leftButton = 0, middleButton = 0, rightButton = 0; // 0 up, 1 down, 2 double-clicked
    int wheel = 0;
    int cursorShape = 0;
    bool moveStrip = false; // the pointer is over the top 16 pixels (windowed)
    bool edgeLeft = false, edgeRight = false, edgeTop = false, edgeBottom = false;
    bool captured = false;
    bool moving = false;
    int grabX = 0, grabY = 0;
    int desktopWidth = 0, desktopHeight = 0;
    bool glReady = false;

    // The width and height the scene is shown in: the screen in fullscreen, the client otherwise.
    int DrawWidth() const { return fullscreen ? screenWidth : width; }
    int DrawHeight() const { return fullscreen ? screenHeight : height; }
};
