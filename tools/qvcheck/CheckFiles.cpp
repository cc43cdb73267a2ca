// The checker's plumbing (reports, files read once, the XML schema pass) and the file formats below
// the game files: images, sounds, synthesizer patches and OBJ models with their MTL libraries.
#include "tools/qvcheck/Check.h"

#include "gfx/MeshObj.h"
#include "gfx/Texture.h"
#include "res/FileBlockTxt.h"
#include "res/ResourceSet.h"
#include "res/XmlRead.h"
#include "synth/OpMan.h"
#include "synth/Patch.h"

#include <fnmatch.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <utility>

namespace {

// With flags 0, a '*' in a pattern also matches '/' and a leading dot, so a pattern such as "a*"
// accepts "a/b".
bool Matches(const char* pattern, const char* name) {
    return fnmatch(pattern, name, 0) == 0;
}

// The first rule in schema order wins, so a broad pattern placed early hides every later rule that
// the same name would match. A rule's `accepts` can refuse a name its pattern matched, and then
// the search goes on to the next rule. The pointer returned points into `schema` and is valid only
// while `schema` lives.
const ElementRule* FindElementRule(const Schema& schema, const char* name) {
    for (const ElementRule& rule : schema)
        if (Matches(rule.pattern, name) && (!rule.accepts || rule.accepts(name))) return &rule;
    return nullptr;
}

// Attribute patterns are tried in order as well; the first one that matches decides the value
// kind.
const AttributeRule* FindAttributeRule(const ElementRule& rule, const char* name) {
    for (const AttributeRule& a : rule.attributes)
        if (Matches(a.pattern, name)) return &a;
    return nullptr;
}

// The parsed numbers are thrown away: only whether the game's readers accept the text matters.
// Text attributes always pass.
bool IsNumber(Value value, const char* text) {
    int i = 0;
    double d = 0;
    if (value == Value::kInteger) return xmlread::ReadInt(text, i);
    if (value == Value::kReal) return xmlread::ReadDouble(text, d);
    return true;
}

// For a "<dir>x.wav" directly in dir, "<dir>x" + ext: the file the start-up makes that WAV from.
// Otherwise nothing.
std::string Beside(const std::string& rel, const std::string& dir, const char* ext) {
    // For example, "audio/es_mono/boom.wav" with dir "audio/es_mono/" and ext ".txt" gives
    // "audio/es_mono/boom.txt". "audio/es_mono/sub/x.wav" gives nothing because of the '/' after
    // dir, and "audio/es_mono/.wav" gives nothing because it is no longer than dir plus ".wav".
    const std::string wav = ".wav";
    if (rel.size() <= dir.size() + wav.size() || rel.compare(0, dir.size(), dir) != 0 ||
        rel.find('/', dir.size()) != std::string::npos ||
        rel.compare(rel.size() - wav.size(), wav.size(), wav) != 0)
        return {};
    return rel.substr(0, rel.size() - wav.size()) + ext;
}

// The patch the start-up renders to this sound, or nothing.
std::string RenderedFrom(const std::string& rel) {
    // A path can sit directly in only one of the two directories, so trying mono first decides
    // nothing by itself.
    const std::string mono = Beside(rel, "audio/es_mono/", ".txt");
    return mono.empty() ? Beside(rel, "audio/es_stereo/", ".txt") : mono;
}

} // namespace

// The first flush sends output still buffered in stdio to the real destination, so it is not
// captured. If the scratch file or the dup fails, f still runs uncaptured and the result is empty,
// just as when f prints nothing. Callers therefore cannot tell these cases apart.
std::string Captured(int fd, const std::function<void()>& f) {
    std::fflush(nullptr);
    FILE* scratch = std::tmpfile();
    const int saved = scratch ? dup(fd) : -1;
    if (saved < 0 || dup2(fileno(scratch), fd) < 0) {
        if (saved >= 0) close(saved);
        if (scratch) std::fclose(scratch);
        f();
        return {};
    }
    f();
    // This flush moves f's buffered output into the scratch file before fd is restored. Otherwise
    // that output would come out later on the real stream.
    std::fflush(nullptr);
    dup2(saved, fd);
    close(saved);
    std::rewind(scratch);
    char line[256] = {};
    // Only the first line is kept, at most 255 bytes of it, with its line ending cut off.
    const bool any = std::fgets(line, sizeof line, scratch) != nullptr;
    std::fclose(scratch);
    if (!any) return {};
    line[std::strcspn(line, "\r\n")] = 0;
    return line;
}

// ---------------------------------------------------------------------------------------------------
// Reports and files

Checker::Checker(std::string dir) : dataDir(std::move(dir)) {
    while (dataDir.size() > 1 && dataDir.back() == '/') dataDir.pop_back();
}

void Checker::Report(const std::string& file, int line, const std::string& message) {
    const std::string text = file + ":" + std::to_string(line) + ": " + message;
    if (printed.insert(text).second) std::printf("%s\n", text.c_str());
}

void Checker::At(const Ref& at, const std::string& message) {
    Report(at.file, at.line, at.subject.empty() ? message : at.subject + ": " + message);
}

void Checker::Missing(const Ref& at, const std::string& what, const std::string& rel,
                      const std::string& context) {
    At(at, what + " \"" + rel + "\" not found" + (context.empty() ? "" : " (" + context + ")"));
}

std::string Checker::Full(const std::string& rel) const {
    return dataDir + "/" + rel;
}

bool Checker::Exists(const std::string& rel) const {
    std::error_code ec;
    return std::filesystem::is_regular_file(Full(rel), ec);
}

// The result is remembered per path, whatever check asked for it. A later call with another check
// function returns the first result and does not run the new check. The true stored before the
// check runs makes a reference cycle count as a success.
bool Checker::Once(const std::string& rel, FileCheck check) {
    if (auto it = checked.find(rel); it != checked.end()) return it->second;
    checked[rel] = true; // a file that names itself is not checked again while it is being checked
    const bool ok = (this->*check)(rel);
    checked[rel] = ok;
    return ok;
}

// Existence is tested on every call, so every referrer of a missing file gets its own line.
bool Checker::Need(const Ref& at, const std::string& what, const std::string& rel, FileCheck check,
                   const std::string& context) {
    if (!Exists(rel)) {
        Missing(at, what, rel, context);
        return false;
    }
    return Once(rel, check);
}

const std::string* Checker::Text(const std::string& rel) {
    if (auto it = texts.find(rel); it != texts.end()) return &it->second;
    if (unreadableTexts.count(rel)) return nullptr;
    filesRead.insert(rel);
    CFileBlockTxt block;
    if (!block.Load(Full(rel).c_str()) || !block.data) {
        unreadableTexts.insert(rel);
        Report(rel, 0, "cannot be read");
        return nullptr;
    }
    // The whole text: the patch reader refuses a zero byte, the model readers stop at the first one
    // (they read c_str()).
    return &(texts[rel] = std::string(block.Text()));
}

// ---------------------------------------------------------------------------------------------------
// XML

bool Checker::ParseXml(const std::string& rel, tinyxml2::XMLDocument& doc) {
    filesRead.insert(rel);
    // A false with no parser error means the load stopped before parsing.
    if (xmlread::LoadDocument(Full(rel).c_str(), doc)) return true;
    if (doc.Error()) {
        // The parser's text is "Error=... ErrorID=... Line number=N: detail"; the detail is what helps.
        std::string detail = doc.ErrorName();
        const std::string text = doc.ErrorStr() ? doc.ErrorStr() : "";
        // For "Error=E ErrorID=8 Line number=12: <foo" the detail becomes "E, <foo". Without "Line
        // number=" the search starts at npos, finds nothing, and the detail stays the error name.
        if (const size_t at = text.find(": ", text.find("Line number=")); at != std::string::npos)
            detail += ", " + text.substr(at + 2);
        Report(rel, doc.ErrorLineNum(), "not well-formed XML (" + detail + "): the game reads nothing of it");
    } else {
        Report(rel, 0,
               "cannot be read as XML (larger than " + std::to_string(xmlread::kMaxFileBytes >> 20) +
                   " MiB, or not a file)");
    }
    return false;
}

void Checker::CheckSchema(const std::string& rel, const tinyxml2::XMLDocument& doc, const Schema& schema) {
    xmlread::Walk(
        doc,
        [&](const tinyxml2::XMLNode& node) {
            const tinyxml2::XMLElement* e = node.ToElement();
            if (!e) return true;
            const std::string element = std::string("<") + e->Name() + ">";
            // An element that has no rule gets a single report; its attributes are not looked at.
            const ElementRule* rule = FindElementRule(schema, e->Name());
            if (!rule) {
                Report(rel, e->GetLineNum(), "unknown element " + element + ": the game ignores it");
                return true;
            }
            for (const tinyxml2::XMLAttribute* a = e->FirstAttribute(); a; a = a->Next()) {
                const AttributeRule* attribute = FindAttributeRule(*rule, a->Name());
                const std::string name = std::string("\"") + a->Name() + "\"";
                if (!attribute)
                    Report(rel, a->GetLineNum(),
                           element + ": unknown attribute " + name + ": the game ignores it");
                else if (!IsNumber(attribute->value, a->Value()))
                    Report(rel, a->GetLineNum(),
                           element + ": attribute " + name + " is not a number: \"" + a->Value() + "\"");
            }
            return true;
        },
        [](const tinyxml2::XMLNode&) {});
}

Ref Checker::RefTo(const std::string& rel, const tinyxml2::XMLElement& e, const std::string& subject) const {
    return Ref{rel, e.GetLineNum(), subject};
}

Ref Checker::RefTo(const std::string& rel, const tinyxml2::XMLAttribute& a,
                   const std::string& subject) const {
    return Ref{rel, a.GetLineNum(), subject};
}

// ---------------------------------------------------------------------------------------------------
// Images, sounds, patches

bool Checker::CheckImage(const std::string& rel) {
    filesRead.insert(rel);
    ::Texture texture;
    // The image is decoded into a throwaway texture only to see whether the game's loader accepts
    // it.
    if (LoadImageFile(Full(rel), texture, false, false)) return true;
    Report(rel, 0, "cannot be read as an image (the game reads BMP, PNG and JPEG files, by their extension)");
    return false;
}

bool Checker::CheckSoundFile(const std::string& rel) {
    filesRead.insert(rel);
    SoundPcm pcm;
    if (!ReadSoundFile(Full(rel), pcm)) {
        Report(rel, 0,
               "cannot be read as a sound (the game reads 8- and 16-bit PCM WAV and Ogg Vorbis files, "
               "by their extension)");
        return false;
    }
    // A file that decodes but has three or more channels still fails the check.
    if (pcm.channels == 1 || pcm.channels == 2) return true;
    Report(rel, 0, std::to_string(pcm.channels) + " channels: the game plays mono and stereo sounds only");
    return false;
}

bool Checker::CheckPatchFile(const std::string& rel) {
    const std::string* text = Text(rel);
    if (!text) return false;
    PatchReport report;
    if (CheckPatch(*text, report)) return true;
    for (const std::string& error : report.errors) {
        int line = 0, used = 0;
        if (std::sscanf(error.c_str(), "line %d: %n", &line, &used) == 1 && used > 0)
            Report(rel, line, error.substr(static_cast<size_t>(used)));
        else
            Report(rel, 0, error);
    }
    return false;
}

void Checker::NeedTexture(const Ref& at, const std::string& name, const std::string& context) {
    Need(at, "texture", "tex/" + name, &Checker::CheckImage, context);
}

void Checker::NeedSound(const Ref& at, const std::string& name) {
    const std::string rel = "audio/" + name;
    // Sounds the start-up makes: a patch's rendering (also one left empty by an aborted start is made
    // again) and the WAV copy of a sample's Ogg file.
    const std::string patch = RenderedFrom(rel);
    std::error_code ec;
    // When the sound is the rendering of an existing patch and the WAV is missing or empty, only
    // the patch is checked, since the start-up makes the WAV. For example, "es_mono/boom.wav"
    // checks "audio/es_mono/boom.txt".
    if (!patch.empty() && Exists(patch) && (!Exists(rel) || std::filesystem::file_size(Full(rel), ec) == 0)) {
        Once(patch, &Checker::CheckPatchFile);
        return;
    }
    // A sample's WAV copy is made from its Ogg file, which is what a new installation reads.
    const std::string ogg = Beside(rel, "audio/sample/", ".ogg");
    // An existing Ogg is always checked. The WAV is checked too unless it is an empty copy, and
    // nothing is reported missing while the Ogg exists.
    const bool fromOgg = !ogg.empty() && Exists(ogg);
    if (fromOgg) Once(ogg, &Checker::CheckSoundFile);
    if (Exists(rel) && (!fromOgg || std::filesystem::file_size(Full(rel), ec) != 0)) {
        Once(rel, &Checker::CheckSoundFile);
        return;
    }
    if (!fromOgg) Missing(at, "sound", rel);
}

// ---------------------------------------------------------------------------------------------------
// Models

bool Checker::NeedModel(const Ref& at, const std::string& model, const std::string& file, bool textures,
                        std::vector<std::string>* objects) {
    std::string dir = "model/" + model;
    // The model name may or may not end in '/'; both name the same directory.
    if (dir.back() != '/') dir += '/';
    const std::string objRel = dir + file;
    if (!Exists(objRel)) {
        Missing(at, "model", objRel);
        return false;
    }
    const std::string* obj = Text(objRel);
    // Text() has already reported an unreadable OBJ.
    if (!obj) return false;
    std::vector<std::unique_ptr<CGMeshObj>> meshes;
    std::string libraryName;
    // The reader prints "ERROR" at a face index out of range and stops reading there.
    const std::string complaint =
        Captured(STDOUT_FILENO, [&] { CGMeshObj::LoadObjects(obj->c_str(), &meshes, false, &libraryName); });
    // Any first line the reader prints to stdout counts as the out-of-range face complaint, not
    // only "ERROR".
    if (!complaint.empty())
        Report(objRel, 0,
               "a face names a vertex, normal or texture coordinate that is not there: the model "
               "ends before that face");
    if (meshes.empty()) Report(objRel, 0, "holds no object (no \"o NAME\" line): nothing of it is drawn");

    // The material library is looked up in the model's own directory.
    const std::string libraryRel = libraryName.empty() ? "" : dir + libraryName;
    const std::string* library = nullptr;
    if (!libraryName.empty()) {
        if (Exists(libraryRel))
            library = Text(libraryRel);
        else
            Missing(at, "material library", libraryRel, "named by " + objRel);
    }
    for (const auto& mesh : meshes) {
        // Object names are collected even when the library is missing or unreadable.
        if (objects) objects->push_back(mesh->name);
        // A library that exists but cannot be read leaves `library` null while `libraryName` is
        // not empty. Neither branch runs then, so no material or texture is checked.
        if (library) {
            Material material;
            std::string diffuse, bump;
            // Each object's material is looked up in the library text on its own. A failure is
            // reported at the referrer, and that object's textures are skipped.
            if (!CGMeshObj::LoadMaterial(library->c_str(), mesh->materialName, material, &diffuse, &bump)) {
                At(at, "material \"" + mesh->materialName + "\" of object \"" + mesh->name + "\" in " +
                           objRel + " is not in " + libraryRel);
                continue;
            }
            const std::string context = "material " + mesh->materialName + " in " + libraryRel;
            if (textures && !diffuse.empty()) NeedTexture(at, diffuse, context);
            if (textures && !bump.empty()) NeedTexture(at, bump, context);
        } else if (textures && libraryName.empty() && !mesh->materialName.empty()) {
            // Without a library the material name is the texture's name.
            NeedTexture(at, mesh->materialName, "material name of object " + mesh->name + " in " + objRel);
        }
    }
    // The result is false only when the OBJ is missing or unreadable; problems found inside the
    // model are reported but still return true.
    return true;
}
