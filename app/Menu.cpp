/*
 * Implements the title menu as three states (intro, active, closing), driven by Tick once per 1/60
 * s step and by UpdateDraw once per frame. A fade runs through all three: its end moves the intro
 * on, and its end after the credits tells the caller the menu is finished. The entries form a ring
 * under a root entry, ticked and drawn recursively, with the selection following the pointer.
 * UpdateDraw saves and restores all GL attributes and both matrices around its drawing. Reset
 * clears the resource set with every pointer taken from it, and Init fills them again.
 */
#include "app/Menu.h"

#include "audio/Audio.h"
#include "res/ProgramSounds.h"
#include "game/Gm.h"
#include "gfx/Clock.h"
#include "gfx/Light.h"
#include "gfx/Mesh.h"
#include "gfx/Overlay.h"
#include "gfx/TextRenderer.h"
#include "gfx/Texture.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kTwoPi = 2 * kPi;

// The credits of the closing screen, from the top.
constexpr const char* kCredits[] = {"made in", "a small workshop", "with free software", "by vurn, 2009"};

// An orthographic projection 2d wide per d high around the origin. A half height of exactly 0 would
// make an empty volume, which GL refuses; it is nudged off zero.
void Ortho(float d) {
    if (d == 0) d = 1e-4f;
    glOrtho(-2 * d, 2 * d, -d, d, -20, 20);
}

} // namespace

// Entries

bool CGmObjMenu::CEntry::IsSelected() const {
    // Only an entry whose menu's selection points at it counts. The root is never selected, since
    // the selection is always taken from the ring of children.
    return menu && menu->selected == this;
}

void CGmObjMenu::CEntry::Clear() {
    // Children are owned. Each is deleted, and its destructor clears its own children in turn,
    // before the list is emptied. Reset drops the selection before it calls this.
    children.ForEach([](CEntry* child) { delete child; });
    children.Clear();
}

void CGmObjMenu::CEntry::TickTree() {
    children.ForEach([](CEntry* child) { child->TickTree(); });
    // While the speed is above 0.01 rad per tick it advances the phase and loses 3% each tick.
    // Below that it stops, and the phase is wrapped into 0..2π, so the damping below shrinks a
    // small angle toward 0.
    if (swingSpeed > 0.01f) {
        swingPhase += swingSpeed;
        swingSpeed *= 0.97f;
    } else if (swingSpeed != 0) {
        swingSpeed = 0;
        swingPhase = std::fmod(swingPhase, kTwoPi);
    }
    swingPhase *= 0.99f;
    // A selected entry has its speed set back to 7/60 every tick, so it keeps swinging. Its
    // highlight rises by 0.05 per tick and reaches 1 within 20 ticks. Once deselected, the
    // highlight loses 5% per tick.
    if (IsSelected()) {
        highlight = std::min(1.0f, highlight + 0.05f);
        swingSpeed = 7.0f / 60.0f;
    } else {
        highlight *= 0.95f;
    }
}

void CGmObjMenu::CEntry::DrawSelf(bool) {
    if (!mesh) return;
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glTranslatef(position.x, position.y, position.z);
    // The turn about Y is at most ±50°, scaled by the highlight, and the entry tips back by a
    // fifth of that. For example, sin = 1 at full highlight gives 50° and -10°.
    const float a = std::sin(swingPhase) * highlight * 50;
    glRotatef(a, 0, 1, 0);
    glRotatef(-std::fabs(a) * 0.2f, 1, 0, 0);
    mesh->Draw();
    glPopMatrix();
}

void CGmObjMenu::CEntry::DrawTree() {
    // Children draw before their parent. The root has no mesh, so it draws nothing itself.
    children.ForEach([](CEntry* child) { child->DrawTree(); });
    DrawSelf(IsSelected());
}

// Menu

CGmObjMenu::CGmObjMenu() {
    // The root gets the menu too, so that IsSelected works on it. Reset then puts the state
    // machine at the start of the intro.
    root.menu = this;
    Reset();
}

CGmObjMenu::~CGmObjMenu() {
    root.Clear(); // the entries go before the meshes they draw
}

// The new entry is spliced in between the last and the first, which keeps the ring closed in the
// order of adding. A lone first entry points to itself both ways. Added runs after the links are
// set but before the entry joins the list.
void CGmObjMenu::AddEntry(CEntry* entry) {
    CEntry* first = root.children.First();
    CEntry* last = root.children.Last();
    if (first) {
        entry->previous = last;
        entry->next = first;
        last->next = entry;
        first->previous = entry;
    } else {
        entry->previous = entry->next = entry;
    }
    entry->parent = &root;
    entry->menu = this;
    entry->Added();
    root.children.Append(entry);
}

// A null name becomes empty. A null mesh leaves the entry without one, and DrawSelf then draws
// nothing for it.
void CGmObjMenu::AddEntry(const char* name, bool selectable, int action, const CVector4& position,
                          const char* mesh) {
    auto* entry = new CEntry;
    entry->name = name ? name : "";
    entry->selectable = selectable;
    entry->action = action;
    entry->position = position;
    if (mesh) entry->mesh = resources.GetModelPart(kEntryModel, mesh, false);
    AddEntry(entry);
}

void CGmObjMenu::GlRelease() {
    resources.ReleaseAllGL();
}

void CGmObjMenu::GlCreate() {
    resources.UploadAll();
}

void CGmObjMenu::Init() {
    // The last added entry starts out selected, as Enter also does.
    selected = root.children.Last();
    logo = resources.GetModelPart("intro", "vurn_logo_00b.obj", false);
    lights.push_back(resources.AddLight(CVector4(2, 5, 10), Normalized(CVector4(0.5f, -1, 1.2f))));
    background = resources.GetTexture("passepartout_00a.png", true, false);
    // Every menu sound is relative to the listener, so it plays unpositioned whatever the camera
    // does.
    auto source = [this](const char* name) {
        SoundSource* s = resources.CreateSource(resources.GetSound(name));
        SetSourceRelative(s, true);
        return s;
    };
    introSound1 = source(programsounds::kMenuIntro);
    introSound2 = source(programsounds::kMenuIntroSecond);
    selectSound = source(programsounds::kMenuSelect);
    clickSound = source(programsounds::kMenuClick);
    fade.base = gColorBackground;
    fade.tint = CVector4(0.5f, 0.5f, 0.5f, 0);
    fade.duration = 0.4f;
    fade.Init();
}

void CGmObjMenu::Reset() {
    pointerX = pointerY = 0;
    selected = nullptr;
    root.Clear();
    resources.Clear();
    introSound1 = introSound2 = selectSound = clickSound = nullptr;
    logo = nullptr;
    background = nullptr; // it belonged to the resources just cleared
    lights.clear();
    timer = 0;
    state = kIntro;
    // Together with the zero introStep, this makes the first intro frame take the intro's start
    // time from TotalTime, so the intro's clock starts at its first draw and not at the reset.
    introPending = true;
    introStep = -1;
    fade.Start(CGmObjTransitionFade::kRising, 0);
}

void CGmObjMenu::Enter() {
    selected = root.children.Last();
}

void CGmObjMenu::SetState(int newState) {
    state = newState;
    // Each state sets up its own clock. The intro defers its start to the next draw. The active
    // state fills the slide history with -200, so the 12-frame mean starts far away rather than at
    // 0. Closing counts down 3 s. Every change restarts the fade rising from 0.
    if (state == kIntro) {
        introPending = true;
        timer = 0;
        introStep = -1;
    } else if (state == kActive) {
        std::fill(std::begin(slideHistory), std::end(slideHistory), -200.0f);
        slideSum = -200.0f * kSlideFrames;
        slideIndex = 0;
        timer = TotalTime;
        Enter();
    } else if (state == kClosing) {
        timer = 3.0;
    }
    fade.Start(CGmObjTransitionFade::kRising, 0);
}

void CGmObjMenu::PlayClick() {
    PlaySource(clickSound);
}

bool CGmObjMenu::SelectNearest() {
    // The walk starts at the selection, and a later entry must be strictly nearer to take over, so
    // an entry tied with the selection never takes it away.
    CEntry* start = selected ? selected : root.children.First();
    if (!start) return false;
    CEntry* nearest = nullptr;
    float best = 9999.9f;
    CEntry* entry = start;
    do {
        if (entry->selectable) {
            const float dx = pointerX - entry->position.x, dy = pointerY - entry->position.y;
            const float distance = std::sqrt(dx * dx + dy * dy);
            if (distance < best) { // a later entry must be strictly nearer
                best = distance;
                nearest = entry;
            }
        }
        entry = entry->next;
    } while (entry && entry != start);
    // When no entry is selectable, or the nearest is already selected, nothing changes and no
    // sound plays.
    if (!nearest || nearest == selected) return false;
    selected = nearest;
    return true;
}

bool CGmObjMenu::Tick() {
    const bool done = fade.Tick(false);
    switch (state) {
    case kIntro:
        if (done) SetState(kActive);
        return false;
    case kActive:
        if (SelectNearest()) PlaySource(selectSound);
        root.TickTree();
        return false;
    case kClosing:
        // The countdown takes 180 ticks, that is 3 s of credits. After it, the fade is started
        // falling from 1, but only from rising or full so that later ticks don't restart it. The
        // fade's completion is then returned as the menu's end.
        timer -= 1.0 / 60.0;
        if (timer > 0) return false;
        if (fade.state == CGmObjTransitionFade::kRising || fade.state == CGmObjTransitionFade::kFull)
            fade.Start(CGmObjTransitionFade::kFalling, 1);
        return done;
    default:
        return false;
    }
}

// Timeline in seconds. Until 0.7 the ortho half height moves from 5.5 - 15 = -9.5 to 5.5, passing
// through 0 on the way, which is why Ortho nudges zero. From 0.7 to 1.7 the logo turns from -90°
// to 0°; at 1.2 s it is at -45°. From 1.7 to 2.7 it holds still. After that the view is in
// perspective: the logo turns to 90° at 3.8 s, and the field of view narrows along sin² from 120°
// to 40° between 2.81 and 3.8. From 3.8 s on, the fade falls and recentre is set. introStep plays
// each sound only once.
float CGmObjMenu::IntroProjection(double t, bool& recentre) {
    const float ft = static_cast<float>(t);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    float angle = 0;
    if (t < 0.7) {
        if (introStep < 0) {
            introStep = 0;
            PlaySource(introSound1);
        }
        Ortho(5.5f - std::cos(ft / 0.7f * kPi / 2) * 15);
        angle = -90;
    } else if (t < 1.7) {
        Ortho(5.5f);
        angle = (ft - 1.7f) * 90;
    } else if (t < 2.7) {
        if (introStep < 1) {
            introStep = 1;
            PlaySource(introSound2);
        }
        Ortho(5.5f);
        angle = 0;
    } else {
        const float c = std::min(ft, 3.8f);
        if (t >= 3.8) {
            if (fade.state == CGmObjTransitionFade::kRising || fade.state == CGmObjTransitionFade::kFull)
                fade.Start(CGmObjTransitionFade::kFalling, 1);
            recentre = true;
        }
        angle = (c - 2.7f) / 1.1f * 90;
        float fieldOfView = 120;
        if (c > 2.81f) {
            const float s = std::sin((c - 2.81f) / 0.99f * kPi / 2);
            fieldOfView = 120 - s * s * 80;
        }
        gluPerspective(fieldOfView, 2.0, 0.01, 20);
    }
    glMatrixMode(GL_MODELVIEW);
    return angle;
}

void CGmObjMenu::UpdateDraw(bool& showPointer, bool& recentre) {
    recentre = false;
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Every attribute is saved, so the lighting and material changes made here do not carry into
    // the stage's drawing.
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glDisable(GL_COLOR_MATERIAL);
    glEnable(GL_LIGHTING);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix(); // the intro changes the projection; the stage's comes back afterwards
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();

    // Each light circles in the XZ plane at radius 8 around z = 9, at half a radian per second,
    // each one a radian ahead of the last.
    for (size_t i = 0; i < lights.size(); ++i) {
        const double phase = 0.5 * TotalTime + static_cast<double>(i);
        lights[i]->position.x = static_cast<float>(std::cos(phase) * 8);
        lights[i]->position.z = static_cast<float>(std::sin(phase) * 8 + 9);
        lights[i]->Apply();
        glEnable(lights[i]->lightId);
    }

    if (state == kIntro) {
        if (introPending) {
            introPending = false;
            timer = TotalTime;
        }
        const double t = TotalTime - timer;
        const float angle = IntroProjection(t, recentre);
        // The text shows only while the logo holds still, and the renderer's alignment is put back
        // afterwards.
        if (t >= 1.7 && t < 2.7) {
            gText.BeginText();
            const uint32_t alignment = gText.alignment;
            gText.alignment = 2;
            gText.textPosition = CVector4(0.5f, 0.3f, 0);
            gText.DrawText("GAMES");
            gText.alignment = alignment;
            gText.EndText();
        }
        glTranslatef(0, 0, -5.5f);
        glRotatef(angle, 0, 1, 0);
        if (logo) logo->Draw();
        // The closing state leaves showPointer as the caller passed it.
        showPointer = false;
    } else if (state == kActive) {
        DrawActive();
        showPointer = true;
    } else if (state == kClosing) {
        DrawCredits();
    }

    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopAttrib();
    // The fade is drawn after all the state is restored, on top of the finished picture.
    fade.Draw();
}

void CGmObjMenu::DrawActive() {
    // Slide-in: the entries come from far away over the first second, smoothed over 12 frames.
    const float e = static_cast<float>(TotalTime - timer);
    // After the first second s is 0. At e = 0, u = 1 and k = 1, so s = -200, far away. At e = 0.5,
    // k = 0.0039, so s ≈ 0.3·0.996·sin(0.75π) - 0.78 ≈ -0.57.
    float s = 0;
    if (e <= 1) {
        const float u = 1 - e;
        const float k = std::pow(u, 8.0f);
        s = 0.3f * (1 - k) * std::sin(u * 3 * kPi / 2) - 200 * k;
    }
    // This is a running sum over a ring of the last 12 values: the oldest is subtracted and the
    // newest added, so a is their mean without summing them all again.
    slideSum += s - slideHistory[slideIndex];
    slideHistory[slideIndex] = s;
    slideIndex = (slideIndex + 1) % kSlideFrames;
    const float a = slideSum / kSlideFrames;

    // A gently swaying camera.
    const float T = TotalTimeF;
    glRotatef(0.5f * std::sin(0.87f * T) * std::sin(1.57f * T), 0, 1, 0);
    glRotatef(-2.3f * std::sin(1.57f * T), 1, 0, 0);
    glRotatef(-12, 1, 0, 0);
    glTranslatef(0, 1, 0.4f + a);

    // The backdrop is drawn unlit, with colour material at half grey, and the enable and current
    // state are restored afterwards.
    if (background) {
        glPushAttrib(GL_CURRENT_BIT | GL_ENABLE_BIT);
        glEnable(GL_COLOR_MATERIAL);
        glDisable(GL_LIGHTING);
        glEnable(GL_TEXTURE_2D);
        glColor4f(0.5f, 0.5f, 0.5f, 1);
        glBindTexture(GL_TEXTURE_2D, background->id);
        DrawFullscreenQuad();
        glBindTexture(GL_TEXTURE_2D, 0);
        glPopAttrib();
    }
    root.DrawTree();
}

void CGmObjMenu::DrawCredits() {
    gText.BeginText();
    const uint32_t alignment = gText.alignment;
    // The line height is in screen fractions. The first line sits 1.1 lines above the middle and
    // each next line one lower, so the four lines lie roughly around the middle.
    const float h = (gText.font.ascent + gText.font.descent) / gText.unitsY;
    gText.alignment = 2;
    float y = 1.1f * h + 0.5f;
    for (const char* line : kCredits) {
        gText.textPosition = CVector4(0.5f, y, 0);
        gText.DrawText(line);
        y -= h;
    }
    gText.alignment = alignment;
    gText.EndText();
}
