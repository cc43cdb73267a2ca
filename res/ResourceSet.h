// ResourceSet: names under data/ turned into loaded objects, owned by the set and released together.
//
// Three sets exist at a time (title menu, world, current level). Textures, sounds, curve sets and MD5
// models are cached by name, so a second request returns the same object; models are read again on
// every request. The current level's set is reachable process-wide for game objects.
#pragma once

#include "res/DataDir.h" // gDataRoot: every path is relative to it
#include "audio/Audio.h"
#include "gfx/Light.h"
#include "gfx/Md5.h"
#include "gfx/Mesh.h"
#include "gfx/MeshObj.h"
#include "gfx/Texture.h"
#include "res/XmlCurves.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// A decoded sound kept in memory; copies share the sample buffer.
struct Sample {
    int handle = 0;
    double scale1 = 1.0, scale2 = 1.0;
    int position = 0;
    bool flag = false;
    std::shared_ptr<std::vector<double>> buffer;
};

// An animated model object kept by a set; the game's animated objects implement this.
class CResAnimObject {
  public:
    virtual ~CResAnimObject() = default;
    virtual void GlCreate() = 0;
    virtual void GlRelease() = 0;
    // A new object sharing the prototype's data.
    virtual std::unique_ptr<CResAnimObject> Copy() const = 0;
};

// Names to objects of one kind: appended at the end, searched from the start, first match wins.
template <class T> class CRegistry {
  public:
    T* Find(const std::string& name) const {
        for (const auto& [key, object] : entries)
            if (key == name) return object;
        return nullptr;
    }
    void Register(const std::string& name, T* object) { entries.emplace_back(name, object); }
    void Clear() { entries.clear(); }

  private:
    std::vector<std::pair<std::string, T*>> entries;
};

class ResourceSet {
  public:
    ResourceSet() = default;
    ResourceSet(const ResourceSet&) = delete;
    ResourceSet& operator=(const ResourceSet&) = delete;
    ~ResourceSet();

    // "tex/" + name, cached under name + "s" (smooth) + "c" (clamp); not uploaded here.
    Texture* GetTexture(const std::string& name, bool smooth, bool clamp);
    // "audio/" + name (WAV or Ogg), cached under name.
    SoundBuffer* GetSound(const std::string& name);
    // A new source playing the buffer with the defaults; never cached.
    SoundSource* CreateSource(const SoundBuffer* buffer);
    // A new source made with CopySource from the template, kept in this set's source list; null when
    // no source can be made.
    SoundSource* CopySourceOf(const SoundSource& from);
    // The meshes of "model/" + model + "/" + file with their materials and textures; never cached.
    std::vector<CGMeshObj*> LoadModel(const std::string& model, const std::string& file, bool smooth,
                                      bool withoutTextures);
    CGMeshObj* GetModelPart(const std::string& model, const std::string& file, bool smooth);
    // An MD5 model with its animations baked and the textures its shaders name, kept in the current
    // level resources (this set when there are none) under the mesh name, "&" and each animation.
    Md5Model* GetMD5Model(const std::string& meshName, const std::vector<std::string>& animNames);
    // An animated object from the current level resources: a copy of a known one, or a new one loaded
    // from its XML. Needs an animated-object loader (SetAnimObjectLoader).
    CResAnimObject* GetAnimObject(const std::string& xmlName);
    Light* AddLight(const CVector4& spotDirection, const CVector4& position);
    void ApplyLights() const;
    CurveList* GetCurves(const std::string& name);
    // The sample "bab.ogg" of the current level resources, as a new record sharing its buffer.
    Sample* GetSharedSample();

    void UploadAll();
    void ReleaseAllGL();
    void StopAllSources();
    // Releases everything: textures, samples, sources, buffers (after the sources), meshes, MD5
    // models, animated objects, lights, curve sets, then the names. The set stays usable.
    void Clear();

    Material defaultMaterial;
    size_t TextureCount() const { return textures.size(); }
    size_t SoundCount() const { return buffers.size(); }
    size_t MeshCount() const { return meshes.size(); }
    size_t LightCount() const { return lights.size(); }
    const Light* LightAt(size_t i) const { return i < lights.size() ? lights[i].get() : nullptr; }

  private:
    std::vector<std::unique_ptr<Texture>> textures;
    std::vector<std::unique_ptr<Sample>> samples;
    std::vector<std::unique_ptr<SoundSource>> sources;
    std::vector<std::unique_ptr<SoundBuffer>> buffers;
    std::vector<std::unique_ptr<CGMeshObj>> meshes;
    std::vector<std::unique_ptr<Md5Model>> md5Models;
    std::vector<std::unique_ptr<CResAnimObject>> animObjects;
    std::vector<std::unique_ptr<Light>> lights;
    std::vector<std::unique_ptr<CurveList>> curveSets;

    CRegistry<Texture> textureNames;
    CRegistry<SoundBuffer> soundNames;
    CRegistry<CurveList> curveNames;
    CRegistry<Md5Model> md5Names;
    CRegistry<Sample> sampleNames;
    CRegistry<CResAnimObject> animNames;
};

// The set of the running level (null between levels); game objects load through it.
extern ResourceSet* gCurrentLevelResources;
// Creates and loads an animated object from its XML name; null when it does not load.
using AnimObjectLoader = std::function<std::unique_ptr<CResAnimObject>(const std::string& xmlName)>;
void SetAnimObjectLoader(AnimObjectLoader loader);

// Loads data root + path into the record: filters and wraps from smooth and clamp, the reader chosen
// by the extension (bmp, png, jpg, jpeg; any case). False for other extensions or a bad file.
bool LoadImage(const std::string& path, Texture& texture, bool smooth, bool clamp);
// The same for a path taken as it is (not under the data root).
bool LoadImageFile(const std::string& fullPath, Texture& texture, bool smooth, bool clamp);

// A sound file's samples as GetSound hands them to a buffer.
struct SoundPcm {
    std::vector<unsigned char> bytes; // interleaved; 16-bit signed, or 8-bit unsigned from an 8-bit WAV
    int channels = 0;
    int rate = 0;
    int bitsPerSample = 16;
};
// Reads a WAV or Ogg Vorbis file (by the extension, any case) at the path taken as it is; false for
// other extensions and for files the readers refuse.
bool ReadSoundFile(const std::string& fullPath, SoundPcm& out);

// The game's name and its levels in play order, from data root + "game.xml". False when the file
// is missing or malformed (the list stays empty then).
bool LoadGameXml(std::vector<std::string>& levels, std::string* gameName = nullptr);

// directory + name of every entry of the directory matching the wildcard pattern ("*.ogg"), in
// name order; false when there is none or the directory does not exist.
bool ListFiles(std::string directory, const std::string& pattern, std::vector<std::string>& out);
