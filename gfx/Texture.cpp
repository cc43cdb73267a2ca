/*
 * Uploads a texture record's pixels to GL and can own the pixel memory itself. Freeing the GL name
 * is kept apart from freeing the pixels, so after ReleaseGL the same record can be uploaded again
 * into a new context.
 */
#include "gfx/Texture.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <cstddef>

void Texture::Upload() {
    // An existing name is reused, so a second Upload replaces the image under the same name.
    if (id == 0) glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    if (pixels) {
        // Rows are tightly packed; 3-byte rows of odd widths are not 4-byte aligned.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        gluBuild2DMipmaps(GL_TEXTURE_2D, static_cast<GLint>(components), static_cast<GLsizei>(width),
                          static_cast<GLsizei>(height), format, type, pixels);
        // Restores the GL default alignment for the uploads that follow.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    } else {
        glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(components), static_cast<GLsizei>(width),
                     static_cast<GLsizei>(height), 0, format, type, nullptr);
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, static_cast<GLint>(magFilter));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(minFilter));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, static_cast<GLint>(wrapS));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, static_cast<GLint>(wrapT));
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
}

void* Texture::AllocPixels() {
    // Float texels take four bytes per component and every other type takes one.
    const std::size_t bytesPerComponent = type == GL_FLOAT ? 4 : 1;
    // Widening width to size_t first keeps the product from wrapping in 32 bits.
    storage.assign(std::size_t{width} * height * components * bytesPerComponent, 0);
    ownsPixels = true;
    pixels = storage.data();
    return storage.data();
}

void Texture::Delete() {
    if (ownsPixels) {
        storage.clear();
        storage.shrink_to_fit();
        pixels = nullptr;
        ownsPixels = false;
    }
    ReleaseGL();
}

void Texture::ReleaseGL() {
    if (id != 0) glDeleteTextures(1, &id);
    id = 0;
}
