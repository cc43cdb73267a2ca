/*
 * Loads six textures for a sky cube and draws them as a cube centred on the eye, behind everything
 * else. Load builds the names with FaceTextures, fetches each from the current level's resources
 * and stores it in its Face slot. CheckComplete then sets complete, which Draw requires before
 * drawing anything. Release only drops the texture pointers and clears complete.
 */
#include "game/Skybox.h"

#include "res/ResourceSet.h"

#include <GL/gl.h>

void CGmObjSkybox::CheckComplete() {
    // complete is true only when all six face pointers are set.
    complete = true;
    for (const Texture* face : faces)
        if (!face) complete = false;
}

void CGmObjSkybox::Release() {
    for (Texture*& face : faces) face = nullptr;
    complete = false;
}

namespace {

// The faces in loading order, with the suffix of each one's texture name.
constexpr struct {
    // Each row maps the i-th name from FaceTextures to its slot in faces, so the array order
    // (front first) differs from the Face enum order (left first).
    CGmObjSkybox::Face face;
    const char* suffix;
} kFaces[6] = {{CGmObjSkybox::kFront, "_front"}, {CGmObjSkybox::kBack, "_back"},
               {CGmObjSkybox::kTop, "_top"},     {CGmObjSkybox::kBottom, "_bottom"},
               {CGmObjSkybox::kRight, "_right"}, {CGmObjSkybox::kLeft, "_left"}};

} // namespace

std::array<std::string, 6> CGmObjSkybox::FaceTextures(const std::string& skyName) {
    std::string directory = skyName;
    // A trailing slash is added once. Example: "sky/blue" gives directory "sky/blue/", base "blue"
    // and first name "sky/blue/blue_front.jpg"; "blue/" gives "blue/blue_front.jpg"; an empty name
    // gives "_front.jpg".
    if (!directory.empty() && directory.back() != '/') directory += '/';
    // The last path component: between the directory's last two slashes, or from its start.
    std::string base = directory.empty() ? directory : directory.substr(0, directory.size() - 1);
    if (const size_t slash = base.rfind('/'); slash != std::string::npos) base = base.substr(slash + 1);
    std::array<std::string, 6> names;
    for (size_t i = 0; i < names.size(); ++i) names[i] = directory + base + kFaces[i].suffix + ".jpg";
    return names;
}

bool CGmObjSkybox::Load(const std::string& skyName) {
    // Release comes first, so a failed load leaves complete false even though faces fetched before
    // the missing one stay set.
    Release();
    const std::array<std::string, 6> names = FaceTextures(skyName);
    for (size_t i = 0; i < names.size(); ++i) {
        Texture* texture =
            gCurrentLevelResources ? gCurrentLevelResources->GetTexture(names[i], true, true) : nullptr;
        if (!texture) return false;
        faces[kFaces[i].face] = texture;
    }
    CheckComplete();
    return true;
}

namespace {

struct StripVertex {
    float s, t, x, y, z;
};

void DrawFace(const Texture* texture, const StripVertex (&strip)[4], float size) {
    glBindTexture(GL_TEXTURE_2D, texture->id);
    glBegin(GL_TRIANGLE_STRIP);
    for (const StripVertex& v : strip) {
        glTexCoord2f(v.s, v.t);
        glVertex3f(v.x * size, v.y * size, v.z * size);
    }
    glEnd();
}

} // namespace

void CGmObjSkybox::Draw() {
    if (!complete) return;
    glPushAttrib(GL_ENABLE_BIT | GL_DEPTH_BUFFER_BIT | GL_CURRENT_BIT);
    // Depth writes are off so anything drawn later covers the sky; LEQUAL lets faces still pass at
    // an equal stored depth.
    glDepthMask(GL_FALSE);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_COLOR_MATERIAL);
    glDisable(GL_LIGHTING);
    glDisable(GL_FOG);
    glEnable(GL_TEXTURE_2D);
    glColor4f(1, 1, 1, 1);

    // Centred on the eye and turning with the view.
    glPushMatrix();
    float view[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, view);
    // Zeroing the translation keeps the view's rotation but puts the cube's centre at the eye, so
    // the camera never gets nearer any face.
    view[12] = view[13] = view[14] = 0;
    view[15] = 1;
    glLoadMatrixf(view);

    // Unit strips scaled by the half size; the corners are (±1, ±1, ±1).
    static const StripVertex kBackStrip[4] = {{0, 0, -1, -1, -1}, {1, 0, 1, -1, -1}, {0, 1, -1, 1, -1}, {1, 1, 1, 1, -1}};
    static const StripVertex kFrontStrip[4] = {{1, 0, -1, -1, 1}, {1, 1, -1, 1, 1}, {0, 0, 1, -1, 1}, {0, 1, 1, 1, 1}};
    static const StripVertex kBottomStrip[4] = {{1, 0, -1, -1, -1}, {1, 1, -1, -1, 1}, {0, 0, 1, -1, -1}, {0, 1, 1, -1, 1}};
    static const StripVertex kTopStrip[4] = {{1, 1, -1, 1, -1}, {0, 1, 1, 1, -1}, {1, 0, -1, 1, 1}, {0, 0, 1, 1, 1}};
    static const StripVertex kRightStrip[4] = {{1, 0, -1, -1, -1}, {1, 1, -1, 1, -1}, {0, 0, -1, -1, 1}, {0, 1, -1, 1, 1}};
    static const StripVertex kLeftStrip[4] = {{0, 0, 1, -1, -1}, {1, 0, 1, -1, 1}, {0, 1, 1, 1, -1}, {1, 1, 1, 1, 1}};
    DrawFace(faces[kBack], kBackStrip, halfSize);
    DrawFace(faces[kFront], kFrontStrip, halfSize);
    DrawFace(faces[kBottom], kBottomStrip, halfSize);
    DrawFace(faces[kTop], kTopStrip, halfSize);
    DrawFace(faces[kRight], kRightStrip, halfSize);
    DrawFace(faces[kLeft], kLeftStrip, halfSize);

    glPopMatrix();
    glPopAttrib();
}
