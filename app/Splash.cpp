/*
 * Runs one 3D splash. Reset restores the defaults. Init fixes the sound mode, the waiting mode and
 * the vertical offset once the caller has set the mesh, sound and duration. Show stamps the start
 * time and tick. Tick shakes, blinks and reports the end. UpdateDraw draws the mesh with its own
 * light.
 */
#include "app/Splash.h"

#include "audio/Audio.h"
#include "game/Gm.h"
#include "gfx/Clock.h"
#include "gfx/Light.h"
#include "gfx/Mesh.h"

#include <GL/gl.h>

namespace {

// A fine random offset in -0.005 .. 0.005.
float Jitter() {
    return static_cast<float>(RandNext() * 4.65661305956e-10 * 0.01 - 0.005);
}

} // namespace

void CGmObjSplash3D::Reset() {
    zOffset = -3.0f;
    mesh = nullptr;
    sound = nullptr;
    visible = true;
    waiting = false;
    tickStamp = 0;
    transform = Matrix4::Identity();
}

void CGmObjSplash3D::Init() {
    SetSourceLooping(sound, false);
    SetSourceRelative(sound, true); // plays at the listener
    // Whether the splash waits is fixed here from the duration the caller set, and only a timed
    // splash gets the vertical offset.
    waiting = duration < 0;
    if (mesh && !waiting) {
        float lowest = 0, highest = 0;
        mesh->RangeOnAxis(1, &lowest, &highest);
        // For example, a mesh spanning 0..2 on Y gets the offset -1.
        verticalOffset = -(highest - lowest) / 2;
        transform[13] += verticalOffset;
    }
}

void CGmObjSplash3D::Show() {
    showTime = TotalTimeF;
    tickStamp = TickCount;
    // A waiting splash gets a negative duration again on each Show, so every showing needs its own
    // Release.
    if (waiting) duration = -1;
}

void CGmObjSplash3D::Hide() {
    StopSource(sound);
}

bool CGmObjSplash3D::Release() {
    // The 0.5 s count from showTime, not from the release, so a splash shown more than half a
    // second ago ends on its next Tick.
    if (duration >= 0) return false;
    duration = 0.5f;
    PlaySource(sound);
    return true;
}

bool CGmObjSplash3D::Tick() {
    bool justHidden = false;
    if (blinking) {
        // The blink period is 12 ticks, counted from Show: 6 visible, then 6 hidden. The sound
        // starts again each time the mesh reappears, and stops as it vanishes.
        const uint32_t phase = (TickCount - tickStamp) % 12;
        if (phase < 6) {
            if (!visible) {
                visible = true;
                if (!sound || !IsPlaying(*sound)) PlaySource(sound);
            }
        } else {
            justHidden = visible;
            visible = false;
            if (sound && IsPlaying(*sound)) StopSource(sound);
        }
    }
    // Every second tick the transform is rebuilt with a fresh small shift in X and Y and a small
    // depth scale, on top of the vertical offset.
    if (TickCount % 2 == 0) {
        const float jx = Jitter(), jy = Jitter(), jz = Jitter();
        transform = Matrix4::Identity();
        transform[12] = jx;
        transform[13] = verticalOffset + jy;
        transform[10] *= 1 + jz;
    }
    if (duration < 0 || TotalTime - showTime < duration) return false;
    // A blinking splash ends only as it disappears, so it never stops in the middle of a flash.
    return !blinking || justHidden;
}

void CGmObjSplash3D::UpdateDraw() {
    glClearColor(gColorBackground.x, gColorBackground.y, gColorBackground.z, gColorBackground.w);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glPushAttrib(GL_ENABLE_BIT | GL_LIGHTING_BIT | GL_CURRENT_BIT);
    glEnable(GL_LIGHTING);
    glDisable(GL_COLOR_MATERIAL);
    glDisable(GL_FOG);
    glEnable(GL_CULL_FACE);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadMatrixf(transform.m);
    glTranslatef(0, 0, zOffset);
    const Light light(0, CVector4(1, 4, 5, 0), CVector4(0, 0, 0, 1), CVector4(1, 1, 1, 1),
                      CVector4(1, 1, 1, 1), CVector4(0, 0, -1), 0, 180, 1, 0, 0);
    light.Apply();
    glEnable(GL_LIGHT0);
    if (mesh && (!blinking || visible)) mesh->Draw();
    glPopMatrix();
    glPopAttrib();
}
