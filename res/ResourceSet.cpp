/*
 * Turns names under the data root into loaded textures, sounds, meshes, MD5 models, animated
 * objects, lights, curve sets and the shared sample, each owned by a ResourceSet through a
 * unique_ptr vector until Clear. Most getters first look the name up in the matching registry,
 * then load through the free readers (LoadImage, ReadSoundFile, ReadText), and register and store
 * the object only when loading succeeds, so a failed name is tried again on the next request. MD5
 * models, animated objects and the shared sample go to gCurrentLevelResources rather than the set
 * they are asked of. The file also reads game.xml's level list and lists a directory's matching
 * files in sorted order.
 */
#include "res/ResourceSet.h"

#include "res/FileBlockImgBmp.h"
#include "res/FileBlockImgJpg.h"
#include "res/FileBlockImgPng.h"
#include "res/FileBlockOgg.h"
#include "res/FileBlockTxt.h"
#include "res/FileWav.h"
#include "res/ProgramSounds.h"
#include "res/XmlRead.h"

#include <GL/gl.h>
#include <dirent.h>
#include <fnmatch.h>
#include <tinyxml2.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

// GetAnimObject and GetSharedSample return null while this is null; GetMD5Model then falls back to
// the set it is called on.
ResourceSet* gCurrentLevelResources = nullptr;

namespace {

// Empty until SetAnimObjectLoader is called; GetAnimObject returns null while it is empty.
AnimObjectLoader gAnimObjectLoader;

// The lower-cased text after the last "." of a path, or nothing when it has none.
bool ExtensionOf(const std::string& path, std::string& ext) {
    const size_t dot = path.rfind('.');
    if (dot == std::string::npos) return false;
    ext = path.substr(dot + 1);
    for (char& c : ext)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return true;
}

// Null for any other extension, which LoadImageFile treats as a failed load.
std::unique_ptr<CFileBlockImg> ImageReaderFor(const std::string& ext) {
    if (ext == "bmp") return std::make_unique<CFileBlockImgBmp>();
    if (ext == "png") return std::make_unique<CFileBlockImgPng>();
    if (ext == "jpg" || ext == "jpeg") return std::make_unique<CFileBlockImgJpg>();
    return nullptr;
}

bool ReadText(const std::string& path, std::string& text) {
    CFileBlockTxt block;
    if (!block.Load(path.c_str())) return false;
    text.assign(reinterpret_cast<const char*>(block.data.get()), block.size);
    text.resize(std::strlen(text.c_str())); // the text ends at its first zero byte
    return true;
}

} // namespace

void SetAnimObjectLoader(AnimObjectLoader loader) {
    gAnimObjectLoader = std::move(loader);
}

bool LoadImage(const std::string& path, Texture& t, bool smooth, bool clamp) {
    return LoadImageFile(gDataRoot + path, t, smooth, clamp);
}

bool LoadImageFile(const std::string& full, Texture& t, bool smooth, bool clamp) {
    std::string ext;
    if (!ExtensionOf(full, ext)) return false;
    t.minFilter = smooth ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST;
    t.magFilter = smooth ? GL_LINEAR : GL_NEAREST;
    t.wrapS = t.wrapT = clamp ? GL_CLAMP_TO_EDGE : GL_REPEAT;
    t.type = GL_UNSIGNED_BYTE;
    std::unique_ptr<CFileBlockImg> reader = ImageReaderFor(ext);
    if (!reader || !reader->Load(full.c_str())) return false;
    // Indexed by bytes per pixel (1 luminance, 2 luminance with alpha, 3 RGB, 4 RGBA); entry 0 is
    // never used because the check below keeps the index within 1..4.
    static constexpr uint32_t kFormats[5] = {0, GL_LUMINANCE, GL_LUMINANCE_ALPHA, GL_RGB, GL_RGBA};
    if (reader->bytesPerPixel < 1 || reader->bytesPerPixel > 4) return false;
    t.components = reader->bytesPerPixel;
    t.format = kFormats[t.components];
    t.width = reader->width;
    t.height = reader->height;
    void* pixels = t.AllocPixels();
    // Asks for width × height × components bytes, so a 64×32 RGB image gives 6144.
    return reader->GetPixels(pixels, t.width * t.height * t.components);
}

ResourceSet::~ResourceSet() {
    Clear();
}

Texture* ResourceSet::GetTexture(const std::string& name, bool smooth, bool clamp) {
    // "stone.png" that is smooth but not clamped is cached as "stone.pngs", so each filter and
    // wrap combination gets its own texture.
    const std::string key = name + (smooth ? "s" : "") + (clamp ? "c" : "");
    if (Texture* known = textureNames.Find(key)) return known;
    auto texture = std::make_unique<Texture>();
    texture->minFilter = GL_LINEAR_MIPMAP_LINEAR;
    texture->magFilter = GL_LINEAR;
    texture->components = 4;
    texture->format = GL_RGBA;
    texture->type = GL_FLOAT;
    if (!LoadImage("tex/" + name, *texture, smooth, clamp)) return nullptr; // tried again next time
    textureNames.Register(key, texture.get());
    textures.push_back(std::move(texture));
    return textures.back().get();
}

bool ReadSoundFile(const std::string& full, SoundPcm& out) {
    std::string ext;
    if (!ExtensionOf(full, ext)) return false;
    if (ext == "wav") {
        CFileWav wav;
        wav.accept8Bit = true; // widened to 16 bits by FillBuffer
        // Read alone: the header is parsed, and the stream waits at the first sample for Read.
        if (!wav.Open(full.c_str(), CFile::kRead)) return false;
        // The header's size is only a claim: never ask for more than the file holds.
        out.bytes.resize(std::min(wav.dataBytes, wav.Size()));
        // Shrinks to what Read returned. A header claiming 10000 bytes in a 6000-byte file yields
        // at most 6000 bytes rather than padding.
        out.bytes.resize(wav.Read(out.bytes.data(), static_cast<uint32_t>(out.bytes.size())));
        out.channels = static_cast<int>(wav.channels);
        out.rate = static_cast<int>(wav.rate);
        out.bitsPerSample = static_cast<int>(wav.bitsPerSample);
        return true;
    }
    if (ext == "ogg") {
        CFileBlockOgg ogg;
        if (!ogg.Load(full.c_str())) return false;
        out.bytes.assign(ogg.data.get(), ogg.data.get() + ogg.pcmBytes);
        out.channels = static_cast<int>(ogg.channels);
        out.rate = static_cast<int>(ogg.rate);
        out.bitsPerSample = 16;
        return true;
    }
    return false;
}

SoundBuffer* ResourceSet::GetSound(const std::string& name) {
    if (SoundBuffer* known = soundNames.Find(name)) return known;
    SoundPcm pcm;
    if (!ReadSoundFile(MadeFilePath("audio/" + name), pcm)) return nullptr; // a rendering may be in the cache
    std::unique_ptr<SoundBuffer> buffer = CreateBuffer();
    // A buffer that cannot be filled is deleted and not registered, so the name is retried next
    // time.
    if (!FillBuffer(*buffer, pcm.bytes.data(), pcm.bytes.size(), pcm.channels, pcm.rate, pcm.bitsPerSample)) {
        DeleteBuffer(*buffer);
        return nullptr;
    }
    soundNames.Register(name, buffer.get());
    buffers.push_back(std::move(buffer));
    return buffers.back().get();
}

SoundSource* ResourceSet::CreateSource(const SoundBuffer* buffer) {
    // The leading :: calls the free CreateSource, not this member, which would recurse.
    std::unique_ptr<SoundSource> source = ::CreateSource(buffer);
    if (!source) return nullptr;
    sources.push_back(std::move(source));
    return sources.back().get();
}

SoundSource* ResourceSet::CopySourceOf(const SoundSource& from) {
    auto source = std::make_unique<SoundSource>();
    CopySource(*source, from);
    // A name of 0 counts as no source made; the record is dropped without being kept.
    if (source->name == 0) return nullptr;
    sources.push_back(std::move(source));
    return sources.back().get();
}

std::vector<CGMeshObj*> ResourceSet::LoadModel(const std::string& model, const std::string& file, bool smooth,
                                               bool withoutTextures) {
    std::string dir = gDataRoot + "model/" + model;
    // Model "ships" and "ships/" both become ".../model/ships/".
    if (dir.back() != '/') dir += '/';
    std::string obj;
    if (!ReadText(dir + file, obj)) return {};
    std::vector<std::unique_ptr<CGMeshObj>> loaded;
    std::string libraryName, library;
    CGMeshObj::LoadObjects(obj.c_str(), &loaded, false, &libraryName);
    // The library is read only when the OBJ names one; without it each mesh's material name is
    // used directly as its texture name (the else branch below).
    const bool haveLibrary = !libraryName.empty() && ReadText(dir + libraryName, library);

    std::vector<CGMeshObj*> out;
    for (auto& mesh : loaded) {
        if (haveLibrary) {
            std::string diffuseMap, bumpMap;
            CGMeshObj::LoadMaterial(library.c_str(), mesh->materialName, mesh->material, &diffuseMap,
                                    &bumpMap);
            if (!withoutTextures) {
                if (!diffuseMap.empty()) mesh->texture = GetTexture(diffuseMap, smooth, false);
                // The bump map only fills the texture cache; no mesh field keeps it.
                if (!bumpMap.empty()) GetTexture(bumpMap, false, false); // cached for later use
            }
        } else if (!withoutTextures && !mesh->materialName.empty()) {
            mesh->texture = GetTexture(mesh->materialName, smooth, false);
        }
        out.push_back(mesh.get());
        meshes.push_back(std::move(mesh));
    }
    return out;
}

CGMeshObj* ResourceSet::GetModelPart(const std::string& model, const std::string& file, bool smooth) {
    const std::vector<CGMeshObj*> parts = LoadModel(model, file, smooth, false);
    // Only the first part is returned, but every part LoadModel read stays owned by this set until
    // Clear.
    return parts.empty() ? nullptr : parts.front();
}

Md5Model* ResourceSet::GetMD5Model(const std::string& meshName, const std::vector<std::string>& animNames) {
    // The cache, the stored model and its textures all belong to owner, so a level's MD5 models
    // outlive it only when no level set exists.
    ResourceSet& owner = gCurrentLevelResources ? *gCurrentLevelResources : *this;
    std::string key = meshName;
    // Mesh "hero.md5mesh" with animations "walk" and "run" gives "hero.md5mesh&walk&run"; the same
    // animations in another order load a second model.
    for (const std::string& anim : animNames) key += "&" + anim;
    if (Md5Model* known = owner.md5Names.Find(key)) return known;
    auto model = std::make_unique<Md5Model>();
    if (!model->LoadMesh((gDataRoot + meshName).c_str())) return nullptr;
    for (const std::string& name : animNames)
        if (std::unique_ptr<Md5Anim> anim = LoadAnim(*model, (gDataRoot + name).c_str()))
            model->AddAnim(std::move(anim));
    for (size_t p = 0; p < model->parts.size(); ++p) {
        char texture[256] = {};
        // Takes the shader's first whitespace-separated word, at most 255 characters, so it fits
        // the buffer with its terminator; a part whose shader has no word keeps no texture.
        if (std::sscanf(model->parts[p].shader, "%255s", texture) != 1) continue;
        if (const Texture* t = owner.GetTexture(texture, false, false))
            model->SetPartTexture(-1, static_cast<int>(p), t);
    }
    owner.md5Names.Register(key, model.get());
    owner.md5Models.push_back(std::move(model));
    return owner.md5Models.back().get();
}

CResAnimObject* ResourceSet::GetAnimObject(const std::string& xmlName) {
    ResourceSet* level = gCurrentLevelResources;
    if (!level || !gAnimObjectLoader) return nullptr;
    std::unique_ptr<CResAnimObject> object;
    if (CResAnimObject* known = level->animNames.Find(xmlName)) {
        // The first request stores and returns the loaded object itself as the prototype; later
        // requests get copies of it, each also owned by the level.
        object = known->Copy();
    } else {
        object = gAnimObjectLoader(xmlName);
        if (object) level->animNames.Register(xmlName, object.get());
    }
    if (!object) return nullptr;
    level->animObjects.push_back(std::move(object));
    return level->animObjects.back().get();
}

Light* ResourceSet::AddLight(const CVector4& spotDirection, const CVector4& position) {
    // The light's id argument is its index at creation, and the position is normalized before
    // storing.
    lights.push_back(std::make_unique<Light>(static_cast<int>(lights.size()), Normalized(position),
                                             CVector4(0.15f, 0.15f, 0.15f, 1),
                                             CVector4(0.99f, 0.99f, 0.99f, 1), CVector4(1, 1, 1, 1),
                                             spotDirection, 0.0f, 180.0f, 1.0f, 0.0f, 0.0f));
    return lights.back().get();
}

void ResourceSet::ApplyLights() const {
    if (lights.empty()) {
        glDisable(GL_LIGHTING);
        return;
    }
    glEnable(GL_LIGHTING);
    // Lights are applied from the last added to the first.
    for (auto it = lights.rbegin(); it != lights.rend(); ++it) {
        (*it)->Apply();
        glEnable((*it)->lightId);
    }
}

CurveList* ResourceSet::GetCurves(const std::string& name) {
    if (CurveList* known = curveNames.Find(name)) return known;
    auto curves = std::make_unique<CurveList>();
    if (!LoadCurves((gDataRoot + name).c_str(), *curves)) return nullptr;
    curveNames.Register(name, curves.get());
    curveSets.push_back(std::move(curves));
    return curveSets.back().get();
}

Sample* ResourceSet::GetSharedSample() {
    // Built once, on the first call.
    static const std::string kName = programsounds::kSharedSample;
    ResourceSet* level = gCurrentLevelResources;
    if (!level) return nullptr;
    if (Sample* known = level->sampleNames.Find(kName)) {
        // The new record copies the known one's fields and shares its buffer through the
        // shared_ptr.
        level->samples.push_back(std::make_unique<Sample>(*known));
        return level->samples.back().get();
    }
    auto sample = std::make_unique<Sample>();
    sample->buffer = std::make_shared<std::vector<double>>();
    CFileBlockOgg ogg;
    // A failed load registers nothing, so a later call tries again.
    if (!ogg.Load((gDataRoot + "audio/" + kName).c_str())) return nullptr;
    // Only mono or stereo at 44100 Hz is decoded; any other format is still registered, with an
    // empty buffer that later calls share.
    if ((ogg.channels == 1 || ogg.channels == 2) && ogg.rate == 44100) {
        const auto* pcm = reinterpret_cast<const int16_t*>(ogg.data.get());
        // Each frame holds 2 bytes per channel, so 176400 stereo bytes give 44100 frames; only the
        // first channel of each frame is kept.
        const size_t frames = ogg.pcmBytes / (2 * ogg.channels);
        sample->buffer->reserve(frames);
        for (size_t f = 0; f < frames; ++f)
            sample->buffer->push_back(pcm[f * ogg.channels] * (1.0 / 32760.0));
    }
    level->sampleNames.Register(kName, sample.get());
    level->samples.push_back(std::move(sample));
    return level->samples.back().get();
}

void ResourceSet::UploadAll() {
    for (auto& t : textures) t->Upload();
    // Unbinds so that the last uploaded texture is not left bound.
    glBindTexture(GL_TEXTURE_2D, 0);
    for (auto& l : lights) l->Apply();
    for (auto& a : animObjects) a->GlCreate();
}

void ResourceSet::ReleaseAllGL() {
    for (auto& t : textures) t->ReleaseGL();
    for (auto& a : animObjects) a->GlRelease();
}

void ResourceSet::StopAllSources() {
    for (auto& s : sources)
        if (s->name != 0) alSourceStop(s->name);
}

void ResourceSet::Clear() {
    for (auto& t : textures) t->Delete();
    textures.clear();
    samples.clear();
    for (auto& s : sources) DeleteSource(*s);
    sources.clear();
    for (auto& b : buffers) DeleteBuffer(*b); // after the sources that may play them
    buffers.clear();
    meshes.clear();
    md5Models.clear();
    animObjects.clear();
    lights.clear();
    curveSets.clear();
    // The registries hold raw pointers into the vectors cleared above, so they are emptied in the
    // same call.
    textureNames.Clear();
    soundNames.Clear();
    curveNames.Clear();
    md5Names.Clear();
    sampleNames.Clear();
    animNames.Clear();
}

bool LoadGameXml(std::vector<std::string>& levels, std::string* gameName) {
    levels.clear();
    tinyxml2::XMLDocument doc;
    if (!xmlread::LoadDocument((gDataRoot + "game.xml").c_str(), doc)) return false;
    bool inGame = false;
    std::string name;
    // Depth first, each element before its children, children in document order.
    std::function<void(const tinyxml2::XMLElement*)> walk = [&](const tinyxml2::XMLElement* e) {
        for (; e; e = e->NextSiblingElement()) {
            // inGame is never reset, so any level element after the first game element in document
            // order is listed, inside that element or not.
            const bool isGame = std::strcmp(e->Name(), "game") == 0;
            const bool isLevel = std::strcmp(e->Name(), "level") == 0;
            for (const tinyxml2::XMLAttribute* a = e->FirstAttribute(); a; a = a->Next()) {
                if (std::strcmp(a->Name(), "name") != 0) continue;
                // Only the name of a game element reached before any other game element is taken,
                // cut to 255 characters.
                if (isGame && !inGame) name = std::string(a->Value()).substr(0, 255);
                if (isLevel && inGame) {
                    name = std::string(a->Value()).substr(0, 255);
                    // The full attribute value is listed, without the 255-character cut.
                    levels.push_back(a->Value());
                }
            }
            if (isGame) inGame = true;
            walk(e->FirstChildElement());
        }
    };
    walk(doc.FirstChildElement());
    if (gameName) *gameName = name;
    return true;
}

bool ListFiles(std::string directory, const std::string& pattern, std::vector<std::string>& out) {
    out.clear();
    if (directory.empty()) return false;
    if (directory.back() != '/') directory += '/';
    DIR* dir = opendir(directory.c_str());
    if (!dir) return false;
    std::vector<std::string> names;
    while (const dirent* entry = readdir(dir)) {
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
        // With flags 0, "*" also matches names that begin with a dot.
        if (fnmatch(pattern.c_str(), entry->d_name, 0) == 0) names.emplace_back(entry->d_name);
    }
    closedir(dir);
    std::sort(names.begin(), names.end()); // the directory's own order is arbitrary: keep runs repeatable
    for (const std::string& n : names) out.push_back(directory + n);
    // Also false when the directory exists but nothing matches; out is empty in every false case.
    return !out.empty();
}
