/*
 * Builds and draws the player's instrument panel. Load takes the cockpit model, three lamp sets
 * and two textures from the current level's resources, then reads a skeleton whose named bones
 * give each display a head, a centre, an axis and a unit direction. AddKey places collected keys
 * along the inventory bone. Draw runs per frame with the player: it puts the panel at the eye
 * facing the view and lights it with a light of its own. It draws the model, lamps and keys lit,
 * then the bars and digits unlit in inverting mode, and restores the GL state it changed.
 */
#include "game/Cockpit.h"

#include "game/Player.h"
#include "game/Shape.h"
#include "game/Weapon.h"
#include "gfx/Clock.h"
#include "gfx/Light.h"
#include "gfx/Mesh.h"
#include "gfx/TextRenderer.h"
#include "gfx/Texture.h"
#include "res/ResourceSet.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace {

// Listed in the order of the frame enum, so kBoneNames[f] fills frames[f]. A bone missing from the
// skeleton leaves its frame unchanged, all zeros after construction.
constexpr const char* kBoneNames[CGmObjCockpit::kFrameCount] = {"energy", "tilt_vert", "ammo_left", "ammo_up",
                                                                 "inventar"};
// glRotatef takes degrees, so the yaw in radians is multiplied by 180/pi.
constexpr float kRadToDeg = 57.29577951308232f;

// Out-of-range indices and null entries are skipped, so a lamp set shorter than the count it shows
// draws only the lamps it has.
void DrawMeshes(const std::vector<CGMesh*>& meshes, size_t i) {
    if (i < meshes.size() && meshes[i]) meshes[i]->Draw();
}

void Vertex(float s, float t, const CVector4& p) {
    glTexCoord2f(s, t);
    glVertex3f(p.x, p.y, p.z);
}

void BindOrNone(const Texture* texture) {
    glBindTexture(GL_TEXTURE_2D, texture ? texture->id : 0);
}

} // namespace

CGmObjCockpit::~CGmObjCockpit() {
    Reset();
    skeleton.clear();
}

void CGmObjCockpit::Load() {
    Reset();
    ResourceSet* res = gCurrentLevelResources;
    if (!res) return;
    mesh = res->GetModelPart("cockpit", "cockpit_00e.obj", false);
    const auto lamps = [res](const char* file) {
        const auto loaded = res->LoadModel("cockpit", file, false, false);
        return std::vector<CGMesh*>(loaded.begin(), loaded.end());
    };
    livesLamps = lamps("cockpit_00e_interface_00a.obj");
    weaponLamps = lamps("cockpit_00e_interface_01a.obj");
    hitLamps = lamps("cockpit_00e_interface_02a.obj");
    if (mesh) {
        mesh->material.ambient = CVector4(0.2f, 0.2f, 0.2f, 1);
        mesh->BuildFaces();
    }
    dotTexture = res->GetTexture("dot_00a.png", false, false);
    whiteTexture = res->GetTexture("blank_white_00a.png", false, false);

    // Worked example: head (0,0,0) and tail (0,2,0) give axis (0,2,0), centre (0,1,0) and
    // direction (0,1,0).
    LoadSkeleton((gDataRoot + "model/cockpit/cockpit_00e_skeleton.xml").c_str(), skeleton);
    for (int f = 0; f < kFrameCount; ++f) {
        const Bone* bone = FindBone(skeleton, kBoneNames[f]);
        if (!bone) continue;
        BoneFrame& frame = frames[f];
        frame.head = bone->head;
        frame.axis = bone->tail - bone->head;
        frame.centre = AddScaled(frame.head, frame.axis, 0.5f);
        frame.direction = Normalized(frame.axis);
    }
    // Keys sit one inventory-bone length apart and are sized to 80% of it. There are only two
    // slots, so a third key is refused.
    keySpacing = Length(frames[kInventar].axis);
    keyScale = 0.8f * keySpacing;
    keySlotCapacity = 2;
    keySlots.resize(keySlotCapacity);
    keyCount = 0;
}

void CGmObjCockpit::Reset() {
    mesh = nullptr;
    livesLamps.clear();
    weaponLamps.clear();
    hitLamps.clear();
    keySlots.clear();
    keySlotCapacity = keyCount = 0;
    keyScale = 0;
    dotTexture = whiteTexture = nullptr;
}

// Returns false for a null mesh or when the slots are full. Key i is placed at the inventory head
// shifted i * keySpacing along x and scaled by keyScale / 25. With a bone length of 1, the second
// key goes at head.x + 1 with scale 0.032.
bool CGmObjCockpit::AddKey(CGMesh* keyMesh) {
    if (!keyMesh || keyCount >= keySlotCapacity || keyCount >= keySlots.size()) return false;
    const BoneFrame& inv = frames[kInventar];
    Matrix4 m = Matrix4::Identity();
    m[12] = inv.head.x + static_cast<float>(keyCount) * keySpacing;
    m[13] = inv.head.y;
    m[14] = inv.head.z;
    const float s = keyScale / 25.0f;
    keySlots[keyCount] = {keyMesh, m * Scaling(s, s, s)};
    keyCount += 1;
    return true;
}

float CGmObjCockpit::Radius() const {
    Box box;
    // Half the diagonal of the model's bounding box, or 0 when MeshBounds gives no box.
    return MeshBounds(mesh, box) ? 0.5f * Length(box.max - box.min) : 0;
}

void CGmObjCockpit::Draw(const CGmObjShapePlayer& player) {
    // 1. What the displays show.
    const CVector4 F = player.forwardHistory.Average();
    const CVector4 E = player.eye;
    // The summed speed history pushes the panel back, and the summed yaw history, times 0.2, rolls
    // the panel about its own z axis.
    const float s = player.speedHistory.sum / 3.0f;
    const float yaw = player.yawHistory.sum * 0.2f;
    const int lives = gLives;
    const size_t weaponCount = player.weapons.size();
    const float energy = player.energy;
    const int hits = player.enemyHits;
    const int current = player.currentWeapon ? player.currentWeapon->index : -1;
    int ammo = player.currentWeapon ? player.currentWeapon->ammo : 0;

    // 2. Placement: slightly behind the eye at speed, facing the view.
    const CVector4 P = E - Normalized(F) * (0.005f * s);
    Matrix4 M = BasisFromDirection(-F);
    M[12] = P.x;
    M[13] = P.y;
    M[14] = P.z;

    // 3.
    glPushAttrib(GL_ENABLE_BIT | GL_LIGHTING_BIT | GL_CURRENT_BIT | GL_COLOR_BUFFER_BIT);
    glEnable(GL_LIGHTING);
    glDisable(GL_COLOR_MATERIAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glEnable(GL_TEXTURE_2D);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glMultMatrixf(M.m);
    glRotatef(yaw * kRadToDeg, 0, 0, 1);

    // 4. One light of its own.
    for (int i = 0; i < 8; ++i) glDisable(GL_LIGHT0 + i);
    const Light light(0, CVector4(1, 4, 5, 0), CVector4(0, 0, 0, 1), CVector4(0.3f, 0.4f, 0.5f, 1),
                      CVector4(1, 1, 1, 1), CVector4(0, 0, -1), 0, 180, 1, 0, 0);
    light.Apply();
    glEnable(GL_LIGHT0);

    // 5..9. Model, lamps and keys.
    if (mesh) mesh->Draw();
    const size_t livesShown = std::min<size_t>(static_cast<size_t>(std::max(lives, 0)), livesLamps.size());
    // A negative lives count shows no lamps.
    for (size_t i = livesShown; i-- > 0;) DrawMeshes(livesLamps, i);
    for (size_t i = std::min(weaponCount, weaponLamps.size()); i-- > 0;)
        if (player.weapons[i] && player.weapons[i]->owned) DrawMeshes(weaponLamps, i);
    // The current weapon's lamp is drawn a second time with GL_INVERT, so it stands out from the
    // other owned lamps.
    if (current >= 0 && static_cast<size_t>(current) < weaponLamps.size()) {
        glEnable(GL_COLOR_LOGIC_OP);
        glLogicOp(GL_INVERT);
        DrawMeshes(weaponLamps, static_cast<size_t>(current));
        glDisable(GL_COLOR_LOGIC_OP);
    }
    // Every hit lamp is drawn once, then again for each set bit of hits. Only bits 0 to 30 are
    // tested, which keeps the shift inside an int.
    for (size_t i = 0; i < hitLamps.size(); ++i) DrawMeshes(hitLamps, i);
    for (size_t i = 0; i < hitLamps.size() && i < 31; ++i)
        if (hits & (1 << i)) DrawMeshes(hitLamps, i);
    for (size_t i = keyCount; i-- > 0;) {
        if (i >= keySlots.size() || !keySlots[i].keyMesh) continue;
        glPushMatrix();
        glMultMatrixf(keySlots[i].keyMatrix.m);
        keySlots[i].keyMesh->Draw();
        glPopMatrix();
    }

    // 10. Bars and digits invert what lies behind them.
    glDisable(GL_LIGHTING);
    glEnable(GL_COLOR_MATERIAL);
    glEnable(GL_COLOR_LOGIC_OP);
    glLogicOp(GL_INVERT);
    glEnable(GL_ALPHA_TEST);
    glAlphaFunc(GL_GREATER, 0.1f);

    // 11. Energy bar, shrinking toward the bone's centre, its dots running along it.
    {
        const BoneFrame& f = frames[kEnergy];
        // The bar spans the bone's centre plus or minus half its axis times energy: energy 1
        // covers the whole bone and 0.5 the middle half. The texture coordinates scroll at 3 units
        // per second, with 20 * energy dot repeats across the bar. O gives the bar a 0.16 height
        // in y.
        const CVector4 H = f.axis * (0.5f * energy);
        const CVector4 A = f.centre - H, B = f.centre + H, O(0, 0.08f, 0);
        const float t = static_cast<float>(TotalTime);
        const float u0 = 3 * t - 10 * energy, u1 = 3 * t + 10 * energy;
        BindOrNone(dotTexture);
        glColor4f(1, 1, 1, 0.5f);
        glBegin(GL_QUADS);
        Vertex(u0, 0, A - O);
        Vertex(u1, 0, B - O);
        Vertex(u1, 1, B + O);
        Vertex(u0, 1, A + O);
        glEnd();
        glBindTexture(GL_TEXTURE_2D, 0);
    }

    // 12. Pitch bar, growing from the bone's centre with the view's vertical component.
    if (F.y != 0) {
        const BoneFrame& f = frames[kTiltVert];
        const CVector4 Q = f.centre, K = AddScaled(Q, f.axis, F.y * 0.5f);
        const float h = F.y > 0 ? -0.04f : 0.04f;
        const CVector4 V(h, h, h);
        BindOrNone(whiteTexture);
        glColor4f(1, 1, 1, 0.5f);
        glBegin(GL_QUADS);
        Vertex(0, 0, Q - V);
        Vertex(1, 0, K - V);
        Vertex(1, 1, K + V);
        Vertex(0, 1, Q + V);
        glEnd();
        glBindTexture(GL_TEXTURE_2D, 0);
    }

    // 13. Ammunition digits, the units digit at the bone's head.
    const Font& font = gText.font;
    const float glyphHeight = font.ascent + font.descent;
    // Digits are drawn least significant first, each one step further along the ammo-left bone.
    // The do-while still draws a single 0 when ammo is zero; for 305 the order is 5, 0, 3. Each
    // quad's width is the step scaled by the glyph's width over the glyph height.
    if (ammo >= 0 && gText.fontTexture && glyphHeight > 0 && font.charFirst <= '0' && font.charLast >= '9') {
        const CVector4 step = frames[kAmmoLeft].direction * 0.2f;
        const CVector4 upward = frames[kAmmoUp].direction * 0.2f;
        CVector4 pos = frames[kAmmoLeft].head;
        glBindTexture(GL_TEXTURE_2D, gText.fontTexture->id);
        do {
            const int d = ammo % 10;
            ammo /= 10;
            const Glyph& g = font.glyphs['0' + d];
            const CVector4 W = step * (g.width / glyphHeight);
            glColor4f(1, 1, 1, 0.5f);
            glBegin(GL_QUADS);
            Vertex(g.tx, g.ty, pos + W);
            Vertex(g.tx + g.width, g.ty, pos);
            Vertex(g.tx + g.width, g.ty + glyphHeight, pos + upward);
            Vertex(g.tx, g.ty + glyphHeight, pos + W + upward);
            glEnd();
            pos = pos + step;
        } while (ammo != 0);
        glBindTexture(GL_TEXTURE_2D, 0);
    }

    // 14.
    glPopMatrix();
    glPopAttrib();
}
