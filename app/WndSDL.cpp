/*
 * Puts the game's window on SDL2 with a GL context. Run loops over window cycles, and each cycle
 * creates a borderless window and context and wraps the handler's resource hooks around an inner
 * loop. That loop drains SDL events through Dispatch; when nothing is pending and the window isn't
 * minimised, it renders one frame and swaps. Quit and ToggleFullscreen only set flags that the
 * inner loop checks before its next poll; a toggle then flips the mode and Run opens the next
 * cycle. Dispatch writes pointer, key and button state into the CWnd fields, and UpdateChrome
 * reads them each windowed frame to pick the cursor and drag the window by its top strip.
 */
#include "app/WndSDL.h"

#include "app/KeyTable.h"
#include "app/Platform.h"

#include <cmath>
#include <cstring>

namespace {

// Cursor shape number -> SDL system cursor.
constexpr SDL_SystemCursor kCursorShapes[13] = {
    SDL_SYSTEM_CURSOR_ARROW,    SDL_SYSTEM_CURSOR_CROSSHAIR, SDL_SYSTEM_CURSOR_SIZEWE,
    SDL_SYSTEM_CURSOR_SIZENS,   SDL_SYSTEM_CURSOR_SIZEWE,    SDL_SYSTEM_CURSOR_SIZEWE,
    SDL_SYSTEM_CURSOR_SIZENS,   SDL_SYSTEM_CURSOR_SIZENS,    SDL_SYSTEM_CURSOR_SIZENESW,
    SDL_SYSTEM_CURSOR_SIZENWSE, SDL_SYSTEM_CURSOR_SIZENWSE,  SDL_SYSTEM_CURSOR_SIZENESW,
    SDL_SYSTEM_CURSOR_SIZEALL,
};

constexpr int kEdge = 16; // width of the move strip and the edge zones, pixels

// Decodes one UTF-8 sequence; returns the number of bytes used (at least 1).
int DecodeUtf8(const char* s, int& codepoint) {
    const auto c = static_cast<unsigned char>(s[0]);
    // Length from the lead byte: 0xxxxxxx is one byte, 110xxxxx two, 1110xxxx three and 11110xxx
    // four. Any other lead byte, such as a stray continuation byte, is taken as a single byte.
    int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
    // 0x7f >> len keeps the payload bits of the lead byte. For len 2 the mask is 0x1f, so 0xC3
    // gives 3.
    codepoint = len == 1 ? c : c & (0x7f >> len);
    for (int i = 1; i < len; ++i) {
        const auto d = static_cast<unsigned char>(s[i]);
        // A byte that isn't 10xxxxxx ends the sequence early, and that includes the terminating
        // zero. The lead byte is then reported on its own and decoding resumes at the next byte,
        // so a truncated sequence stops at the string's end.
        if ((d & 0xc0) != 0x80) {
            codepoint = c;
            return 1;
        }
        // Each continuation byte adds six bits. 0xC3 0xA9 gives (3 << 6) | 0x29 = 0xE9.
        codepoint = (codepoint << 6) | (d & 0x3f);
    }
    return len;
}

} // namespace

CWndSDL::CWndSDL() {
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "0");
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    // Everything else needs the video subsystem. If SDL_Init fails, the destructor skips its
    // cleanup and Run returns false at once.
    videoReady = SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0;
    if (!videoReady) return;
    SDL_DisplayMode mode;
    if (SDL_GetDesktopDisplayMode(0, &mode) == 0) {
        screenWidth = desktopWidth = mode.w;
        screenHeight = desktopHeight = mode.h;
        // This period paces SwapBuffers. A display that reports no refresh rate keeps the 60 Hz
        // default.
        if (mode.refresh_rate > 0) swapPeriod = 1.0 / mode.refresh_rate;
    }
    for (int i = 0; i < 13; ++i) cursors[i] = SDL_CreateSystemCursor(kCursorShapes[i]);
    const Uint8 nothing[8] = {};
    // An 8×8 cursor with no bits set in its data or mask. ApplyCursor uses it for shape numbers
    // outside 0..12.
    blankCursor = SDL_CreateCursor(nothing, nothing, 8, 8, 0, 0);
}

CWndSDL::~CWndSDL() {
    if (!videoReady) return;
    for (SDL_Cursor* c : cursors)
        if (c) SDL_FreeCursor(c);
    if (blankCursor) SDL_FreeCursor(blankCursor);
    SDL_Quit();
}

bool CWndSDL::Run() {
    // Checking here means handler is never null inside the loops below.
    if (!handler || !videoReady) return false;
    running = true;
    while (running) {
        // CreateCycleWindow cleans up its own partial window on failure. A failing BeginContext
        // (OnInitGL returning false) leaves a live window and context, which EndContext destroys.
        if (!CreateCycleWindow()) return false;
        if (!BeginContext()) {
            EndContext();
            return false;
        }
        // Set before the first pass so a frame is drawn without waiting for a SHOWN event.
        active = true;
        handler->OnCreateResources();

        for (;;) {
            if (quitPosted) { // a quit ends the loop right after the dispatch that asked for it
                quitPosted = false;
                break;
            }
            SDL_Event e;
            // One event is handled per pass and then the loop continues, so every pending event is
            // dispatched before the next frame is drawn.
            if (SDL_PollEvent(&e)) {
                if (e.type == SDL_QUIT) { // the platform asks the program to end (a signal, say)
                    running = false;
                    break;
                }
                Dispatch(e);
                continue;
            }
            if (active) {
                // A quit from OnFrame only sets quitPosted. The swap below still runs, and the
                // loop breaks on the next pass.
                if (!handler->OnFrame()) Quit();
                if (!fullscreen) UpdateChrome();
                SwapBuffers();
            } else {
                // While minimised, this blocks until some event arrives instead of spinning.
                // Passing nullptr leaves that event queued for the next poll.
                SDL_WaitEvent(nullptr);
            }
        }

        // Resources are released while the context is still current, and only then do the window
        // and context go.
        handler->OnReleaseResources();
        EndContext();
        // Only a toggle keeps running true, so only then does the outer loop open a new window,
        // now in the other mode.
        if (toggleRequested) {
            toggleRequested = false;
            fullscreen = !fullscreen;
        }
    }
    return true;
}

bool CWndSDL::CreateCycleWindow() {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, depthBits);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);

    const Uint32 flags =
        SDL_WINDOW_OPENGL | SDL_WINDOW_BORDERLESS | SDL_WINDOW_ALWAYS_ON_TOP | SDL_WINDOW_HIDDEN;
    if (fullscreen) {
        window = SDL_CreateWindow(title.c_str(), 0, 0, screenWidth, screenHeight,
                                  flags | SDL_WINDOW_FULLSCREEN_DESKTOP);
        // If the fullscreen window fails, the mode falls back to windowed and the placement below
        // applies.
        if (!window) fullscreen = false; // fall back to the window
    }
    if (!window) {
        // Clamps the window onto the desktop. With a desktop width of 1920, a width of 500 and x =
        // 1600, x becomes 1420. The vertical check keeps 30 extra pixels and recentres: desktop
        // height 1080, height 500 and y = 700 give y = (1080 − 500 − 30) / 2 = 275.
        if (x + width > desktopWidth) x = desktopWidth - width;
        if (x < 0) x = 0;
        if (y + height + 30 > desktopHeight) y = (desktopHeight - height - 30) / 2;
        if (y < 0) y = 0;
        window = SDL_CreateWindow(title.c_str(), x, y, width, height, flags);
        if (!window) return false;
    }
    context = SDL_GL_CreateContext(window);
    // The window is destroyed here, so a failed context lets Run return without calling
    // EndContext.
    if (!context) {
        SDL_DestroyWindow(window);
        window = nullptr;
        return false;
    }
    SDL_GL_MakeCurrent(window, context);
    SDL_ShowWindow(window);
    SDL_RaiseWindow(window);
    SDL_SetWindowInputFocus(window);
    return true;
}

bool CWndSDL::BeginContext() {
    // Input state is cleared so keys or buttons that were held when the last window closed don't
    // stay down in the new one.
    std::memset(keys, 0, sizeof keys);
    leftButton = middleButton = rightButton = 0;
    wheel = 0;
    edgeLeft = edgeRight = edgeTop = edgeBottom = false;
    moveStrip = moving = false;
    grabX = grabY = 0;
    // cursorShown is forced true first so that ShowCursor(false) isn't skipped by its early return
    // and really hides the pointer.
    cursorShown = true;
    ShowCursor(false);
    SDL_GL_SetSwapInterval(1);
    lastSwap = SDL_GetPerformanceCounter();
    // glReady lets Dispatch pass SIZE_CHANGED on to OnResize only while a context exists.
    glReady = true;
    // The handler sees the calls in the order OnInitGL, then OnResize, then OnCreateResources in
    // Run.
    if (!handler->OnInitGL()) return false;
    handler->OnResize();
    return true;
}

void CWndSDL::EndContext() {
    if (context) {
        // The context is unbound before it is deleted, and it is deleted before its window is
        // destroyed.
        SDL_GL_MakeCurrent(window, nullptr);
        SDL_GL_DeleteContext(context);
        context = nullptr;
    }
    if (window) {
        SDL_DestroyWindow(window);
        window = nullptr;
    }
    // Fullscreen keeps the pointer hidden for the whole cycle, because UpdateChrome only runs
    // windowed. It is shown again here.
    if (fullscreen) ShowCursor(true);
    if (captured) ReleaseMouse();
    glReady = false;
}

void CWndSDL::Quit() {
    // Does nothing without a window or once running is false, so repeated calls post only one
    // quit.
    if (window && running) {
        running = false;
        PostQuit();
    }
}

void CWndSDL::PostQuit() {
    quitPosted = true;
}

void CWndSDL::SetTitle() {
    if (window) SDL_SetWindowTitle(window, title.c_str());
}

void CWndSDL::ToggleFullscreen() {
    if (toggleRequested) return; // one toggle per window cycle
    toggleRequested = true;
    // Ends the cycle like a quit but leaves running true, so Run tears down and then reopens in
    // the other mode.
    PostQuit();
}

void CWndSDL::ApplyPlacement() {
    // Clamping happens before the window check, so x and y are kept on the desktop even when no
    // window exists. There is no 30-pixel margin here, unlike CreateCycleWindow.
    if (x < 0) x = 0;
    if (y < 0) y = 0;
    if (x + width > desktopWidth) x = desktopWidth - width;
    if (y + height > desktopHeight) y = desktopHeight - height;
    if (!window) return;
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    // The window is resized only when its size differs, because during a drag this runs every
    // frame just to move it.
    if (w != width || h != height) SDL_SetWindowSize(window, width, height);
    SDL_SetWindowPosition(window, x, y);
}

void CWndSDL::SwapBuffers() {
    if (!window) return;
    // Keep to the display's rate even where the driver ignores the swap interval (a virtual
    // display, say): without it an idle menu would redraw as fast as the processor allows.
    const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
    const double since = static_cast<double>(SDL_GetPerformanceCounter() - lastSwap) / freq;
    // Sleeps until 90% of a refresh period has passed since the last swap. At 60 Hz that is 0.9 ×
    // 16.7 ms, about 15 ms, so if 5 ms have gone by it sleeps 10 ms. Waits of 1 ms or less are
    // skipped.
    const double wait = 0.9 * swapPeriod - since;
    if (wait > 0.001) SleepMs(static_cast<int>(wait * 1000.0));
    SDL_GL_SwapWindow(window);
    lastSwap = SDL_GetPerformanceCounter();
}

void CWndSDL::SwapBuffersNow() {
    if (!window) return;
    // The swap interval is 0 for this one swap and set back to 1 afterwards. lastSwap is reset so
    // that the next SwapBuffers paces from this swap.
    SDL_GL_SetSwapInterval(0);
    SDL_GL_SwapWindow(window);
    SDL_GL_SetSwapInterval(1);
    lastSwap = SDL_GetPerformanceCounter();
}

void CWndSDL::CaptureMouse() {
    SDL_CaptureMouse(SDL_TRUE);
    captured = true;
}

void CWndSDL::ReleaseMouse() {
    captured = false;
    SDL_CaptureMouse(SDL_FALSE);
}

void CWndSDL::SetCursorShape(int shape) {
    // Returns early when the shape is unchanged, so UpdateChrome can call this every frame without
    // calling SDL_SetCursor each time.
    if (shape == cursorShape) return;
    cursorShape = shape;
    ApplyCursor();
}

void CWndSDL::ApplyCursor() {
    SDL_Cursor* c = cursorShape >= 0 && cursorShape < 13 ? cursors[cursorShape] : blankCursor;
    // A system cursor that failed to be created is null, and then the current cursor stays.
    if (c) SDL_SetCursor(c);
}

void CWndSDL::ShowCursor(bool on) {
    if (on == cursorShown) return;
    SDL_ShowCursor(on ? SDL_ENABLE : SDL_DISABLE);
    cursorShown = on;
}

void CWndSDL::BringToTop() {
    if (window) SDL_RaiseWindow(window);
}

void CWndSDL::GetCursorPos(int& px, int& py) {
    SDL_GetGlobalMouseState(&px, &py);
}

void CWndSDL::SetCursorPos(int px, int py) {
    SDL_WarpMouseGlobal(px, py);
}

bool CWndSDL::IsForeground() {
    return window && (SDL_GetWindowFlags(window) & SDL_WINDOW_INPUT_FOCUS) != 0;
}

void CWndSDL::UpdateChrome() {
    int gx = 0, gy = 0;
    GetCursorPos(gx, gy);
    // While dragging, the window follows the global pointer at the offset taken on button-down.
    // With a grab of (40, 8) and the pointer at (640, 300), the window goes to (600, 292).
    if (moving) {
        x = gx - grabX;
        y = gy - grabY;
        ApplyPlacement();
        return;
    }
    // The pointer has left (LEAVE set −1) and there is no drag capture. The arrow is shown and the
    // handler is told, on every frame while the pointer stays out.
    if (!captured && (pointerX < 0 || pointerY < 0)) {
        SetCursorShape(0);
        ShowCursor(true);
        handler->OnPointerInView(false);
        return;
    }
    // Edge flags use client pixels and the 16-pixel band. With a width of 500, edgeRight is true
    // from x = 484.
    edgeLeft = pointerX < kEdge;
    edgeRight = pointerX >= width - kEdge;
    edgeTop = pointerY < kEdge;
    edgeBottom = pointerY >= height - kEdge;
    // The move strip is the top band without its corners.
    moveStrip = edgeTop && !edgeLeft && !edgeRight;
    if (!moveStrip) {
        // Shape 1 means the pointer is already in the view, so hiding the cursor and calling
        // OnPointerInView(true) happen once per entry.
        if (cursorShape == 1) return;
        SetCursorShape(1);
        ShowCursor(false);
        handler->OnPointerInView(true);
    } else {
        const int before = cursorShape;
        if (cursorShape != 12) SetCursorShape(12);
        // Only a move from the view (shape 1) into the strip shows the cursor and tells the
        // handler. Arriving from outside, the branch above has already done both.
        if (before == 1) {
            ShowCursor(true);
            handler->OnPointerInView(false);
        }
    }
}

void CWndSDL::UpdateModifiers() {
    const SDL_Keymod mod = SDL_GetModState();
    // These are refreshed on pointer, button and wheel events, so keys[] holds the current
    // modifiers when the handler reads them in those callbacks.
    keys[KEY_SHIFT] = (mod & KMOD_SHIFT) ? 1 : 0;
    keys[KEY_CONTROL] = (mod & KMOD_CTRL) ? 1 : 0;
}

void CWndSDL::Dispatch(const SDL_Event& e) {
    const Uint32 id = window ? SDL_GetWindowID(window) : 0;
    switch (e.type) {
    case SDL_WINDOWEVENT:
        if (e.window.windowID != id) return; // left over from an earlier window cycle
        switch (e.window.event) {
        case SDL_WINDOWEVENT_MOVED:
            if (!fullscreen) {
                // The windowed position follows the window, so the next windowed cycle opens where
                // the window was left.
                x = e.window.data1;
                y = e.window.data2;
            }
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            active = true;
            if (!fullscreen) {
                width = e.window.data1;
                height = e.window.data2;
            }
            if (glReady) handler->OnResize();
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_SHOWN:
            active = true;
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
            active = false;
            break;
        case SDL_WINDOWEVENT_CLOSE:
            // Unlike a toggle, this also clears running, so the whole of Run ends.
            running = false;
            PostQuit();
            break;
        case SDL_WINDOWEVENT_LEAVE:
            // During a drag capture the last position is kept, so UpdateChrome doesn't treat the
            // pointer as gone.
            if (!captured) pointerX = pointerY = -1;
            break;
        default:
            break;
        }
        break;
    case SDL_KEYDOWN: {
        const int code = TranslateKey(e.key.keysym.sym);
        if (code >= 0) {
            // OnKeyDown runs before keys[] is set, so the handler still sees the old state: a
            // repeat finds the key already at 1.
            handler->OnKeyDown(code);
            keys[code] = 1;
        }
        if (const int c = ControlCharOf(e.key.keysym.sym)) handler->OnChar(c);
        break;
    }
    case SDL_KEYUP: {
        const int code = TranslateKey(e.key.keysym.sym);
        if (code >= 0) {
            keys[code] = 0;
            handler->OnKeyUp(code);
        }
        break;
    }
    case SDL_TEXTINPUT:
        // One text event may hold several characters, and each UTF-8 sequence is sent on its own.
        // "é!" gives OnChar(0xE9) and then OnChar(0x21).
        for (const char* s = e.text.text; *s;) {
            int cp = 0;
            s += DecodeUtf8(s, cp);
            handler->OnChar(cp);
        }
        break;
    case SDL_MOUSEMOTION:
        pointerX = e.motion.x;
        pointerY = e.motion.y;
        UpdateModifiers();
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        const bool down = e.type == SDL_MOUSEBUTTONDOWN;
        // A second or later click in a row gives 2, a first press 1 and a release 0.
        const int state = down ? (e.button.clicks >= 2 ? 2 : 1) : 0;
        if (e.button.button == SDL_BUTTON_LEFT) {
            // A single left press in the strip starts a drag instead of reaching the handler.
            // grabX and grabY keep the offset from the window corner to the pointer.
            if (down && state == 1 && moveStrip && !fullscreen) {
                int gx = 0, gy = 0;
                GetCursorPos(gx, gy);
                grabX = gx - x;
                grabY = gy - y;
                moving = true;
                CaptureMouse();
                break;
            }
            // The release that ends a drag is not passed on either.
            if (!down && moving) {
                ReleaseMouse();
                moving = false;
                break;
            }
            UpdateModifiers();
            leftButton = state;
            handler->OnMouseButton(0, state);
        } else if (e.button.button == SDL_BUTTON_MIDDLE) {
            UpdateModifiers();
            middleButton = state;
            handler->OnMouseButton(1, state);
        } else if (e.button.button == SDL_BUTTON_RIGHT) {
            UpdateModifiers();
            rightButton = state;
            handler->OnMouseButton(2, state);
        }
        break;
    }
    case SDL_MOUSEWHEEL: {
        // preciseY gives fractional notches. Flipped (natural) scrolling is negated so the sign
        // matches a normal wheel.
        float notches = e.wheel.preciseY;
        if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
        if (notches == 0 && e.wheel.x != 0) break; // a sideways tilt only
        UpdateModifiers();
        wheel = static_cast<int>(std::trunc(notches)); // half a notch reports 0
        handler->OnMouseButton(3, wheel);
        break;
    }
    default:
        break;
    }
}
