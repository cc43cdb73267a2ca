// CGmObjSkybox: six textured faces of a cube centred on the eye, drawn behind everything.
#pragma once

#include "game/GmObj.h"

#include <array>
#include <string>

struct Texture;

class CGmObjSkybox : public CGmObj {
  public:
    enum Face { kLeft, kRight, kBottom, kTop, kBack, kFront };

    virtual void CheckComplete();
    virtual void Release();
    virtual void Draw();
    virtual void Reserved() {}
    // The six "<name>/<base>_<face>.jpg" textures from the current level's resources; false at the
    // first one missing.
    bool Load(const std::string& skyName);
    // The six texture names Load asks for, in the order of its faces (front, back, top, bottom, right,
    // left).
    static std::array<std::string, 6> FaceTextures(const std::string& skyName);

    Texture* faces[6] = {};
    bool complete = false;
    float halfSize = 100;
};
