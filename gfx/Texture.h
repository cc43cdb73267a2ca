// The texture record shared by meshes, sprites, particles, text and the stage's background tile.
// Filled by the image loaders of the resource sets; uploaded (again) after every new GL context.
#pragma once

#include <cstdint>
#include <vector>

struct Texture {
    uint32_t id = 0;             // GL texture name, 0 until uploaded
    uint32_t minFilter = 0x2600; // GL_NEAREST
    uint32_t magFilter = 0x2600;
    uint32_t wrapS = 0x2901; // GL_REPEAT
    uint32_t wrapT = 0x2901;
    uint32_t components = 0; // bytes per pixel, 1..4
    uint32_t width = 0, height = 0;
    uint32_t format = 0;          // GL pixel format
    uint32_t type = 0x1401;       // GL_UNSIGNED_BYTE or GL_FLOAT
    const void* pixels = nullptr; // pixel data for the upload, may be absent
    bool ownsPixels = false;      // pixels points into `storage`, allocated by AllocPixels

    // Generates a name if needed, binds it, builds the mipmaps from pixels (or an empty level 0
    // without pixels), and sets filters, wraps and the modulate environment.
    void Upload();
    // Zeroed storage for width x height x components (x4 for float); marks it owned.
    void* AllocPixels();
    // Frees owned pixels and deletes the GL name.
    void Delete();
    // Deletes only the GL name (the context is going away); the pixels stay for the next upload.
    void ReleaseGL();

  private:
    std::vector<unsigned char> storage;
};
