/*
 * Checks LoadSkeleton, which collects every bone element of an XML file into a Skeleton in
 * document order, and the lookups FindBone, BoneHead and BoneDirection. The Load helper writes the
 * XML to a temporary file, expects the load to succeed and returns the result. Tests then inspect
 * each bone's name, indices, head, tail, matrix and parent link. Unknown attributes such as colour
 * are ignored. A file that cannot be read or parsed makes the load fail and leaves the skeleton
 * empty.
 */
#include "res/XmlSkeleton.h"

#include "XmlTestFile.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// EXPECT rather than ASSERT, because gtest's ASSERT macros need a function returning void.
Skeleton Load(const std::string& xml) {
    XmlTestFile file(xml);
    Skeleton skeleton;
    EXPECT_TRUE(LoadSkeleton(file.Path(), skeleton)) << xml;
    return skeleton;
}

TEST(XmlSkeleton, ReadsEveryField) {
    const Skeleton s =
        Load(R"(<skeleton><bone name="arm" parent_index="0" head_x="1" head_y="-2.5" head_z="3e1"
        tail_x="4" tail_y="5" tail_z="6" m01="5" m32="7" m00="2" colour="red"/></skeleton>)");
    ASSERT_EQ(s.size(), 1u);
    const Bone& b = *s[0];
    EXPECT_EQ(b.boneName, "arm");
    EXPECT_EQ(b.parentIndex, 0);
    EXPECT_EQ(b.boneIndex, 0);
    EXPECT_EQ(b.head, CVector4(1, -2.5f, 30));
    EXPECT_EQ(b.tail, CVector4(4, 5, 6));
    // Attribute mRC sets row R, column C at index C*4 + R: m01 lands at 4 and m32 at 11, and the
    // rest keep the identity.
    Matrix4 expected = Matrix4::Identity();
    expected[4] = 5;  // row 0, column 1
    expected[11] = 7; // row 3, column 2
    expected[0] = 2;
    for (int i = 0; i < 16; ++i) EXPECT_EQ(b.boneMatrix[i], expected[i]) << "element " << i;
}

TEST(XmlSkeleton, DefaultsAndValuesThatDoNotParse) {
    // Numbers are read like "%d" and "%lf": a leading number counts, anything else leaves the default;
    // malformed matrix names are ignored.
    const Skeleton s = Load(R"(<bone/><bone parent_index="x" head_x="abc" head_y="12abc" tail_z=" -1.5 "
        m44="9" m4="9" m011="9" m="9" M00="9"/><bone parent_index="3.9"/>)");
    // parent_index 3.9 stops at the dot and gives 3. Bones 0 and 1 keep parent -1, so neither gets
    // a parentBone.
    ASSERT_EQ(s.size(), 3u);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(s[i]->boneName, "");
        EXPECT_EQ(s[i]->parentIndex, -1);
        EXPECT_EQ(s[i]->parentBone, nullptr);
        for (int k = 0; k < 16; ++k) EXPECT_EQ(s[i]->boneMatrix[k], Matrix4::Identity()[k]);
    }
    EXPECT_EQ(s[0]->head, CVector4());
    EXPECT_EQ(s[1]->head, CVector4(0, 12, 0));
    EXPECT_EQ(s[1]->tail, CVector4(0, 0, -1.5f));
    EXPECT_EQ(s[2]->parentIndex, 3);
}

TEST(XmlSkeleton, BonesAtAnyDepthInDocumentOrder) {
    // Bones nested in bones, in other elements or beside text are all found depth first, so b
    // (inside a) precedes c. The bones element is not a bone.
    const Skeleton s = Load(R"(<?xml version="1.0"?><!-- c --><skeleton><bone name="a"><bone name="b"/></bone>
        <group>text<bone name="c"><x><bone name="d"/></x></bone></group><bones name="no"/></skeleton>)");
    const char* names[] = {"a", "b", "c", "d"};
    ASSERT_EQ(s.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(s[i]->boneName, names[i]);
        EXPECT_EQ(s[i]->boneIndex, i);
    }
}

TEST(XmlSkeleton, LinksParentsWithinRange) {
    std::string xml = "<skeleton>";
    // 99, 10 and -5 fall outside 0..9 and give no parent. 8 and 9 point forward, which needs links
    // made after every bone is read.
    const int parents[] = {-1, 0, 2, 99, 10, -5, 1, 8, 9, 0};
    for (int p : parents) xml += "<bone parent_index=\"" + std::to_string(p) + "\"/>";
    const Skeleton s = Load(xml + "</skeleton>");
    ASSERT_EQ(s.size(), 10u);
    for (int i = 0; i < 10; ++i) {
        const Bone* expected = parents[i] >= 0 && parents[i] < 10 ? s[parents[i]].get() : nullptr;
        EXPECT_EQ(s[i]->parentBone, expected) << "bone " << i << " parent_index " << parents[i];
    }
    EXPECT_EQ(s[2]->parentBone, s[2].get()); // its own parent
}

TEST(XmlSkeleton, NameKeepsAtMost255Characters) {
    const std::string longName(300, 'n');
    // Names of 300 and of 255 characters both come back as their first 255.
    const Skeleton s =
        Load("<bone name=\"" + longName + "\"/><bone name=\"" + longName.substr(0, 255) + "\"/>");
    ASSERT_EQ(s.size(), 2u);
    EXPECT_EQ(s[0]->boneName, longName.substr(0, 255));
    EXPECT_EQ(s[1]->boneName, longName.substr(0, 255));
}

TEST(XmlSkeleton, BadFileLeavesItEmpty) {
    XmlTestFile bad("<skeleton><bone name=\"a\"/>"); // not closed
    // 9u << 20 is 9 MiB of spaces ahead of a well-formed bone, and that load fails too.
    XmlTestFile huge(std::string(9u << 20, ' ') + "<bone/>");
    XmlTestFile empty("");
    const char* paths[] = {bad.Path(), huge.Path(), empty.Path(), "/nonexistent/skeleton.xml", ""};
    for (const char* path : paths) {
        // Each path starts from a two-bone skeleton, so the check proves a failed load clears what
        // was there.
        Skeleton s = Load("<bone/><bone/>");
        EXPECT_FALSE(LoadSkeleton(path, s)) << path;
        EXPECT_TRUE(s.empty()) << path;
    }
    Skeleton s;
    EXPECT_FALSE(LoadSkeleton(nullptr, s));
}

TEST(XmlSkeleton, ReloadReplacesTheBones) {
    XmlTestFile file("<bone name=\"only\"/>");
    Skeleton s = Load("<bone/><bone/><bone/>");
    // A successful load replaces the three earlier bones instead of appending to them.
    ASSERT_TRUE(LoadSkeleton(file.Path(), s));
    ASSERT_EQ(s.size(), 1u);
    EXPECT_EQ(s[0]->boneName, "only");
}

TEST(XmlSkeleton, FindBoneHeadAndDirection) {
    const Skeleton s =
        Load(R"(<bone name="a" head_x="1" head_y="2" head_z="3" tail_x="1" tail_y="2" tail_z="7"/>
        <bone name="player.entry" head_x="4" tail_x="1" tail_y="4"/><bone name="a"/>)");
    // BoneDirection normalises tail minus head. Bone 0 gives (0, 0, 4) / 4 = (0, 0, 1), and bone 1
    // gives (-3, 4, 0) / 5 = (-0.6, 0.8, 0).
    ASSERT_EQ(s.size(), 3u);
    // FindBone compares whole names and, with two bones named a, returns the first; a null name
    // finds nothing.
    EXPECT_EQ(FindBone(s, "a"), s[0].get());
    EXPECT_EQ(FindBone(s, "player.entry"), s[1].get());
    EXPECT_EQ(FindBone(s, "player"), nullptr);
    EXPECT_EQ(FindBone(s, nullptr), nullptr);
    EXPECT_EQ(BoneHead(*s[0]), CVector4(1, 2, 3));
    EXPECT_EQ(BoneDirection(*s[0]), CVector4(0, 0, 1));
    EXPECT_EQ(BoneDirection(*s[1]), CVector4(-0.6f, 0.8f, 0));
    EXPECT_EQ(BoneDirection(*s[2]), CVector4()); // head = tail: nothing to normalise
}

} // namespace
