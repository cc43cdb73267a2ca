#include "gfx/Overlay.h"

#include <GL/gl.h>

void BeginOverlay(double left, double right, double bottom, double top) {
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(left, right, bottom, top, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glEnable(GL_COLOR_MATERIAL);
}

void EndOverlay() {
    glPopAttrib();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
}

void DrawQuad2DTex(float x0, float y0, float x1, float y1, float s0, float t0, float s1, float t1) {
    glBegin(GL_TRIANGLE_STRIP);
    glTexCoord2f(s0, t0);
    glVertex2f(x0, y0);
    glTexCoord2f(s1, t0);
    glVertex2f(x1, y0);
    glTexCoord2f(s0, t1);
    glVertex2f(x0, y1);
    glTexCoord2f(s1, t1);
    glVertex2f(x1, y1);
    glEnd();
}

void DrawQuad2D(float x0, float y0, float x1, float y1) {
    DrawQuad2DTex(x0, y0, x1, y1, 0, 0, 1, 1);
}

void DrawFullscreenQuad() {
    BeginOverlay(-1, 1, -1, 1);
    DrawQuad2D(-1, -1, 1, 1);
    EndOverlay();
}
