/*
 * Builds a Skeleton from XML. Each "bone" element met by the depth-first walk becomes a Bone whose
 * index is its position in document order. Its attributes fill the name, parent index, head, tail
 * and matrix fields. Parents are linked in a second pass, after all bones are read, so a parent
 * index may name a bone that appears later in the file.
 */
#include "res/XmlSkeleton.h"

#include "res/XmlRead.h"

#include <cstring>

namespace {

// Sets one coordinate from "%lf" text; text that does not parse leaves it.
void ReadCoord(const char* text, float& field) {
    double v;
    if (xmlread::ReadDouble(text, v)) field = xmlread::ToFloat(v);
}

// Matrix element of an attribute "m" + row digit + column digit (both 0..3), or -1.
int MatrixIndex(const char* name) {
    // Checking each character in turn stops at the terminator, since '\0' is below '0', and
    // name[3] must be the end, so only exactly three characters match.
    if (name[0] != 'm' || name[1] < '0' || name[1] > '3' || name[2] < '0' || name[2] > '3' || name[3])
        return -1;
    const int row = name[1] - '0', col = name[2] - '0';
    // For example, "m12" gives row 1, column 2 and element 9.
    return col * 4 + row; // column-major
}

std::unique_ptr<Bone> ReadBone(const tinyxml2::XMLElement& e, int index) {
    auto bone = std::make_unique<Bone>();
    bone->boneIndex = index;
    // Unknown attributes are ignored, and a repeated attribute overwrites the earlier value.
    for (const tinyxml2::XMLAttribute* a = e.FirstAttribute(); a; a = a->Next()) {
        const char* name = a->Name();
        const char* value = a->Value();
        if (std::strcmp(name, "name") == 0)
            bone->boneName = xmlread::Truncated(value, 255);
        else if (std::strcmp(name, "parent_index") == 0)
            xmlread::ReadInt(value, bone->parentIndex);
        else if (std::strcmp(name, "head_x") == 0)
            ReadCoord(value, bone->head.x);
        else if (std::strcmp(name, "head_y") == 0)
            ReadCoord(value, bone->head.y);
        else if (std::strcmp(name, "head_z") == 0)
            ReadCoord(value, bone->head.z);
        else if (std::strcmp(name, "tail_x") == 0)
            ReadCoord(value, bone->tail.x);
        else if (std::strcmp(name, "tail_y") == 0)
            ReadCoord(value, bone->tail.y);
        else if (std::strcmp(name, "tail_z") == 0)
            ReadCoord(value, bone->tail.z);
        else if (const int m = MatrixIndex(name); m >= 0)
            ReadCoord(value, bone->boneMatrix[m]);
    }
    return bone;
}

} // namespace

bool LoadSkeleton(const char* path, Skeleton& skeleton) {
    // Cleared first, so a failed load leaves the skeleton empty.
    skeleton.clear();
    tinyxml2::XMLDocument doc;
    if (!xmlread::LoadDocument(path, doc)) return false;

    xmlread::Walk(
        doc,
        [&](const tinyxml2::XMLNode& node) {
            const tinyxml2::XMLElement* e = node.ToElement();
            if (e && xmlread::IsNamed(*e, "bone"))
                skeleton.push_back(ReadBone(*e, static_cast<int>(skeleton.size())));
            return true;
        },
        [](const tinyxml2::XMLNode&) {});

    const auto count = static_cast<long long>(skeleton.size());
    // A negative parent index, or one past the last bone, leaves parentBone null.
    for (auto& bone : skeleton)
        if (bone->parentIndex >= 0 && bone->parentIndex < count)
            bone->parentBone = skeleton[static_cast<std::size_t>(bone->parentIndex)].get();
    return true;
}

const Bone* FindBone(const Skeleton& skeleton, const char* name) {
    if (!name) return nullptr;
    for (const auto& bone : skeleton)
        if (bone->boneName == name) return bone.get();
    return nullptr;
}
