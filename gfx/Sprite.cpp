/*
 * Builds and draws one sprite as a square of side 2 * halfSize in its own z = 0 plane, facing +z,
 * placed at spritePos and turned about z by angle degrees, optionally facing the viewer.
 */
#include "gfx/Sprite.h"

#include "gfx/Overlay.h"
#include "gfx/Texture.h"

#include <GL/gl.h>

void CGSprite::RebuildQuad() {
    const float h = halfSize;
    quadCorners[0] = CVector4(-h, -h, 0);
    quadCorners[1] = CVector4(h, -h, 0);
    quadCorners[2] = CVector4(h, h, 0);
    quadCorners[3] = CVector4(-h, h, 0);
    quadNormal = CVector4(0, 0, 1);
}

void CGSprite::Draw() {
    // A drawCount of 0 hides the sprite.
    if (drawCount == 0) return;
    prevPos = spritePos;
    const bool textured = spriteTexture != nullptr;
    if (textured) glBindTexture(GL_TEXTURE_2D, spriteTexture->id);
    glEnable(GL_COLOR_MATERIAL);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glTranslatef(spritePos.x, spritePos.y, spritePos.z);
    // BeginBillboard pushes a second matrix, which is popped before the one pushed here.
    if (billboard) BeginBillboard();
    if (angle != 0) glRotatef(angle, 0, 0, 1);
    glBegin(GL_QUADS);
    glColor4fv(&spriteColour.x);
    glNormal3fv(&quadNormal.x);
    for (int i = 0; i < 4; ++i) {
        glTexCoord2f(quadTexCoords[i].x, quadTexCoords[i].y);
        glVertex3fv(&quadCorners[i].x);
    }
    glEnd();
    if (billboard) glPopMatrix();
    if (textured) glBindTexture(GL_TEXTURE_2D, 0);
    glPopMatrix();
    drawCount += 1;
}
