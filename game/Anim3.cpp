/*
 * Loads an anim XML file into a CGmObjAnim3, then plays, draws and queries it. The "animation"
 * element picks an MD5 model and builds one frame model per animation frame (part meshes and
 * bounds) in a shared AnimShared block, plus a per-object sequence for each animation. "action"
 * elements list sequence numbers and an optional sound. "joint_tracker" elements precompute a
 * joint position and direction for every frame model. Copies share the AnimShared block through
 * its refCount but get their own actions, sequences and sound sources, and only an object whose
 * shareCount is 1 builds or frees display lists. Advance moves the current frame, and Draw,
 * GetBounds and DebugDraw all find it through CurrentFrameIndex.
 */
#include "game/Anim3.h"

#include "audio/Audio.h"
#include "game/Shape.h"
#include "gfx/Md5.h"
#include "res/XmlRead.h"

#include <GL/gl.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <limits>
#include <utility>

namespace {

// Bounds on what an anim XML file may ask for; anything beyond is ignored.
constexpr std::size_t kMaxText = 255;             // names and file names are cut to this many characters
constexpr std::size_t kMaxAnimList = 1024;        // animation numbers per action
constexpr std::size_t kMaxActions = 1024;         // actions per file
constexpr std::size_t kMaxTrackers = 256;         // joint trackers per file
constexpr std::size_t kMaxFrameModels = 1u << 18; // frame models per object: later animations get no sequence
// The tracker check multiplies (trackers + 1) by the frame model count, so with the full 262144
// frame models at most 8 trackers fit.
constexpr std::size_t kMaxTrackedRecords = 1u << 21; // trackers × frame models

// Advance adds this to the sequence time on every call, so playback speed assumes one call per
// 1/60 s update.
constexpr double kUpdateStep = 1.0 / 60.0;
// A frame's bounds start with min at +kFar and max at -kFar, an inverted box that its part boxes
// are then included into.
constexpr float kFar = 999999.9f;

// Every name and file name read from the XML goes through here, so it is cut to at most kMaxText
// characters.
std::string Text(const char* value) {
    return xmlread::Truncated(value, kMaxText);
}

// Seconds per frame: 1 / rate, an infinite duration (the first frame stays) for a rate that is not positive.
double FrameDurationOf(float rate) {
    // The negated comparison also sends NaN to infinity. With an infinite duration, Advance's
    // while loop never runs, so the sequence stays on frame 0. A rate of 25 gives 0.04 s.
    if (!(rate > 0.0f)) return std::numeric_limits<double>::infinity();
    return 1.0 / static_cast<double>(rate);
}

} // namespace

// Appends integers from a comma-separated list, skipping any field ReadInt rejects, so "1,x,3"
// yields 1 and 3 if "x" fails to parse. The cap counts entries already in `out`.
void ReadAnimNumbers(const char* text, std::vector<int>& out) {
    const char* at = text;
    while (at && *at) {
        if (out.size() >= kMaxAnimList) return;
        int n = 0;
        if (xmlread::ReadInt(at, n)) out.push_back(n);
        const char* comma = std::strchr(at, ',');
        if (!comma) return;
        at = comma + 1;
    }
}

FrameModel::~FrameModel() {
    // The list is deleted only while GL still reports it as a list, so a list already freed by
    // GlRelease or a lost context is not deleted twice.
    if (displayList != 0 && glIsList(displayList)) glDeleteLists(displayList, 1);
}

// The bases are default-constructed empty, so CopyFrom has nothing to release before it shares the
// source's block.
CGmObjAnim3::CGmObjAnim3(const CGmObjAnim3& source) : CGmObj(), CResAnimObject() {
    CopyFrom(source);
}

CGmObjAnim3::~CGmObjAnim3() {
    Release();
}

// ---------------------------------------------------------------------------------------------------
// Loading

namespace {

// Fills `object` one element at a time in document order. Action and Tracker do nothing until
// Animation has set a model, so those elements must come after "animation".
struct AnimLoader {
    CGmObjAnim3& object;

    void Animation(const tinyxml2::XMLElement& e) {
        if (object.model) return; // a second "animation" element is ignored once a model is loaded
        std::string mesh;
        std::vector<std::string> animNames;
        for (const tinyxml2::XMLAttribute* a = e.FirstAttribute(); a; a = a->Next()) {
            const char* name = a->Name();
            if (std::strcmp(name, "mesh") == 0) {
                mesh = Text(a->Value());
            } else if (std::strncmp(name, "anim_", 5) == 0) {
                int n = -1;
                // The digits after "anim_" index the name slot, so a lone "anim_2" gives three
                // names whose first two stay empty. Out-of-range or unparsable numbers are
                // dropped.
                if (!xmlread::ReadInt(name + 5, n) || n < 0 || n >= kAnimMaxAnimations) continue;
                if (animNames.size() < std::size_t(n) + 1) animNames.resize(std::size_t(n) + 1);
                animNames[std::size_t(n)] = Text(a->Value());
            }
        }
        if (mesh.empty() || !gCurrentLevelResources) return;
        Md5Model* model = gCurrentLevelResources->GetMD5Model(mesh, animNames);
        if (!model) return;
        object.model = model;
        BuildFrames(*model);
    }

    // A first pass sums the frames that fit under kMaxFrameModels so the vector is reserved once.
    // The second pass repeats the same greedy test. With frame counts 200000, 100000 and 50000,
    // the second animation is skipped (300000 > 262144) and the third still fits (total 250000).
    void BuildFrames(const Md5Model& model) {
        AnimShared& shared = *object.shared;
        const std::size_t animCount = model.anims.size();
        const std::size_t partCount = model.parts.size();
        // Sequences are indexed by animation number, so a skipped animation leaves a null entry
        // that every lookup checks for.
        object.sequences.clear();
        object.sequences.resize(animCount);
        shared.frameModels.clear();
        std::size_t total = 0;
        for (std::size_t a = 0; a < animCount; ++a) {
            const std::size_t frames = std::size_t(std::max(0, model.FrameCount(int(a))));
            if (frames <= kMaxFrameModels - total) total += frames;
        }
        shared.frameModels.reserve(total);

        for (std::size_t a = 0; a < animCount; ++a) {
            const int frameCount = std::max(0, model.FrameCount(int(a)));
            if (std::size_t(frameCount) > kMaxFrameModels - shared.frameModels.size())
                continue; // beyond the cap: this animation has no sequence
            const Md5Anim& anim = *model.anims[a];
            auto sequence = std::make_unique<AnimSequence>();
            sequence->frameDuration = FrameDurationOf(model.FrameRate(int(a)));
            // A sequence stores indices into shared.frameModels, not frame models, so copies of
            // the object can share the frame data.
            sequence->frames.resize(std::size_t(frameCount));
            for (int f = 0; f < frameCount; ++f) {
                auto frame = std::make_unique<FrameModel>();
                frame->anim = int(a);
                frame->frame = f;
                frame->partBoxes.resize(partCount);
                frame->partMeshes.resize(partCount, nullptr);
                for (std::size_t p = 0; p < partCount; ++p) {
                    if (anim.partCount <= 0 || p >= std::size_t(anim.partCount)) continue;
                    // frameMeshes is flat and frame-major: with partCount 3, frame 2, part 1 is
                    // entry 7.
                    const std::size_t at = std::size_t(f) * std::size_t(anim.partCount) + p;
                    if (at >= anim.frameMeshes.size() || !anim.frameMeshes[at]) continue;
                    frame->partMeshes[p] = anim.frameMeshes[at].get();
                    MeshBounds(frame->partMeshes[p], frame->partBoxes[p]);
                }
                Box bounds{CVector4(kFar, kFar, kFar), CVector4(-kFar, -kFar, -kFar)};
                for (const Box& box : frame->partBoxes) bounds.Include(box);
                frame->min = bounds.min;
                frame->max = bounds.max;
                // The index is global across animations: frames of later animations continue where
                // earlier ones ended.
                sequence->frames[std::size_t(f)] = int(shared.frameModels.size());
                shared.frameModels.push_back(std::move(frame));
            }
            sequence->time = 0;
            sequence->current = 0;
            object.sequences[a] = std::move(sequence);
        }
    }

    // Attributes are read in order. "name" starts a new action, and "anim" and "sound" attach to
    // the most recent one in the same element, so they are ignored before any name. Past
    // kMaxActions, action is reset to null so the following attributes are dropped.
    void Action(const tinyxml2::XMLElement& e) {
        if (!object.model) return;
        AnimAction* action = nullptr;
        for (const tinyxml2::XMLAttribute* a = e.FirstAttribute(); a; a = a->Next()) {
            const char* name = a->Name();
            if (std::strcmp(name, "name") == 0) {
                if (object.actions.size() >= kMaxActions) {
                    action = nullptr;
                    continue;
                }
                auto created = std::make_unique<AnimAction>();
                created->name = Text(a->Value());
                // The index equals the action's position in `actions`, which is what FindAction
                // and SelectAction use.
                created->index = int(object.actions.size());
                action = created.get();
                object.actions.push_back(std::move(created));
            } else if (std::strcmp(name, "anim") == 0) {
                if (action && a->Value() && a->Value()[0])
                    ReadAnimNumbers(a->Value(), action->sequenceIndices);
            } else if (std::strcmp(name, "sound") == 0) {
                if (!action || !gCurrentLevelResources) continue;
                const SoundBuffer* buffer = gCurrentLevelResources->GetSound(Text(a->Value()));
                if (!buffer) continue;
                if (SoundSource* source = gCurrentLevelResources->CreateSource(buffer))
                    action->sound = source;
            }
        }
        if (action) action->current = 0;
    }

    // "name" must precede "joint" in the element. A name already tracked is skipped, and records
    // are indexed exactly like shared.frameModels, one per frame model.
    void Tracker(const tinyxml2::XMLElement& e) {
        if (!object.model) return;
        AnimShared& shared = *object.shared;
        std::string trackerName;
        for (const tinyxml2::XMLAttribute* a = e.FirstAttribute(); a; a = a->Next()) {
            const char* name = a->Name();
            if (std::strcmp(name, "name") == 0) {
                trackerName = Text(a->Value());
            } else if (std::strcmp(name, "joint") == 0) {
                const int j = object.model->FindJoint(Text(a->Value()).c_str());
                if (j < 0 || trackerName.empty()) continue;
                const bool known = std::any_of(shared.trackers.begin(), shared.trackers.end(),
                                               [&](const auto& t) { return t->name == trackerName; });
                if (known || shared.trackers.size() >= kMaxTrackers ||
                    (shared.trackers.size() + 1) * shared.frameModels.size() > kMaxTrackedRecords)
                    continue;
                auto tracker = std::make_unique<JointTracker>();
                tracker->name = trackerName;
                tracker->records.resize(shared.frameModels.size());
                for (std::size_t i = 0; i < shared.frameModels.size(); ++i) {
                    TrackedJoint& record = tracker->records[i];
                    record.joint = j;
                    const FrameModel& frame = *shared.frameModels[i];
                    object.model->JointInFrame(frame.anim, frame.frame, j, &record.position,
                                               &record.direction);
                }
                shared.trackers.push_back(std::move(tracker));
            }
        }
    }
};

} // namespace

// Any previous content is released first, and a fresh AnimShared with shareCount 1 makes this
// object the owner of display lists. Success means only that a model was found.
bool CGmObjAnim3::Load(const std::string& xmlName) {
    Release();
    shared = new AnimShared;
    shareCount = 1;

    tinyxml2::XMLDocument doc;
    if (xmlread::LoadDocument((gDataRoot + xmlName).c_str(), doc)) {
        AnimLoader loader{*this};
        xmlread::Walk(
            doc,
            [&](const tinyxml2::XMLNode& node) {
                if (const tinyxml2::XMLElement* e = node.ToElement()) {
                    if (xmlread::IsNamed(*e, "animation"))
                        loader.Animation(*e);
                    else if (xmlread::IsNamed(*e, "action"))
                        loader.Action(*e);
                    else if (xmlread::IsNamed(*e, "joint_tracker"))
                        loader.Tracker(*e);
                }
                return true;
            },
            [](const tinyxml2::XMLNode&) {});
    }
    if (!model) return false;
    // Selecting action 0 also rewinds and starts its sound.
    if (actions.empty())
        currentAction = nullptr;
    else
        SelectAction(0);
    return true;
}

// ---------------------------------------------------------------------------------------------------
// Sharing

void CGmObjAnim3::Release() {
    // The last holder deletes the shared block. Other holders only drop the count, and their own
    // actions and sequences are cleared below either way.
    if (shared) {
        if (shared->refCount == 1)
            delete shared;
        else
            --shared->refCount;
    }
    shared = nullptr;
    shareCount = 0;
    actions.clear();
    sequences.clear();
    model = nullptr;
    currentAction = nullptr;
}

// shareCount is a snapshot of refCount: the first copy records 2, while the source keeps its own
// value. Model pointers are shared, not copied.
void CGmObjAnim3::CopyFrom(const CGmObjAnim3& source) {
    if (&source == this) return;
    Release();
    if (source.shared) {
        shared = source.shared;
        ++shared->refCount;
        shareCount = shared->refCount;
    }
    model = source.model;
    currentAction = nullptr;

    actions.resize(source.actions.size());
    for (std::size_t i = source.actions.size(); i-- > 0;) {
        const AnimAction* from = source.actions[i].get();
        if (!from) continue;
        auto copy = std::make_unique<AnimAction>();
        copy->name = from->name;
        copy->index = from->index;
        copy->current = from->current;
        copy->sequenceIndices = from->sequenceIndices;
        if (from->sound && gCurrentLevelResources) {
            copy->sound = gCurrentLevelResources->CopySourceOf(*from->sound);
            // A copy sound is rewound at once so that the copy starts silent.
            RewindSource(copy->sound); // CopySource plays when the template plays: a copy starts silent
        }
        actions[i] = std::move(copy);
    }
    // The copy points at the first action whenever the source had any action selected, whatever
    // its index.
    if (source.currentAction && !actions.empty()) currentAction = actions[0].get();

    // Sequences are copied by value, so each copy keeps its own time and current frame.
    sequences.resize(source.sequences.size());
    for (std::size_t i = 0; i < source.sequences.size(); ++i)
        if (source.sequences[i]) sequences[i] = std::make_unique<AnimSequence>(*source.sequences[i]);
}

std::unique_ptr<CResAnimObject> CGmObjAnim3::Copy() const {
    return std::make_unique<CGmObjAnim3>(*this);
}

// ---------------------------------------------------------------------------------------------------
// Graphics

void CGmObjAnim3::GlCreate() {
    // Only the sole owner compiles lists. Frames whose list still exists are skipped, so calling
    // this again after a partial GlRelease rebuilds only the missing ones.
    if (!shared || shareCount != 1) return;
    for (std::size_t i = shared->frameModels.size(); i-- > 0;) {
        FrameModel* frame = shared->frameModels[i].get();
        if (!frame) continue;
        if (frame->displayList != 0 && glIsList(frame->displayList)) continue;
        if (frame->displayList == 0) frame->displayList = glGenLists(1);
        if (frame->displayList == 0) continue;
        glNewList(frame->displayList, GL_COMPILE);
        for (std::size_t p = frame->partMeshes.size(); p-- > 0;)
            if (frame->partMeshes[p]) frame->partMeshes[p]->Draw();
        glEndList();
    }
}

void CGmObjAnim3::GlRelease() {
    if (!shared || shareCount != 1) return;
    for (std::size_t i = shared->frameModels.size(); i-- > 0;) {
        FrameModel* frame = shared->frameModels[i].get();
        if (!frame || frame->displayList == 0) continue;
        if (glIsList(frame->displayList)) glDeleteLists(frame->displayList, 1);
        frame->displayList = 0;
    }
}

// Follows action.current to a sequence index, that sequence's current frame to a frame model
// index, and checks that the frame model exists. Any out-of-range or null step yields -1.
int CGmObjAnim3::CurrentFrameIndex() const {
    if (!currentAction || !shared) return -1;
    const AnimAction& action = *currentAction;
    if (action.current < 0 || std::size_t(action.current) >= action.sequenceIndices.size()) return -1;
    const int s = action.sequenceIndices[std::size_t(action.current)];
    if (s < 0 || std::size_t(s) >= sequences.size() || !sequences[std::size_t(s)]) return -1;
    const AnimSequence& sequence = *sequences[std::size_t(s)];
    if (sequence.current >= sequence.frames.size()) return -1;
    const int k = sequence.frames[sequence.current];
    if (k < 0 || std::size_t(k) >= shared->frameModels.size() || !shared->frameModels[std::size_t(k)])
        return -1;
    return k;
}

const FrameModel* CGmObjAnim3::CurrentFrameModel() const {
    const int k = CurrentFrameIndex();
    return k < 0 ? nullptr : shared->frameModels[std::size_t(k)].get();
}

void CGmObjAnim3::Draw() {
    const FrameModel* frame = CurrentFrameModel();
    if (frame && frame->displayList != 0) glCallList(frame->displayList);
}

void CGmObjAnim3::DebugDraw() {
    const int k = CurrentFrameIndex();
    if (k >= 0) {
        const std::size_t index = std::size_t(k);
        for (std::size_t t = shared->trackers.size(); t-- > 0;) {
            const JointTracker* tracker = shared->trackers[t].get();
            if (!tracker || index >= tracker->records.size()) continue;
            const TrackedJoint& record = tracker->records[index];
            const CVector4 tip = record.position + record.direction;
            glPushAttrib(GL_ENABLE_BIT);
            glDisable(GL_DEPTH_TEST);
            glBegin(GL_LINES);
            glColor4f(1, 0, 0, 1);
            glVertex3f(record.position.x, record.position.y, record.position.z);
            glColor4f(0, 1, 1, 1);
            glVertex3f(tip.x, tip.y, tip.z);
            glEnd();
            glPopAttrib();
        }
    }
    // The box starts as a point at the origin, so when there is no current frame a zero-size box
    // is drawn.
    Box box;
    box.min = CVector4(0, 0, 0, 1);
    box.max = CVector4(0, 0, 0, 1);
    GetBounds(&box);
    box.DrawWire();
}

bool CGmObjAnim3::GetBounds(Box* box) const {
    if (!box) return false;
    const FrameModel* frame = CurrentFrameModel();
    if (!frame) return false;
    box->min = frame->min;
    box->max = frame->max;
    return true;
}

// ---------------------------------------------------------------------------------------------------
// Playing

bool CGmObjAnim3::Advance() {
    if (!currentAction) return false;
    AnimAction& action = *currentAction;
    if (action.current < 0 || std::size_t(action.current) >= action.sequenceIndices.size()) return false;
    const int s = action.sequenceIndices[std::size_t(action.current)];
    if (s < 0 || std::size_t(s) >= sequences.size() || !sequences[std::size_t(s)]) return false;
    AnimSequence& sequence = *sequences[std::size_t(s)];

    // With a rate of 100 (0.01 s per frame), one call adds about 0.0167 s: one frame step leaves
    // about 0.0067 s, and the next call reaches about 0.0233 s and steps two frames.
    sequence.time += kUpdateStep;
    bool wrapped = false;
    while (sequence.time >= sequence.frameDuration) {
        sequence.current += 1;
        sequence.time -= sequence.frameDuration;
        // On wrap, leftover time is dropped and the action moves to its next listed sequence. That
        // sequence's own time and frame are used as they stand.
        if (sequence.current >= sequence.frames.size()) {
            sequence.current = 0;
            sequence.time = 0;
            wrapped = true;
            break;
        }
    }
    if (wrapped) {
        action.current += 1;
        // Returns true only when the action's last listed sequence wraps, and the action starts
        // over at its first.
        if (std::size_t(action.current) >= action.sequenceIndices.size()) {
            action.current = 0;
            return true;
        }
    }
    return false;
}

bool CGmObjAnim3::FindAction(const std::string& actionName, int* index) const {
    // The search runs from the end, so with duplicate names the last action wins. A null `index`
    // returns false even when a match exists.
    for (std::size_t i = actions.size(); i-- > 0;) {
        if (actions[i] && actions[i]->name == actionName) {
            if (!index) return false;
            *index = int(i);
            return true;
        }
    }
    return false;
}

bool CGmObjAnim3::SelectAction(int index) {
    if (index < 0 || std::size_t(index) >= actions.size() || !actions[std::size_t(index)]) return false;
    currentAction = actions[std::size_t(index)].get();
    currentAction->current = 0;
    // The sound is played only when its source name is non-zero; the action is selected either
    // way.
    if (currentAction->sound && currentAction->sound->name != 0) {
        RewindSource(currentAction->sound);
        PlaySource(currentAction->sound);
    }
    return true;
}

void CGmObjAnim3::SetSoundPosition(const CVector4& v) {
    if (!currentAction || !currentAction->sound || currentAction->sound->name == 0) return;
    const ALfloat position[3] = {v.x, v.y, v.z};
    // alGetError is called before and after, which clears AL's error state so this call's errors
    // do not surface elsewhere.
    alGetError();
    alSourcefv(currentAction->sound->name, AL_POSITION, position);
    alGetError();
}

bool CGmObjAnim3::FindTrackers(const std::string& pattern, std::vector<int>& out) const {
    out.clear();
    // Matching indices come out in descending order.
    if (shared)
        for (std::size_t i = shared->trackers.size(); i-- > 0;)
            if (shared->trackers[i] && MatchPattern(pattern, shared->trackers[i]->name))
                out.push_back(int(i));
    return !out.empty();
}

bool CGmObjAnim3::GetTrackedJoint(int actionIndex, int trackerIndex, CVector4* position,
                                  CVector4* direction) const {
    if (!shared || actionIndex < 0 || std::size_t(actionIndex) >= actions.size() || trackerIndex < 0 ||
        std::size_t(trackerIndex) >= shared->trackers.size())
        return false;
    const AnimAction* action = actions[std::size_t(actionIndex)].get();
    const JointTracker* tracker = shared->trackers[std::size_t(trackerIndex)].get();
    if (!action || !tracker || action->sequenceIndices.empty()) return false;
    // The joint is read from the first frame of the action's first sequence, not from the current
    // frame.
    const int s = action->sequenceIndices[0];
    if (s < 0 || std::size_t(s) >= sequences.size() || !sequences[std::size_t(s)]) return false;
    const AnimSequence& sequence = *sequences[std::size_t(s)];
    if (sequence.frames.empty()) return false;
    const int k = sequence.frames[0];
    if (k < 0 || std::size_t(k) >= tracker->records.size()) return false;
    const TrackedJoint& record = tracker->records[std::size_t(k)];
    if (position) *position = record.position;
    if (direction) *direction = record.direction;
    return true;
}

// ---------------------------------------------------------------------------------------------------

bool MatchPattern(const std::string& pattern, const std::string& text) {
    // Glob matching where '?' takes one character and '*' any run. On a mismatch after a '*', the
    // star is made to swallow one more character and matching restarts. For "a*c" against "abbc",
    // the star grows to "bb" before 'c' matches.
    std::size_t p = 0, t = 0;
    std::size_t star = std::string::npos, resume = 0; // the last '*' met and where its run ends now
    while (t < text.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            resume = t;
        } else if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == text[t])) {
            ++p;
            ++t;
        } else if (star != std::string::npos) {
            p = star + 1;
            t = ++resume;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

void RegisterAnimObjectLoader() {
    // The registered loader returns null when Load finds no model, discarding the partly filled
    // object.
    SetAnimObjectLoader([](const std::string& xmlName) -> std::unique_ptr<CResAnimObject> {
        auto object = std::make_unique<CGmObjAnim3>();
        if (!object->Load(xmlName)) return nullptr;
        return object;
    });
}
