/*
 * Saves and sets fixed-function OpenGL state for screen-space drawing, wireframe overlays and
 * billboards. BeginOverlay and EndOverlay must be paired, since one pushes the matrices and
 * attributes that the other pops; BeginWireOverlay and BeginBillboard leave their pops to the
 * caller.
 */
#include "gfx/Overlay.h"

#include <GL/gl.h>

void BeginOverlay(double left, double right, double bottom, double top) {
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    // Near -1 and far 1 bracket the z of 0 used by the 2D quads.
    glOrtho(left, right, bottom, top, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glEnable(GL_COLOR_MATERIAL);
}

void EndOverlay() {
    // Popped in reverse order of BeginOverlay: attributes, then projection, then model-view.
    glPopAttrib();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
}

void DrawQuad2DTex(float x0, float y0, float x1, float y1, float s0, float t0, float s1, float t1) {
    // Corners in strip order (x0, y0), (x1, y0), (x0, y1), (x1, y1) make two triangles covering
    // the rectangle.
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

void BeginWireOverlay() {
    // The depth mask lives in the depth-buffer state: save it too, or popping would leave depth writes off.
    glPushAttrib(GL_ENABLE_BIT | GL_POLYGON_BIT | GL_CURRENT_BIT | GL_DEPTH_BUFFER_BIT);
    glDisable(GL_LIGHTING);
    glDepthMask(GL_FALSE);
    glEnable(GL_POLYGON_OFFSET_LINE);
    glPolygonOffset(0.0f, -2.5f);
    glPolygonMode(GL_FRONT, GL_LINE);
    glDisable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, 0);
}

void BeginBillboard() {
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    GLfloat m[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    // Column-major: c * 4 + r covers the upper-left 3x3, set to identity, which drops scale as
    // well as rotation; elements 12 to 14 keep the translation.
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r) m[c * 4 + r] = c == r ? 1.0f : 0.0f;
    glLoadMatrixf(m);
}
