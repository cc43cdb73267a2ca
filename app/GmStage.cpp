/*
 * Runs the game from the window's callbacks. The first OnFrame does the whole start-up behind a
 * loading screen. Each later frame draws the scene into the lower-left 256 x 128 pixels, copies
 * them into a texture, draws that texture enlarged onto the window, and then runs the fixed 60 Hz
 * ticks. Keys, characters and buttons go to the menu or the world by mode; while paused, most
 * input only resumes. Menu and world come from optional factories and every use checks for null.
 * GL objects are made in OnCreateResources and dropped in OnReleaseResources.
 */
#include "app/GmStage.h"

#include "app/Platform.h"
#include "audio/Audio.h"
#include "gfx/Clock.h"
#include "gfx/Overlay.h"
#include "gfx/TextRenderer.h"
#include "gfx/Texture.h"
#include "res/FileBlockOgg.h"
#include "res/FileWav.h"
#include "res/ResourceSet.h"
#include "synth/Precalc.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <chrono>
#include <cstring>

namespace {

// Player input codes the stage sends.
enum {
    INPUT_ANY = 0,
    INPUT_LEFT = 4,
    INPUT_RIGHT = 5,
    INPUT_BACK = 6,
    INPUT_FORWARD = 7,
    INPUT_TURN = 8,
    INPUT_PITCH = 9,
    INPUT_JUMP = 12,
    INPUT_NEXT = 14,
    INPUT_PREV = 15,
    INPUT_FIRE = 16
};

// The player input a held key stands for, or -1.
int MovementInputOf(int key) {
    // Arrows and WASD give the same four inputs, so OnKeyDown and OnKeyUp press and release a
    // direction the same way from either key.
    switch (key) {
    case KEY_LEFT:
    case KeyLetter('A'):
        return INPUT_LEFT;
    case KEY_RIGHT:
    case KeyLetter('D'):
        return INPUT_RIGHT;
    case KEY_DOWN:
    case KeyLetter('S'):
        return INPUT_BACK;
    case KEY_UP:
    case KeyLetter('W'):
        return INPUT_FORWARD;
    default:
        return -1;
    }
}

// One title-menu entry. status is the loading-screen line shown just before the entry is added,
// and the other fields go straight to AddEntry.
struct MenuEntryRow {
    const char* status;
    const char* name;
    bool selectable;
    int action;
    float x, y, z;
    const char* mesh;
};

// The action numbers match OnMenuAction: 1 starts play, 3 quits. The title entry cannot be
// selected.
constexpr MenuEntryRow kMenuEntries[] = {
    {"menu entry: title", "title", false, 0, 0.1f, 0.3f, -3.1f, "title_quarnivelte_00a_quarnivelte_00b.obj"},
    {"menu entry: play", "play", true, 1, 0.1f, -0.85f, -3.1f, "title_quarnivelte_00a_play_00a.obj"},
    {"menu entry: quit", "quit", true, 3, 0.1f, -1.7f, -3.1f, "title_quarnivelte_00a_quit_00a.obj"},
};

// The plane all the entries lie on. TickWork intersects the pointer ray with it to find what the
// pointer is over.
constexpr float kMenuPlaneZ = -3.1f;

} // namespace

CGmStage::CGmStage(CWnd* w, CParts p) : window(w), parts(std::move(p)) {
    // Only the menu is made here; the world is made in LoadStartup after the menu is initialised.
    if (parts.makeMenu) menu = parts.makeMenu();
}

CGmStage::~CGmStage() {
    // The world goes first, then the menu is reset before it is destroyed.
    world.reset();
    if (menu) menu->Reset();
    menu.reset();
    // The audio device closes with the CGm base.
}

// Fixed-function state for all drawing: flat shading, lighting with a grey ambient, depth test
// with LEQUAL, and alpha blending. Culling is set up but left off.
bool CGmStage::OnInitGL() {
    glShadeModel(GL_FLAT);
    glFrontFace(GL_CCW);
    glCullFace(GL_BACK);
    glDisable(GL_CULL_FACE);
    glEnable(GL_LIGHTING);
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
    glClearDepth(1.0);
    glDepthFunc(GL_LEQUAL);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
    glHint(GL_LINE_SMOOTH_HINT, GL_NICEST);
    glHint(GL_POINT_SMOOTH_HINT, GL_NICEST);
    glHint(GL_FOG_HINT, GL_NICEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_COLOR_MATERIAL);
    glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, GL_TRUE);
    glLineWidth(0.5f);
    glPointSize(4.0f);
    const GLfloat ambient[4] = {0.5f, 0.5f, 0.5f, 1.0f};
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
    // The clear colour and aspect are set only on the first call; later calls redo the GL state
    // but leave these alone.
    if (firstGLInit) {
        firstGLInit = false;
        glClearColor(0, 0, 0, 1);
        UpdateAspect();
    }
    return true;
}

void CGmStage::OnCreateResources() {
    // The texture name is made once and kept across releases unless OnReleaseResources deleted it.
    if (sceneTexture == 0) glGenTextures(1, &sceneTexture);
    glBindTexture(GL_TEXTURE_2D, sceneTexture);
    // Reserves storage with no pixels; Composite redefines the image each frame by copying 256 x
    // 128 from the frame buffer.
    glTexImage2D(GL_TEXTURE_2D, 0, 3, 256, 256, 0, GL_RGB, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    // Clears the look history so pointer movements gathered before the reset do not enter the
    // average.
    look.Reset();
    if (gText.fontTexture) gText.fontTexture->Upload();
    if (menu) menu->GlCreate();
    if (world) world->GlCreate();
}

void CGmStage::OnReleaseResources() {
    // Zeroing the name makes the next OnCreateResources generate a new texture instead of binding
    // a deleted one.
    if (sceneTexture != 0) glDeleteTextures(1, &sceneTexture);
    sceneTexture = 0;
    if (world) world->GlRelease();
    if (menu) menu->GlRelease();
    if (gText.fontTexture) gText.fontTexture->ReleaseGL();
}

void CGmStage::UpdateAspect() {
    const double w = window->DrawWidth();
    double h = window->DrawHeight();
    if (h == 0) h = 0.0001;
    aspect = w / h;
    // Drops the look anchor so the next MouseLook takes a new one.
    lookAnchored = false;
}

void CGmStage::OnResize() {
    const int w = window->DrawWidth();
    int h = window->DrawHeight();
    if (h == 0) h = 1;
    UpdateAspect();
    glViewport(0, 0, w, h);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // This projection follows the window's shape, but RenderScene loads its own 2:1 projection at
    // the start of each frame.
    gluPerspective(fieldOfView, aspect, nearClip, farClip);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

// One frame: start-up on the first, then measure, draw the scene, count, composite and tick.
bool CGmStage::OnFrame() {
    // 1. Losing the foreground pauses play.
    if (running && !window->IsForeground() && mode == MODE_PLAY) Pause();
    // 2. The first frame loads everything behind the loading screen.
    if (firstFrame) {
        // Cleared first, so a failed or aborted start-up is not retried. The false return ends the
        // frame loop.
        firstFrame = false;
        if (!RunStartup()) return false;
        SleepMs(300);
        // Reset after the pause, so neither the loading time nor the 300 ms sleep counts as frame
        // time.
        ResetClock();
    }
    // 3. Frame time; a reset clock reads earlier than the last reading and counts as 0.
    const double now = ElapsedSeconds();
    double dt = now - lastReading;
    if (dt < 0) dt = 0;
    lastReading = now;
    // 4. The scene at 256 x 128.
    RenderScene();
    // 5. Count the frame, or show the pause.
    if (running) {
        // Only frames drawn while running are counted.
        CountFrame(dt);
    } else {
        gText.BeginText();
        gText.DrawBanner("PAUSE", 0.5f, 0.5f, 0.5f);
        gText.EndText();
        // The first paused frame skips the sleep so PAUSE appears at once; later paused frames
        // sleep 200 ms each and slow the loop down.
        if (justPaused)
            justPaused = false;
        else
            SleepMs(200);
    }
    // 6. Enlarge the scene onto the window.
    Composite();
    // 7. Logic ticks.
    StepFixed();
    // 8. Done.
    glFlush();
    glFinish();
    return true;
}

void CGmStage::RenderScene() {
    // Everything is drawn into the lower-left 256 x 128 pixels of the back buffer; Composite later
    // copies that region.
    glViewport(0, 0, kSceneWidth, kSceneHeight);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(fieldOfView, 2.0, nearClip, farClip); // always 2:1, whatever the window's shape
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    if (mode == MODE_MENU) {
        glClearColor(gColorBackground.x, gColorBackground.y, gColorBackground.z, gColorBackground.w);
        // Must follow the projection and the identity modelview above, because UpdatePointerRay
        // reads the current GL matrices and viewport.
        UpdatePointerRay();
        if (!menu) {
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            return;
        }
        bool showPointer = false, recentre = false;
        menu->UpdateDraw(showPointer, recentre);
        if (recentre) CenterCursor();
        // The menu decides whether the marker shows; it is also hidden while the window's
        // moveStrip is set.
        if (showPointer && !window->moveStrip) DrawPointerMarker();
    } else if (world) {
        world->UpdateDraw();
    } else {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
}

// Two diamonds at the pointer's hit on the menu plane: black, then a smaller white one.
void CGmStage::DrawPointerMarker() {
    // Saving the enable and current-colour state lets the marker turn off texturing, depth and
    // lighting without changing the scene that follows.
    glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    const CVector4& p = pointerRay.hit;
    // Left, bottom, right and top points at distance r, in the plane of the hit.
    auto diamond = [&](float r) {
        glVertex3f(p.x - r, p.y, p.z);
        glVertex3f(p.x, p.y - r, p.z);
        glVertex3f(p.x + r, p.y, p.z);
        glVertex3f(p.x, p.y + r, p.z);
    };
    glBegin(GL_QUADS);
    glColor4f(0, 0, 0, 1);
    // With depth test off, the smaller white diamond drawn second lies on top and leaves a black
    // rim 0.05 wide.
    diamond(0.2f);
    glColor4f(1, 1, 1, 1);
    diamond(0.15f);
    glEnd();
    glPopAttrib();
}

void CGmStage::Composite() {
    glBindTexture(GL_TEXTURE_2D, sceneTexture);
    // Copies the scene before the window-sized drawing below overwrites that corner of the frame
    // buffer.
    glCopyTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 0, 0, kSceneWidth, kSceneHeight, 0);

    const int W = window->DrawWidth(), H = window->DrawHeight();
    // For 1920 x 1080: g = min(7, 8) = 7, ox = (1920 - 1792) / 2 = 64 and oy = (1080 - 896) / 2 =
    // 92.
    const CompositeGeometry c = ComputeComposite(W, H);
    glViewport(0, 0, W, H);
    glEnable(GL_COLOR_MATERIAL);
    glColor4f(1, 1, 1, 1);
    BeginOverlay(0, W, 0, H);
    glEnable(GL_TEXTURE_2D);
    glDisable(GL_FOG);
    glDisable(GL_BLEND); // both layers are opaque: no need to read the frame buffer back
    glDepthMask(GL_FALSE);

    // The background tile repeats at the scene's own enlargement; a scene that fills the window
    // leaves no border to tile.
    const Texture* tile = world ? world->BackgroundTile() : nullptr;
    // A scene exactly as wide and as tall as the window leaves no border to fill.
    if (c.ox <= 0 && c.oy <= 0) {
        // nothing around the scene
    } else if (tile && tile->id != 0 && tile->width > 0 && tile->height > 0) {
        glBindTexture(GL_TEXTURE_2D, tile->id);
        // W / (g * tileWidth) repeats across the window, so each tile texel covers g pixels like a
        // scene pixel. For example, a 32-pixel tile at g = 7 on 1920 gives about 8.57 repeats.
        DrawQuad2DTex(0, 0, static_cast<float>(W), static_cast<float>(H), 0, 0,
                      static_cast<float>(W) / static_cast<float>(c.g * static_cast<int>(tile->width)),
                      static_cast<float>(H) / static_cast<float>(c.g * static_cast<int>(tile->height)));
    } else {
        // Without a usable tile, the border is cleared to the background colour.
        glClearColor(gColorBackground.x, gColorBackground.y, gColorBackground.z, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }

    glDepthMask(GL_TRUE);
    glBindTexture(GL_TEXTURE_2D, sceneTexture);
    // The quad spans 256g x 128g pixels, from (ox, oy) to (W - ox, H - oy).
    DrawQuad2D(static_cast<float>(c.ox), static_cast<float>(c.oy), static_cast<float>(W - c.ox),
               static_cast<float>(H - c.oy));
    EndOverlay();
    glBindTexture(GL_TEXTURE_2D, 0);
    // Drains every pending GL error flag so none of them is reported by a later check.
    while (glGetError() != GL_NO_ERROR) {
    }
}

void CGmStage::StepFixed() {
    // While paused no ticks run, and the accumulator keeps its remainder until play resumes.
    if (!running) return;
    // Ticks are paced by FrameTime, not by the dt that OnFrame measures.
    if (RunTicks(tickAccumulator, FrameTime, [this] {
            TickWork();
            CountTick();
        }))
        SleepMs(5);
}

// The work of one 1/60 s tick.
void CGmStage::TickWork() {
    // A pointer at column 0 or row 0 counts as out of view. Look needs the window in front and
    // Control released.
    const bool pointerInView = !window->moveStrip && window->pointerX > 0 && window->pointerY > 0;
    const bool lookEnabled = window->IsForeground() && !window->keys[KEY_CONTROL];
    if (mode == MODE_MENU) {
        if (!menu) return;
        // The menu pointer moves only in the active state 1 and only when the ray meets the menu
        // plane.
        if (pointerRay.IntersectPlane(CVector4(0, 0, kMenuPlaneZ), CVector4(0, 0, 1)) && menu->State() == 1)
            menu->SetPointer(pointerRay.hit.x, pointerRay.hit.y);
        // Menu Tick returns true when the closing animation ends, and the window quits then.
        if (menu->Tick()) window->Quit();
        return;
    }
    if (!world) return;
    if (!world->Tick()) {
        // With no lives left, the menu goes back to its intro state; otherwise it keeps its state.
        if (world->LivesLeft() <= 0 && menu) menu->SetState(0);
        // SetMode also stops the level's sounds because the mode is leaving play.
        SetMode(MODE_MENU);
    } else if (pointerInView) {
        MouseLook(lookEnabled);
    } else {
        // With the pointer out of view the anchor is dropped, so coming back in takes a new anchor
        // and does not jump.
        lookAnchored = false;
    }
}

void CGmStage::MouseLook(bool lookEnabled) {
    // The first tick after losing the anchor records the cursor position, so its first movement is
    // zero.
    if (!lookAnchored) {
        lookAnchored = true;
        window->GetCursorPos(anchorX, anchorY);
    }
    int px = 0, py = 0;
    window->GetCursorPos(px, py);
    // The movement since the anchor. The cursor is put back on the anchor below, so each push is
    // one tick's movement.
    look.Push(CVector4(static_cast<float>(px - anchorX), static_cast<float>(py - anchorY), 0, 1));
    // Movements are still recorded when look is off, but the cursor is not put back.
    if (!lookEnabled) return;
    const CVector4 average = look.Average();
    // The 12-tick average is clamped to ±50 and scaled by 0.2. A single 60-pixel move followed by
    // 11 still ticks averages 5 and turns by 1.0.
    const float ax = std::clamp(average.x, -50.0f, 50.0f);
    const float ay = std::clamp(average.y, -50.0f, 50.0f);
    const bool toPlayer = world->ShowsPlay() && world->HasPlayer();
    if (ax != 0 && toPlayer) world->PlayerInput(INPUT_TURN, true, ax * 0.2f);
    if (ay != 0 && toPlayer) world->PlayerInput(INPUT_PITCH, true, ay * 0.2f);
    window->SetCursorPos(anchorX, anchorY);
}

void CGmStage::UpdatePointerRay() {
    // The window pointer becomes a scene pixel, which is unprojected at depths 0 and 1 through the
    // scene's 2:1 projection and 256 x 128 viewport.
    const CompositeGeometry c = ComputeComposite(window->DrawWidth(), window->DrawHeight());
    int px = 0, py = 0;
    if (!ScenePixel(c, window->pointerX, window->pointerY, px, py)) {
        // Over the border: no scene pixel, so a ray that meets nothing.
        pointerRay.direction = CVector4(0, 0, 0, 1);
        return;
    }
    const double sx = px, sy = py;
    GLdouble modelview[16], projection[16];
    GLint viewport[4];
    glGetDoublev(GL_MODELVIEW_MATRIX, modelview);
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    glGetIntegerv(GL_VIEWPORT, viewport);
    GLdouble nx = 0, ny = 0, nz = 0, fx = 0, fy = 0, fz = 0;
    // GL viewport rows count from the bottom and pointer rows from the top, so scene row 0 is
    // unprojected at y = 128.
    gluUnProject(sx, kSceneHeight - sy, 0.0, modelview, projection, viewport, &nx, &ny, &nz);
    gluUnProject(sx, kSceneHeight - sy, 1.0, modelview, projection, viewport, &fx, &fy, &fz);
    Matrix4 inverse;
    glGetFloatv(GL_MODELVIEW_MATRIX, inverse.m);
    Invert(inverse);
    // The eye position in world space. With the identity modelview RenderScene just loaded, this
    // is the origin.
    pointerRay.origin = Transform(inverse, CVector4(0, 0, 0, 1));
    pointerRay.direction = Normalized(
        CVector4(static_cast<float>(fx - nx), static_cast<float>(fy - ny), static_cast<float>(fz - nz)));
}

void CGmStage::CenterCursor() {
    if (window->fullscreen) {
        const CompositeGeometry c = ComputeComposite(window->DrawWidth(), window->DrawHeight());
        // The centre of the enlarged scene; at 1920 x 1080 that is (64 + 896, 92 + 448) = (960,
        // 540).
        window->SetCursorPos(c.ox + c.g * kSceneWidth / 2, c.oy + c.g * kSceneHeight / 2);
    } else {
        window->SetCursorPos(window->x + window->width / 2, window->y + window->height / 2);
    }
}

void CGmStage::Pause() {
    // The listener is muted only when the player owns it, and Resume restores it under the same
    // test.
    if (world && world->PlayerOwnsListener()) SetListenerGain(0);
    justPaused = true;
    running = false;
}

void CGmStage::Resume() {
    if (world && world->PlayerOwnsListener()) SetListenerGain(1);
    running = true;
}

void CGmStage::OnKeyDown(int key) {
    // While paused, any key except Escape resumes and is consumed. Escape goes on to the play
    // branch below.
    if (!running && key != KEY_ESCAPE) {
        Resume();
        return;
    }
    if (mode == MODE_MENU) {
        // Escape skips the intro (0 to 1) or starts closing (1 to 2). During closing it does
        // nothing.
        if (key == KEY_ESCAPE && menu) {
            if (menu->State() == 1)
                menu->SetState(2); // closing animation, then quit
            else if (menu->State() == 0)
                menu->SetState(1); // skip the intro
        }
    } else if (mode == MODE_PLAY && world) {
        if (world->ShowsPlay()) {
            if (world->HasPlayer()) {
                const int input = MovementInputOf(key);
                if (input >= 0)
                    world->PlayerInput(input, true, 1.0f);
                else if (key == KEY_SPACE)
                    world->PlayerInput(INPUT_JUMP, true, 1.0f);
                else
                    world->PlayerInput(INPUT_ANY, true, 1.0f);
            }
        } else if (world->ShowsSplash() && !window->keys[key]) {
            world->ReleaseSplash(); // a fresh press: a key held down since before (its repeats) does not count
        }
    }
    if (mode != MODE_PLAY) return;
    // Alt+Enter in either order toggles full screen, in play mode only.
    if ((key == KEY_RETURN && window->keys[KEY_ALT]) || (key == KEY_ALT && window->keys[KEY_RETURN]))
        window->ToggleFullscreen();
    if (key == KEY_ESCAPE) {
        // Escape pauses a running game. Pressed while paused, it resumes and returns to the menu.
        if (running) {
            Pause();
        } else {
            Resume();
            SetMode(MODE_MENU);
        }
    }
}

void CGmStage::OnKeyUp(int key) {
    // Only movement and jump are released; other inputs get press events only.
    if (mode != MODE_PLAY || !running || !world || !world->ShowsPlay() || !world->HasPlayer()) return;
    const int input = MovementInputOf(key);
    if (input >= 0)
        world->PlayerInput(input, false, 1.0f);
    else if (key == KEY_SPACE)
        world->PlayerInput(INPUT_JUMP, false, 1.0f);
}

void CGmStage::OnChar(int character) {
    // 27 is Escape as a character, held back from resuming like the Escape key.
    if (!running && character != 27) {
        Resume();
        return;
    }
    if (mode != MODE_PLAY || !world) return;
    if (world->ShowsPlay() && world->HasPlayer()) {
        if (character == '+')
            world->PlayerInput(INPUT_NEXT, true, 1.0f);
        else if (character == '-')
            world->PlayerInput(INPUT_PREV, true, 1.0f);
        else
            world->PlayerInput(INPUT_ANY, true, 1.0f);
    }
    // A typed character releases the splash only when no key is held at all.
    if (world->ShowsSplash() && !AnyKeyHeld()) world->ReleaseSplash();
}

// A character typed while a key is held may be that key's repeat: the flight key held through a crash
// must not sweep the crash splash away unseen. A fresh press of a listed key releases it in OnKeyDown.
bool CGmStage::AnyKeyHeld() const {
    for (unsigned char k : window->keys)
        if (k) return true;
    return false;
}

void CGmStage::OnMouseButton(int button, int state) {
    // State 1 (press) captures the mouse and 0 releases it. State 2 counts as a press but does not
    // capture.
    if (state == 1)
        window->CaptureMouse();
    else if (state == 0)
        window->ReleaseMouse();
    const bool pressed = state == 1 || state == 2;
    if (!running) {
        // While paused, only a fresh press resumes, and that press is consumed.
        if (state == 1) Resume();
        return;
    }
    if (mode == MODE_MENU) {
        // A left press in the active menu runs the selected entry's action; -1 means no entry is
        // selected.
        if (button == 0 && pressed && menu && menu->State() == 1) {
            const int action = menu->SelectedAction();
            if (action >= 0) {
                menu->PlayClick();
                OnMenuAction(action);
            }
        }
        return;
    }
    if (!world) return;
    const bool wheel = button == 3;
    if (wheel) {
        // The wheel goes to Input, not PlayerInput, so it works without a player. A positive state
        // means next, otherwise previous.
        world->Input(state > 0 ? INPUT_NEXT : INPUT_PREV, true, 1.0f);
    } else if (world->HasPlayer()) {
        // Left is fire and the other buttons are any-input. pressed carries the release too.
        world->PlayerInput(button == 0 ? INPUT_FIRE : INPUT_ANY, pressed, 1.0f);
    }
    if (world->ShowsSplash() && (wheel || pressed)) world->ReleaseSplash();
}

void CGmStage::OnMenuAction(int action) {
    switch (action) {
    case 1: // play
        // Sets the mode directly, so, unlike SetMode, it neither centres the cursor nor calls the
        // menu's Enter.
        mode = MODE_PLAY;
        if (world) world->StartGame();
        break;
    case 2:
        window->ToggleFullscreen();
        break;
    case 3: // quit after the closing animation
        if (menu) menu->SetState(2);
        break;
    default:
        break;
    }
}

void CGmStage::SetMode(int newMode) {
    // Level sounds stop only when leaving play.
    if (mode == MODE_PLAY && newMode != MODE_PLAY && world) world->StopLevelSounds();
    mode = newMode;
    if (mode == MODE_PLAY) {
        // Entering play always starts the game, even when the mode was already play.
        if (world) world->StartGame();
    } else {
        CenterCursor();
        if (menu) menu->Enter();
    }
}

bool CGmStage::ShowLoadingStatus(const std::string& detail, bool precalc) {
    // Escape is read on every call. When it is down the screen says ABORTED..., stays for 1 s and
    // the call reports an abort.
    const bool aborted = EscapeDownNow();
    std::string text;
    if (aborted) {
        text = "ABORTED...";
    } else {
        text = precalc ? "precalc" : "loading";
        // For example "precalc (audio/es_mono/)", or just "loading" with no detail.
        if (!detail.empty()) text += " (" + detail + ")";
    }
    // Saving every attribute keeps the loading screen from disturbing the GL state that frames
    // use.
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glClearColor(gColorBackground.x, gColorBackground.y, gColorBackground.z, gColorBackground.w);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    gText.BeginText();
    gText.DrawBanner(text.c_str(), 1.0f, 0.0f, 0.8f);
    gText.EndText();
    glPopAttrib();
    // Swapped at once, because start-up runs inside a single frame and no later swap would show
    // it.
    window->SwapBuffersNow();
    if (aborted) {
        SleepMs(1000);
        return true;
    }
    SleepMs(0);
    return false;
}

bool CGmStage::RunStartup() {
    // The aspect is set before the first loading screen draws.
    UpdateAspect();
    if (ShowLoadingStatus("", false)) return false;
    if (!LoadStartup()) return false;
    // GL objects are made after loading, so the menu and the world created there get their
    // GlCreate.
    OnCreateResources();
    // Reset so that the time spent loading does not become the first frame's time.
    ResetClock();
    window->BringToTop();
    if (world && world->PlayerOwnsListener()) SetListenerGain(1);
    running = true;
    return true;
}

// Everything the game reads before the first menu frame, in order, behind the loading screen.
bool CGmStage::LoadStartup() {
    // Paths are made by plain concatenation, so the root must end with a separator.
    const std::string root = gDataRoot;
    // 1. Start from nothing.
    world.reset();
    if (menu) menu->Reset();
    // 2. Ogg samples to WAV (beside them, or in the user's cache when the data is read-only).
    if (!ConvertSamples(root + "audio/sample/", MadeFilesDir("audio/sample/"))) return false;
    // 3. Patch renderings, mono then stereo. The progress is shown every 100 ms at most, and Escape
    // looked at every 10 ms: the rendering reports after every block, far more often.
    using Clock = std::chrono::steady_clock;
    // Zero time points make the first report pass both time tests.
    Clock::time_point shown{}, polled{};
    const PrecalcStatus status = [&](const std::string& detail) {
        const Clock::time_point now = Clock::now();
        // Reports within 10 ms of the last poll return false without reading Escape.
        if (now - polled < std::chrono::milliseconds(10)) return false;
        polled = now;
        // Within 100 ms of the last drawing, the report is drawn only when Escape is down, and the
        // drawing then reports the abort. At one report per millisecond, about one in ten reads
        // Escape and one in a hundred draws.
        if (now - shown < std::chrono::milliseconds(100) && !EscapeDownNow()) return false;
        shown = now;
        return ShowLoadingStatus(detail, true);
    };
    if (ShowLoadingStatus("audio/es_mono/", true)) return false;
    // The third argument is the channel count: 1 here, 2 for the stereo set.
    if (!PrecalcPatches(root + "audio/es_mono/", status, 1, MadeFilesDir("audio/es_mono/"))) return false;
    if (ShowLoadingStatus("audio/es_stereo/", true)) return false;
    if (!PrecalcPatches(root + "audio/es_stereo/", status, 2, MadeFilesDir("audio/es_stereo/"))) return false;
    // 4. Camera.
    if (ShowLoadingStatus("camera", false)) return false;
    look.Reset();
    // 5. Menu entries.
    if (ShowLoadingStatus("menu", false)) return false;
    for (const MenuEntryRow& row : kMenuEntries) {
        // Each entry's line is shown before it is added, so Escape can abort between entries.
        if (ShowLoadingStatus(row.status, false)) return false;
        if (menu)
            menu->AddEntry(row.name, row.selectable, row.action, CVector4(row.x, row.y, row.z), row.mesh);
    }
    // 6. Menu.
    if (ShowLoadingStatus("menu", false)) return false;
    if (menu) menu->Init();
    // 7. World: game.xml, splashes, fade.
    if (parts.makeWorld) world = parts.makeWorld();
    // Loading the world has no abort check of its own; the next status call is the first chance to
    // abort.
    if (world) world->Load();
    // 8. The rest.
    if (ShowLoadingStatus("world", false)) return false;
    if (ShowLoadingStatus("misc", false)) return false;
    // 9. Fresh counters and input.
    FrameCount = TickCount = 0;
    ResetClock();
    // Keys pressed during loading are forgotten so they do not count as held.
    std::memset(window->keys, 0, sizeof window->keys);
    window->ReleaseMouse();
    // 10. Enter the current mode.
    SetMode(mode);
    // 11. Done.
    return !ShowLoadingStatus("loading complete!", false);
}

bool CGmStage::ConvertSamples(const std::string& dir, const std::string& outDir) {
    std::vector<std::string> files;
    ListFiles(dir, "*.ogg", files);
    const bool beside = outDir.empty() || outDir == dir;
    for (const std::string& path : files) {
        // When a path has no '/', rfind returns npos and adding 1 wraps to 0, so the name starts
        // at the beginning.
        const size_t slash = path.rfind('/') + 1; // ListFiles puts the directory and a '/' first
        const size_t dot = path.rfind('.');
        if (dot == std::string::npos || dot < slash) continue;
        // For "dir/boom.ogg" the name part is "boom.", which gives outDir + "boom.wav".
        const std::string wavPath = (beside ? dir : outDir) + path.substr(slash, dot + 1 - slash) + "wav";
        if (MadeWavCurrent(wavPath, path, !beside)) continue; // an empty or cut-off file is made again
        // The loading line shows the file name; Escape here ends the whole conversion with false.
        if (ShowLoadingStatus(path.substr(slash), true)) return false;
        CFileBlockOgg ogg;
        if (!ogg.Load(path.c_str())) continue; // undecodable: the sound will simply be missing
        // Whole or not at all: a failed write leaves no file, and the next start converts it again.
        CWavWholeWriter wav;
        // The file is committed only after both Begin and Write have succeeded.
        if (wav.Begin(wavPath, ogg.channels, ogg.rate) && wav.Write(ogg.data.get(), ogg.pcmBytes)) wav.Commit();
    }
    return true;
}
