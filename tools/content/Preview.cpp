// qvpreview: looks at our content the way the game draws it, before the game can show it.
//
//   qvpreview model MODEL FILE DIST OUT.png [--menu] [--all]
//       the first mesh (or --all meshes) of data/model/MODEL/FILE at (0, 0, -DIST), lit like a splash
//       (--menu: tilted and moved like the title menu's camera)
//   qvpreview level LEVEL X Y Z DX DY DZ OUT.png [--cockpit]
//       a view inside a level from (X, Y, Z) along (DX, DY, DZ), with its lights, fog and sky
//
// Run from the repository root (the game's data/ is read from there) on a display (xvfb-run).
// The scene is drawn at 256 x 128 with the game's projection and saved enlarged three times.
#include "gfx/Light.h"
#include "gfx/Md5.h"
#include "gfx/Mesh.h"
#include "gfx/MeshObj.h"
#include "gfx/Texture.h"
#include "res/ResourceSet.h"
#include "res/XmlSkeleton.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <SDL2/SDL.h>
#include <png.h>
#include <tinyxml2.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The render size: 256 / 128 gives the aspect 2.0 used by Projection, and SavePng repeats each
// pixel kScale times in both directions.
constexpr int kW = 256, kH = 128, kScale = 3;

// Reads the back buffer that the draw calls just filled (this tool never swaps buffers), and
// returns false when libpng fails to write.
bool SavePng(const char* path) {
    std::vector<unsigned char> px(kW * kH * 3);
    glReadBuffer(GL_BACK);
    // Alignment 1 keeps rows packed at 256 × 3 bytes with no padding.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, kW, kH, GL_RGB, GL_UNSIGNED_BYTE, px.data());
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = kW * kScale;
    image.height = kH * kScale;
    image.format = PNG_FORMAT_RGB;
    std::vector<unsigned char> big(image.width * image.height * 3);
    // OpenGL rows start at the bottom, so output row y reads source row kH - 1 - y / kScale;
    // output pixel (5, 0) takes source pixel (1, 127).
    for (unsigned y = 0; y < image.height; ++y)
        for (unsigned x = 0; x < image.width; ++x)
            for (int c = 0; c < 3; ++c)
                big[(y * image.width + x) * 3 + c] = px[((kH - 1 - y / kScale) * kW + x / kScale) * 3 + c];
    return png_image_write_to_file(&image, path, 0, big.data(), 0, nullptr) != 0;
}

void Projection() {
    glViewport(0, 0, kW, kH);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // A 95° vertical field of view, aspect 2 to match 256 × 128, near plane 0.1 and far plane 800.
    gluPerspective(95.0, 2.0, 0.1, 800.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

void DirectionalLight0(float r, float g, float b) {
    // w = 0 in the position makes light 0 directional, shining from direction (1, 4, 5).
    const GLfloat amb[4] = {0, 0, 0, 1}, dif[4] = {r, g, b, 1}, specular[4] = {1, 1, 1, 1}, pos[4] = {1, 4, 5, 0};
    glLightfv(GL_LIGHT0, GL_AMBIENT, amb);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, dif);
    glLightfv(GL_LIGHT0, GL_SPECULAR, specular);
    glLightfv(GL_LIGHT0, GL_POSITION, pos);
    glEnable(GL_LIGHT0);
}

void Upload(ResourceSet& set) { set.UploadAll(); }

int Model(int argc, char** argv) {
    const std::string model = argv[2], file = argv[3];
    const float dist = static_cast<float>(std::atof(argv[4]));
    bool menu = false, all = false;
    // Options are read from argv[6] on, after OUT.png; unknown words are ignored.
    for (int i = 6; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--menu")) menu = true;
        if (!std::strcmp(argv[i], "--all")) all = true;
    }
    ResourceSet set;
    std::vector<CGMeshObj*> meshes = set.LoadModel(model, file, false, false);
    if (meshes.empty()) {
        std::fprintf(stderr, "no mesh in %s/%s\n", model.c_str(), file.c_str());
        return 1;
    }
    if (!all) meshes.erase(meshes.begin() + 1, meshes.end());
    Upload(set);
    Projection();
    glClearColor(0.12f, 0.13f, 0.16f, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_LIGHTING);
    glDisable(GL_COLOR_MATERIAL);
    glEnable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    DirectionalLight0(1, 1, 1);
    if (menu) {
        glRotatef(-12, 1, 0, 0);
        glTranslatef(0, 1, 0.4f);
        // The three entries where the stage puts them.
        const char* files[3] = {"title_quarnivelte_00a_quarnivelte_00b.obj", "title_quarnivelte_00a_play_00a.obj",
                                "title_quarnivelte_00a_quit_00a.obj"};
        const float ys[3] = {0.3f, -0.85f, -1.7f};
        for (int i = 0; i < 3; ++i) {
            // Each entry is fetched by part name and uploaded before drawing; a missing part is
            // skipped.
            CGMeshObj* m = set.GetModelPart("title_quarnivelte_00a", files[i], false);
            set.UploadAll();
            glPushMatrix();
            // All three entries share x and depth and differ only in height.
            glTranslatef(0.1f, ys[i], -3.1f);
            if (m) m->Draw();
            glPopMatrix();
        }
    } else {
        glTranslatef(0, 0, -dist);
        for (CGMeshObj* m : meshes) m->Draw();
    }
    return SavePng(argv[5]) ? 0 : 1;
}

// One level object: its mesh (null when none loaded), its column-major matrix, and which pass
// draws it, if any.
struct Obj {
    CGMeshObj* mesh = nullptr;
    float m[16];
    bool blend = false, visible = true;
};

void ReadMatrix(const tinyxml2::XMLElement* e, float* m) {
    // Starts from the identity, where every fifth element lies on the diagonal; attributes named m
    // plus two digits overwrite entries, and missing ones keep their identity values.
    for (int i = 0; i < 16; ++i) m[i] = (i % 5 == 0) ? 1.0f : 0.0f;
    for (const tinyxml2::XMLAttribute* a = e->FirstAttribute(); a; a = a->Next()) {
        const char* n = a->Name();
        // The last digit picks the column and the first picks the row in column-major order: m12
        // goes to index 2 * 4 + 1 = 9.
        if (n[0] == 'm' && std::strlen(n) == 3) m[(n[2] - '0') * 4 + (n[1] - '0')] = a->FloatValue();
    }
}

void DrawSky(const std::vector<Texture*>& faces) {
    // back, front, bottom, top, right, left as the game draws them.
    const float s = 438.78622f;
    const float strips[6][4][5] = {
        {{0, 0, -s, -s, -s}, {1, 0, s, -s, -s}, {0, 1, -s, s, -s}, {1, 1, s, s, -s}},
        {{1, 0, -s, -s, s}, {1, 1, -s, s, s}, {0, 0, s, -s, s}, {0, 1, s, s, s}},
        {{1, 0, -s, -s, -s}, {1, 1, -s, -s, s}, {0, 0, s, -s, -s}, {0, 1, s, -s, s}},
        {{1, 1, -s, s, -s}, {0, 1, s, s, -s}, {1, 0, -s, s, s}, {0, 0, s, s, s}},
        {{1, 0, -s, -s, -s}, {1, 1, -s, s, -s}, {0, 0, -s, -s, s}, {0, 1, -s, s, s}},
        {{0, 0, s, -s, -s}, {1, 0, s, -s, s}, {0, 1, s, s, -s}, {1, 1, s, s, s}},
    };
    // The pushed attributes restore depth writes, lighting, fog and texturing after the sky.
    glPushAttrib(GL_ENABLE_BIT | GL_DEPTH_BUFFER_BIT | GL_CURRENT_BIT);
    glDepthMask(GL_FALSE);
    glDisable(GL_LIGHTING);
    glDisable(GL_FOG);
    glEnable(GL_TEXTURE_2D);
    glColor4f(1, 1, 1, 1);
    glPushMatrix();
    float mv[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, mv);
    // Clearing the translation keeps the cube centred on the eye while it still turns with the
    // view.
    mv[12] = mv[13] = mv[14] = 0;
    glLoadMatrixf(mv);
    for (int f = 0; f < 6; ++f) {
        glBindTexture(GL_TEXTURE_2D, faces[static_cast<size_t>(f)]->id);
        glBegin(GL_TRIANGLE_STRIP);
        for (const auto& v : strips[f]) {
            glTexCoord2f(v[0], v[1]);
            glVertex3f(v[2], v[3], v[4]);
        }
        glEnd();
    }
    glPopMatrix();
    glPopAttrib();
}

int LevelView(int argc, char** argv) {
    const std::string level = argv[2];
    const float ex = std::atof(argv[3]), ey = std::atof(argv[4]), ez = std::atof(argv[5]);
    const float dx = std::atof(argv[6]), dy = std::atof(argv[7]), dz = std::atof(argv[8]);
    // --cockpit is recognised only as the word right after OUT.png.
    const bool cockpit = argc > 10 && !std::strcmp(argv[10], "--cockpit");
    ResourceSet set;
    tinyxml2::XMLDocument doc;
    const std::string path = "data/model/" + level + "/" + level + ".xml";
    // A level file that fails to load ends the view with code 1 and no image.
    if (doc.LoadFile(path.c_str()) != tinyxml2::XML_SUCCESS) return 1;
    const tinyxml2::XMLElement* root = doc.FirstChildElement("level");
    float clear[3] = {root->FloatAttribute("clear_color_r", 0.2f), root->FloatAttribute("clear_color_g", 0.2f),
                      root->FloatAttribute("clear_color_b", 0.2f)};
    std::vector<Texture*> sky;
    // With no skybox attribute, the texture names are built from an empty name; the sky is drawn
    // later only if all six lookups return a texture.
    const std::string skyName = root->Attribute("skybox") ? root->Attribute("skybox") : "";
    for (const char* suffix : {"_back", "_front", "_bottom", "_top", "_right", "_left"})
        sky.push_back(set.GetTexture(skyName + "/" + skyName + suffix + ".jpg", true, true));
    std::vector<Obj> objects;
    std::vector<Light> lights;
    for (const tinyxml2::XMLElement* ent = root->FirstChildElement("entity"); ent; ent = ent->NextSiblingElement("entity")) {
        for (const tinyxml2::XMLElement* e = ent->FirstChildElement(); e; e = e->NextSiblingElement()) {
            const std::string kind = e->Name();
            // Every child whose name starts with object_ becomes an Obj, and only the first mesh
            // loaded for it is kept.
            if (kind.rfind("object_", 0) == 0) {
                Obj o;
                o.visible = e->IntAttribute("visible", 1) != 0;
                // render="post_blend" moves the object into the second, blended pass.
                o.blend = e->Attribute("render") && std::string(e->Attribute("render")) == "post_blend";
                const std::string mesh = e->FirstChildElement("mesh")->Attribute("name");
                std::vector<CGMeshObj*> ms = set.LoadModel(level, mesh + ".obj", o.blend, !o.visible);
                if (!ms.empty()) o.mesh = ms.front();
                ReadMatrix(e->FirstChildElement("matrix"), o.m);
                objects.push_back(o);
            } else if (kind == "light") {
                float m[16];
                ReadMatrix(e->FirstChildElement("matrix"), m);
                const std::string type = e->Attribute("type");
                const CVector4 c(e->FloatAttribute("color_r"), e->FloatAttribute("color_g"), e->FloatAttribute("color_b"));
                const float dist = e->FloatAttribute("dist", 0);
                // The matrix's translation column gives a positional light its place, and its
                // negated third column gives the aim direction.
                CVector4 pos(m[12], m[13], m[14], 1), dir(-m[8], -m[9], -m[10], 0);
                // Directional lights use the third column itself, with w = 0, as the position.
                if (type == "directional") pos = CVector4(m[8], m[9], m[10], 0);
                lights.emplace_back(static_cast<int>(lights.size()), pos, CVector4(0.15f, 0.15f, 0.15f, 1),
                                    CVector4(c.x, c.y, c.z, 1), CVector4(c.x, c.y, c.z, 1),
                                    type == "point" ? CVector4(0, 0, 1, 0) : dir, 0.0f, 180.0f, 1.0f,
                                    dist > 0 ? 1.0f / dist : 0.0f, 0.0f);
                if (type == "directional") lights.back().position.w = 0;
            }
        }
    }
    // Cockpit parts load into their own set and are uploaded separately.
    ResourceSet cockpitSet;
    std::vector<CGMeshObj*> cockpitMeshes;
    if (cockpit)
        for (const char* f : {"cockpit_00e.obj", "cockpit_00e_interface_00a.obj", "cockpit_00e_interface_01a.obj",
                              "cockpit_00e_interface_02a.obj"})
            for (CGMeshObj* m : cockpitSet.LoadModel("cockpit", f, false, false)) cockpitMeshes.push_back(m);
    // Textures and meshes are uploaded before any drawing state is set.
    set.UploadAll();
    cockpitSet.UploadAll();

    Projection();
    const GLfloat ambient[4] = {0.5f, 0.5f, 0.5f, 1};
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
    glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, GL_TRUE);
    glClearColor(clear[0], clear[1], clear[2], 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_TEXTURE_2D);
    glDisable(GL_COLOR_MATERIAL);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Eye at (X, Y, Z) looking along (DX, DY, DZ) with +y up; the direction need not have unit
    // length.
    gluLookAt(ex, ey, ez, ex + dx, ey + dy, ez + dz, 0, 1, 0);
    glEnable(GL_FOG);
    glFogi(GL_FOG_MODE, GL_LINEAR);
    // Fog takes the clear colour, so geometry fades linearly into the background between 192 and
    // 640 units.
    const GLfloat fog[4] = {clear[0], clear[1], clear[2], 1};
    glFogfv(GL_FOG_COLOR, fog);
    glFogf(GL_FOG_START, 192);
    glFogf(GL_FOG_END, 640);
    glEnable(GL_LIGHTING);
    for (const Light& l : lights) {
        l.Apply();
        glEnable(l.lightId);
    }
    // Opaque objects are drawn first with lighting. Blended ones follow, unlit and without depth
    // writes, so they don't block each other.
    for (const Obj& o : objects)
        if (o.mesh && o.visible && !o.blend) {
            glPushMatrix();
            glMultMatrixf(o.m);
            o.mesh->Draw();
            glPopMatrix();
        }
    glDisable(GL_LIGHTING);
    glDepthMask(GL_FALSE);
    for (const Obj& o : objects)
        if (o.mesh && o.visible && o.blend) {
            glPushMatrix();
            glMultMatrixf(o.m);
            o.mesh->Draw();
            glPopMatrix();
        }
    glDepthMask(GL_TRUE);
    bool skyComplete = true;
    for (Texture* t : sky) skyComplete = skyComplete && t;
    // Drawn after the level with depth testing still on, so the sky fills only pixels that no
    // nearer geometry covered.
    if (skyComplete) DrawSky(sky);
    if (cockpit) {
        // The cockpit is drawn in eye space after the depth clear, so it always lies over the
        // level. The level lights are switched off and light 0 becomes a dim blue-grey directional
        // light.
        glLoadIdentity();
        glDisable(GL_FOG);
        glClear(GL_DEPTH_BUFFER_BIT);
        glEnable(GL_LIGHTING);
        glEnable(GL_CULL_FACE);
        for (const Light& l : lights) glDisable(l.lightId);
        DirectionalLight0(0.3f, 0.4f, 0.5f);
        for (CGMeshObj* m : cockpitMeshes) {
            // Only the first cockpit mesh has its ambient colour set, to 0.2 grey.
            if (m == cockpitMeshes.front()) m->material.ambient = CVector4(0.2f, 0.2f, 0.2f, 1);
            m->Draw();
        }
    }
    return SavePng(argv[9]) ? 0 : 1;
}

} // namespace

// One frame of an animation of a skeletal model, turned by `yaw` degrees about y and tilted toward the
// viewer, at (0, 0, -DIST).
int Md5View(char** argv) {
    // The arguments follow the md5 usage line: MESH, ANIM, FRAME, DIST, YAW, OUT.png.
    const std::string mesh = argv[2], anim = argv[3];
    const int frame = std::atoi(argv[4]);
    const float dist = static_cast<float>(std::atof(argv[5])), yaw = static_cast<float>(std::atof(argv[6]));
    ResourceSet set;
    Md5Model* model = set.GetMD5Model(mesh, {anim});
    // Fails with code 1 when the model or animation does not load or FRAME lies outside 0 ..
    // numFrames - 1.
    if (!model || model->anims.empty() || frame < 0 || frame >= model->anims[0]->numFrames) {
        std::fprintf(stderr, "no frame %d of %s in %s\n", frame, anim.c_str(), mesh.c_str());
        return 1;
    }
    Upload(set);
    Projection();
    glClearColor(0.12f, 0.13f, 0.16f, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_LIGHTING);
    glDisable(GL_COLOR_MATERIAL);
    glEnable(GL_CULL_FACE);
    DirectionalLight0(1, 1, 1);
    glEnable(GL_TEXTURE_2D);
    // The matrices act in reverse order: the model turns by yaw about y, then tilts 20° about x,
    // then moves to z = -DIST.
    glTranslatef(0, 0, -dist);
    glRotatef(20, 1, 0, 0);
    glRotatef(yaw, 0, 1, 0);
    const Md5Anim& a = *model->anims[0];
    // frameMeshes holds partCount meshes per frame, back to back: with 3 parts, frame 2 draws
    // indices 6, 7 and 8.
    for (int p = 0; p < a.partCount; ++p) a.frameMeshes[static_cast<size_t>(frame * a.partCount + p)]->Draw();
    return SavePng(argv[7]) ? 0 : 1;
}

int main(int argc, char** argv) {
    // Each mode needs every positional argument: model up to OUT.png at argv[5], level up to
    // argv[9], md5 up to argv[7].
    const bool model = argc >= 6 && !std::strcmp(argv[1], "model");
    const bool level = argc >= 10 && !std::strcmp(argv[1], "level");
    const bool md5 = argc >= 8 && !std::strcmp(argv[1], "md5");
    if (!model && !level && !md5) {
        std::fprintf(stderr, "usage: qvpreview model MODEL FILE DIST OUT.png [--menu] [--all]\n"
                             "       qvpreview level LEVEL X Y Z DX DY DZ OUT.png [--cockpit]\n"
                             "       qvpreview md5 MESH ANIM FRAME DIST YAW OUT.png\n");
        return 2;
    }
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    // A compatibility profile, because all drawing uses fixed-function calls such as glBegin and
    // glLightfv.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    // A hidden window of the render size supplies the context and the back buffer that SavePng
    // reads.
    SDL_Window* window = SDL_CreateWindow("qvpreview", 0, 0, kW, kH, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
    if (!context) return 1;
    glShadeModel(GL_SMOOTH);
    // rc is 0 when the image was saved and 1 otherwise; cleanup runs either way.
    const int rc = model ? Model(argc, argv) : md5 ? Md5View(argv) : LevelView(argc, argv);
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return rc;
}
