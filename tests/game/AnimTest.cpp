// The animated model object (CGmObjAnim3): its XML, frame models, playing actions at the fixed update
// step, sharing between copies, joint trackers, bounds, sounds, hostile files and the resource set's
// prototype-then-copies hand-out. Drawing with a real GL context lives in AnimDrawTest.cpp.
#include "AnimTestData.h"

#include <AL/al.h>

#include <climits>
#include <cmath>
#include <limits>

namespace {

using animtest::AnimTest;

// Calls gametest::RegisterStage during static initialisation, before any test runs; the bool only
// gives that call a place to happen.
const bool kStage = (gametest::RegisterStage(), true);

// ---------------------------------------------------------------------------------------------------
// Loading

TEST_F(AnimTest, LoadBuildsOneSequencePerAnimationAndOneFrameModelPerFrame) {
    CGmObjAnim3 object;
    ASSERT_TRUE(object.Load(animtest::kXmlName));
    ASSERT_NE(object.model, nullptr);
    ASSERT_NE(object.shared, nullptr);
    // The object that loads is the owner, with a shareCount of 1, and it is the only holder of the
    // shared record so far.
    EXPECT_EQ(object.shareCount, 1);
    EXPECT_EQ(object.shared->refCount, 1);
    ASSERT_EQ(object.sequences.size(), 3u);
    // The fixture's three animations have 3, 5 and 2 frames, and each frame gets its own frame
    // model in the shared record.
    ASSERT_EQ(object.shared->frameModels.size(), 10u); // 3 + 5 + 2
    const int frameCounts[3] = {3, 5, 2};
    int k = 0;
    for (int a = 0; a < 3; ++a) {
        ASSERT_NE(object.sequences[a], nullptr);
        const AnimSequence& s = *object.sequences[a];
        ASSERT_EQ(s.frames.size(), size_t(frameCounts[a]));
        EXPECT_EQ(s.current, 0u);
        EXPECT_EQ(s.time, 0.0);
        // Frame models are numbered across animations in order: animation 0 holds 0 to 2,
        // animation 1 holds 3 to 7 and animation 2 holds 8 and 9, so k runs on without resetting.
        for (int f = 0; f < frameCounts[a]; ++f, ++k) {
            EXPECT_EQ(s.frames[f], k);
            const FrameModel& m = *object.shared->frameModels[k];
            EXPECT_EQ(m.anim, a);
            EXPECT_EQ(m.frame, f);
            ASSERT_EQ(m.partMeshes.size(), 1u);
            ASSERT_EQ(m.partBoxes.size(), 1u);
            EXPECT_NE(m.partMeshes[0], nullptr);
            // No display list exists until GlCreate is called.
            EXPECT_EQ(m.displayList, 0u);
        }
    }
    // The frame duration is one over the frame rate: 24 gives 0.041667 s, 130 gives 0.0076923 s,
    // and a rate of 0 gives infinity, so that frame never ends.
    EXPECT_DOUBLE_EQ(object.sequences[0]->frameDuration, 1.0 / 24.0);
    EXPECT_DOUBLE_EQ(object.sequences[1]->frameDuration, 1.0 / 130.0);
    EXPECT_TRUE(std::isinf(object.sequences[2]->frameDuration)) << "frame rate 0";

    ASSERT_EQ(object.actions.size(), 6u);
    const char* names[6] = {"idle", "walk", "still", "lost", "none", "gap"};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(object.actions[i]->name, names[i]);
        EXPECT_EQ(object.actions[i]->index, i);
        EXPECT_EQ(object.actions[i]->current, 0);
    }
    EXPECT_EQ(object.currentAction, object.actions[0].get()) << "Load selects action 0";
    // Of the first three actions, idle and walk name a sound that loads and still names none.
    EXPECT_NE(object.actions[0]->sound, nullptr);
    EXPECT_NE(object.actions[1]->sound, nullptr);
    EXPECT_EQ(object.actions[2]->sound, nullptr);
    // The fixture declares five joint trackers; FindTrackersListsMatchesLastFirst lists them by
    // index.
    ASSERT_EQ(object.shared->trackers.size(), 5u);
}

TEST_F(AnimTest, FrameBoundsAreThePartBoxesOfThatFrame) {
    CGmObjAnim3 object;
    ASSERT_TRUE(object.Load(animtest::kXmlName));
    // The triangle (0, 0, 0), (2, 0, 0), (0, 3, 0) rides on the root, whose x is animated.
    for (size_t k = 0; k < object.shared->frameModels.size(); ++k) {
        const FrameModel& m = *object.shared->frameModels[k];
        // Every part box follows the root's x in that frame, while the triangle's own extent stays
        // at 2 across and 3 up.
        const float x = animtest::RootX(m.anim, m.frame);
        EXPECT_FLOAT_EQ(m.min.x, x) << k;
        EXPECT_FLOAT_EQ(m.max.x, x + 2) << k;
        EXPECT_FLOAT_EQ(m.min.y, 0) << k;
        EXPECT_FLOAT_EQ(m.max.y, 3) << k;
        EXPECT_FLOAT_EQ(m.min.z, 0) << k;
        EXPECT_FLOAT_EQ(m.max.z, 0) << k;
        EXPECT_FLOAT_EQ(m.partBoxes[0].min.x, x) << k;
        EXPECT_FLOAT_EQ(m.partBoxes[0].max.y, 3) << k;
    }
}

TEST_F(AnimTest, ActionAnimListsAreReadWithPercentDAtEachComma) {
    struct Case {
        const char* text;
        std::vector<int> expected;
    };
    // Each entry is read as an integer from the start of the list and after each comma. Text after
    // the number up to the next comma is skipped ("1 2" gives 1, "3x,4" gives 3 and 4), pieces
    // with no number add nothing, and out-of-range numbers saturate at INT_MAX or INT_MIN.
    const Case cases[] = {
        {"0,,2", {0, 2}},
        {"1 2", {1}},
        {"", {}},
        {"x", {}},
        {",1", {1}},
        {"1,", {1}},
        {" 2 , 1", {2, 1}},
        {"-1", {-1}},
        {"3x,4", {3, 4}},
        {"+5", {5}},
        {"0,1,0,1", {0, 1, 0, 1}},
        {"99999999999", {INT_MAX}},
        {"-99999999999", {INT_MIN}},
        {",,,", {}},
    };
    std::string xml = animtest::AnimationElement();
    for (const Case& c : cases) xml += std::string("<action name=\"a\" anim=\"") + c.text + "\"/>";
    // All cases go into one file, so the actions come out in the same order as the table.
    gametest::DataDir::Write("anim/lists.xml", "<anim>" + xml + "</anim>");
    CGmObjAnim3 object;
    ASSERT_TRUE(object.Load("anim/lists.xml"));
    ASSERT_EQ(object.actions.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(object.actions[i]->sequenceIndices, cases[i].expected) << '"' << cases[i].text << '"';
}

TEST_F(AnimTest, AttributesBeforeTheActionNameAreIgnored) {
    gametest::DataDir::Write("anim/order.xml", "<anim>" + animtest::AnimationElement() +
                                                   R"(<action anim="1" sound="beep.wav" name="late" />
                                                      <action name="early" anim="1" sound="beep.wav"/>
                                                      <joint_tracker joint="shoot_a" name="late"/></anim>)");
    CGmObjAnim3 object;
    ASSERT_TRUE(object.Load("anim/order.xml"));
    ASSERT_EQ(object.actions.size(), 2u);
    // An action whose anim and sound attributes come before its name keeps neither: no animations
    // and no sound.
    EXPECT_TRUE(object.actions[0]->sequenceIndices.empty());
    EXPECT_EQ(object.actions[0]->sound, nullptr);
    EXPECT_EQ(object.actions[1]->sequenceIndices, std::vector<int>{1});
    EXPECT_NE(object.actions[1]->sound, nullptr);
    EXPECT_TRUE(object.shared->trackers.empty()) << "joint before name";
}

TEST_F(AnimTest, ElementsAreFoundAnywhereInTheTreeInDocumentOrder) {
    gametest::DataDir::Write("anim/deep.xml", "<a><b><c>" + animtest::AnimationElement() +
                                                  R"(</c><unknown><action name="x" anim="0"/></unknown></b>
                                                     <!-- a comment --><action name="y" anim="1"/></a>)");
    CGmObjAnim3 object;
    // Elements nested inside unknown elements are still read, comments are skipped, and actions
    // keep the order in which they appear in the document.
    ASSERT_TRUE(object.Load("anim/deep.xml"));
    ASSERT_EQ(object.actions.size(), 2u);
    EXPECT_EQ(object.actions[0]->name, "x");
    EXPECT_EQ(object.actions[1]->name, "y");
}

TEST_F(AnimTest, ActionsBeforeTheAnimationAreIgnored) {
    gametest::DataDir::Write("anim/early.xml", R"(<anim><action name="idle" anim="0"/>
        <joint_tracker name="shoot_a" joint="shoot_a"/>)" +
                                                   animtest::AnimationElement() + "</anim>");
    CGmObjAnim3 object;
    ASSERT_TRUE(object.Load("anim/early.xml"));
    EXPECT_NE(object.model, nullptr);
    // The action and the tracker were declared before the animation element, so both are dropped,
    // yet Load still succeeds with a model.
    EXPECT_TRUE(object.actions.empty());
    EXPECT_TRUE(object.shared->trackers.empty());
    EXPECT_EQ(object.currentAction, nullptr);
    // With no current action, every query below reports false and Draw has nothing to call.
    EXPECT_FALSE(object.Advance());
    object.Draw(); // nothing to call
    Box box;
    EXPECT_FALSE(object.GetBounds(&box));
    EXPECT_FALSE(object.SelectAction(0));
    std::vector<int> found;
    EXPECT_FALSE(object.FindTrackers("*", found));
}

TEST_F(AnimTest, AnAnimationNumberWithoutTheLowerOnesPassesEmptyNames) {
    gametest::DataDir::Write("anim/gap.xml",
                             R"(<anim><animation mesh="md5/t.md5mesh" anim_2="md5/a0.md5anim"/>
                                <action name="only" anim="0"/></anim>)");
    CGmObjAnim3 object;
    ASSERT_TRUE(object.Load("anim/gap.xml"));
    // The model is cached under the mesh and every name: the same names find the same model.
    EXPECT_EQ(set.GetMD5Model("md5/t.md5mesh", {"", "", "md5/a0.md5anim"}), object.model);
    ASSERT_EQ(object.model->anims.size(), 1u) << "the empty names load nothing";
    ASSERT_EQ(object.sequences.size(), 1u);
    // The one animation that loads (a0) has frame rate 0, hence the infinite frame duration.
    EXPECT_TRUE(std::isinf(object.sequences[0]->frameDuration));
}

TEST_F(AnimTest, ASecondAnimationElementIsIgnored) {
    gametest::DataDir::Write("anim/two.xml", "<anim>" + animtest::AnimationElement() +
                                                 R"(<animation mesh="md5/t.md5mesh" anim_0="md5/a0.md5anim"/>
                                                    <action name="idle" anim="0"/></anim>)");
    CGmObjAnim3 object;
    ASSERT_TRUE(object.Load("anim/two.xml"));
    // The model matches the one cached for the first element's mesh and animation names.
    EXPECT_EQ(object.model, set.GetMD5Model("md5/t.md5mesh", animtest::kAnimNames));
    EXPECT_EQ(object.sequences.size(), 3u);
    EXPECT_EQ(object.shared->frameModels.size(), 10u);
}

TEST_F(AnimTest, LoadingAgainReleasesTheFirstLoad) {
    CGmObjAnim3 object;
    ASSERT_TRUE(object.Load(animtest::kXmlName));
    // A second Load on the same object gives the same counts, not double, and a refCount of 1, so
    // the first load's record is no longer held.
    ASSERT_TRUE(object.Load(animtest::kXmlName));
    EXPECT_EQ(object.actions.size(), 6u);
    EXPECT_EQ(object.shared->frameModels.size(), 10u);
    EXPECT_EQ(object.shared->trackers.size(), 5u);
    EXPECT_EQ(object.shared->refCount, 1);
}

// ---------------------------------------------------------------------------------------------------
// Advancing

// The sequence of action 'a', driven by selecting that action.
struct AdvanceCase {
    const char* action;
    int updates;
    unsigned current; // the sequence's frame after that many updates
};

// Each case loads a fresh object, so frames and times start at zero.
TEST_F(AnimTest, AdvanceMovesTheFrameAtTheFixedStep) {
    // Worked numbers at 1/60 s per update. At 24 per second (0.041667 s per frame) two updates
    // reach 0.0333 s, and the third reaches 0.05 s and passes the first frame. At 130 per second
    // (0.0076923 s per frame) each update covers about 2.17 frames: frame 2, then frame 4, then
    // past frame 4 of the five, which wraps to 0.
    const AdvanceCase cases[] = {
        // 24 per second (2.5 updates a frame): the first frame moves on the third update.
        {"idle", 1, 0},
        {"idle", 2, 0},
        {"idle", 3, 1},
        // 130 per second (1/60 s is 2.17 frames): two frames at once, the wrap in the third update.
        {"walk", 1, 2},
        {"walk", 2, 4},
        {"walk", 3, 0},
        // Frame rate 0: the first frame stays.
        {"still", 1, 0},
        {"still", 100, 0},
        {"still", 10000, 0},
    };
    for (const AdvanceCase& c : cases) {
        CGmObjAnim3 object;
        ASSERT_TRUE(object.Load(animtest::kXmlName));
        int index = -1;
        ASSERT_TRUE(object.FindAction(c.action, &index));
        ASSERT_TRUE(object.SelectAction(index));
        // The sequence checked is the one for the action's first animation entry.
        const AnimSequence& s = *object.sequences[object.actions[index]->sequenceIndices[0]];
        for (int u = 0; u < c.updates; ++u) object.Advance();
        EXPECT_EQ(s.current, c.current) << c.action << " after " << c.updates;
    }
}

TEST_F(AnimTest, At24FramesTheThirdUpdateKeepsTheRemainder) {
    CGmObjAnim3 object;
    ASSERT_TRUE(object.Load(animtest::kXmlName));
    const AnimSequence& s = *object.sequences[0];
    double expected = 0;
    for (int u = 1; u <= 3; ++u) {
        // The idle action's animation cannot wrap within three updates, so Advance reports no end.
        EXPECT_FALSE(object.Advance());
        expected += 1.0 / 60.0;
        if (u < 3) {
            EXPECT_EQ(s.current, 0u);
            EXPECT_DOUBLE_EQ(s.time, expected);
        }
    }
    EXPECT_EQ(s.current, 1u);
    // The overshoot carries over: 0.05 − 0.041667 = 0.008333 s into frame 1.
    EXPECT_DOUBLE_EQ(s.time, 3.0 / 60.0 - 1.0 / 24.0);
    EXPECT_GT(s.time, 0.0);
}

TEST_F(AnimTest, AtFrameRateZeroTheTimeGrowsAndTheFrameStays) {
    CGmObjAnim3 object;
    ASSERT_TRUE(object.Load(animtest::kXmlName));
    ASSERT_TRUE(object.SelectAction(2));
    const AnimSequence& s = *object.sequences[2];
    // 600 updates at 1/60 s make 10 s of time, while the infinite frame duration keeps frame 0.
    for (int u = 0; u < 600; ++u) ASSERT_FALSE(object.Advance());
    EXPECT_EQ(s.current, 0u);
    EXPECT_NEAR(s.time, 10.0, 1e-9);
}

TEST_F(AnimTest, AnActionReportsItsEndExactlyWhenItsLastAnimationWraps) {
    CGmObjAnim3 object;
    ASSERT_TRUE(object.Load(animtest::kXmlName));
    // Walk plays animation 1 and then animation 0; Advance reports an end only when the last
    // entry's animation wraps.
    ASSERT_TRUE(object.SelectAction(1)); // "1,0"
    const AnimAction& walk = *object.actions[1];
    const AnimSequence& zero = *object.sequences[0];
    const AnimSequence& one = *object.sequences[1];
    int ends = 0;
    for (int u = 0; u < 200; ++u) {
        const int before = walk.current;
        // A wrap leaves animation 0 at frame 0 with time 0. That is also the state when it has
        // just become current, so zeroMoving excludes updates in which it has not yet moved.
        const bool zeroMoving = before == 1 && (zero.current != 0 || zero.time != 0);
        const unsigned oneBefore = one.current;
        const bool ended = object.Advance();
        const bool zeroWrapped = before == 1 && zeroMoving && zero.current == 0 && zero.time == 0;
        ASSERT_EQ(ended, zeroWrapped) << "update " << u;
        if (ended) {
            ++ends;
            EXPECT_EQ(walk.current, 0) << "animation 1 plays again";
        }
        // When animation 1 wraps, the action moves on to its second entry instead of ending.
        if (before == 0 && one.current < oneBefore) {
            EXPECT_FALSE(ended);
            EXPECT_EQ(walk.current, 1) << "animation 1 wrapped: animation 0 plays next";
        }
    }
    // One cycle takes about 3 updates for animation 1 (five frames at 130 per second) and 8 for
    // animation 0 (0.125 s at 1/60 s per update), so 200 updates give well over 10 ends.
    EXPECT_GE(ends, 10);
}

TEST_F(AnimTest, SelectingAnActionResumesItsAnimationsWhereTheyStood) {
    CGmObjAnim3 object;
    ASSERT_TRUE(object.Load(animtest::kXmlName));
    ASSERT_TRUE(object.SelectAction(1)); // walk: animation 1 first
    object.Advance();
    object.Advance();
    // Two updates at 130 per second: frame 2 and then frame 4.
    ASSERT_EQ(object.sequences[1]->current, 4u);
    ASSERT_TRUE(object.SelectAction(0)); // idle: animation 0
    for (int u = 0; u < 3; ++u) object.Advance();
    EXPECT_EQ(object.sequences[1]->current, 4u) << "untouched while another action plays";
    ASSERT_TRUE(object.SelectAction(1));
    // Selecting an action restarts its list at entry 0, but the animation keeps the frame it stood
    // on.
    EXPECT_EQ(object.actions[1]->current, 0);
    Box box;
    ASSERT_TRUE(object.GetBounds(&box));
    EXPECT_FLOAT_EQ(box.min.x, animtest::RootX(1, 4)) << "frame 4 of animation 1, not frame 0";
}

TEST_F(AnimTest, SelectActionOutOfRangeChangesNothing) {
    CGmObjAnim3 object;
    ASSERT_TRUE(object.Load(animtest::kXmlName));
    ASSERT_TRUE(object.SelectAction(2));
    // Resets the entry so the comparison below does not depend on earlier updates.
    object.actions[2]->current = 0;
    const AnimAction* before = object.currentAction;
    // Six actions give valid indices 0 to 5: 6 and above, negatives and the int extremes are
    // refused and leave the current action as it was.
    for (int index : {6, 7, -1, INT_MAX, INT_MIN}) {
        EXPECT_FALSE(object.SelectAction(index)) << index;
        EXPECT_EQ(object.currentAction, before) << index;
    }
    EXPECT_TRUE(object.SelectAction(5));
    EXPECT_EQ(object.currentAction, object.actions[5].get());
}

TEST_F(AnimTest, FindActionSearchesFromTheLast) {
    gametest::DataDir::Write("anim/dup.xml", "<anim>" + animtest::AnimationElement() +
                                                 R"(<action name="run" anim="0"/><action name="Run" anim="0"/>
                                                    <action name="run" anim="1"/></anim>)");
    CGmObjAnim3 object;
    ASSERT_TRUE(object.Load("anim/dup.xml"));
    struct Case {
        const char* name;
        bool found;
        int index;
    };
    // The lookup is exact and case-sensitive, and the last of the duplicate "run" actions wins, at
    // index 2. Prefixes, the empty name and a trailing space find nothing and leave the index at
    // −1.
    for (const Case& c : {Case{"run", true, 2}, Case{"Run", true, 1}, Case{"RUN", false, -1},
                          Case{"ru", false, -1}, Case{"", false, -1}, Case{"run ", false, -1}}) {
        int index = -1;
        EXPECT_EQ(object.FindAction(c.name, &index), c.found) << c.name;
        EXPECT_EQ(index, c.index) << c.name;
    }
    // Without an output pointer the lookup reports false even though the name exists.
    EXPECT_FALSE(object.FindAction("run", nullptr)) << "no output given";
}

// ---------------------------------------------------------------------------------------------------
// Animation numbers that name no animation, and actions without any

TEST_F(AnimTest, AnActionOnAMissingAnimationStandsStill) {
    // Per the section heading, "lost" names an animation number the model lacks and "none" names
    // no animation at all.
    for (const char* name : {"lost", "none"}) {
        CGmObjAnim3 object;
        ASSERT_TRUE(object.Load(animtest::kXmlName));
        int index = -1;
        ASSERT_TRUE(object.FindAction(name, &index));
        ASSERT_TRUE(object.SelectAction(index));
        // An action whose current entry names no animation never wraps, so it never ends.
        for (int u = 0; u < 100; ++u) ASSERT_FALSE(object.Advance()) << name;
        object.Draw();
        Box box;
        EXPECT_FALSE(object.GetBounds(&box)) << name;
        CVector4 p, d;
        EXPECT_FALSE(object.GetTrackedJoint(index, 0, &p, &d)) << name;
        // No sequence moved, because no entry of these actions names an existing animation.
        for (const auto& s : object.sequences) EXPECT_EQ(s->current, 0u);
    }
}

TEST_F(AnimTest, AnActionStopsAtAMissingAnimationBehindAGoodOne) {
    CGmObjAnim3 object;
    ASSERT_TRUE(object.Load(animtest::kXmlName));
    ASSERT_TRUE(object.SelectAction(5)); // "gap": "0,-4,99"
    // −4 and 99 name no animation of the three.
    ASSERT_EQ(object.actions[5]->sequenceIndices, (std::vector<int>{0, -4, 99}));
    int updates = 0;
    // Animation 0 has 3 frames at 24 per second, which takes 0.125 s, so the first entry wraps on
    // the 8th update.
    while (object.actions[5]->current == 0 && updates < 100) {
        EXPECT_FALSE(object.Advance());
        ++updates;
    }
    EXPECT_EQ(object.actions[5]->current, 1);
    Box box;
    // Entry 1 (−4) names no animation: no frame, so no bounds, and the action stays there without
    // ending.
    EXPECT_FALSE(object.GetBounds(&box));
    for (int u = 0; u < 100; ++u) EXPECT_FALSE(object.Advance());
    EXPECT_EQ(object.actions[5]->current, 1);
    CVector4 p;
    // GetTrackedJoint reads from the action's first animation, which does exist.
    EXPECT_TRUE(object.GetTrackedJoint(5, 0, &p, nullptr)) << "its first animation exists";
}

// ---------------------------------------------------------------------------------------------------
// Trackers

TEST(AnimPattern, MatchPatternTable) {
    struct Case {
        const char* pattern;
        const char* text;
        bool match;
    };
    // '*' matches any run of characters, including none; '?' matches exactly one; matching is
    // case-sensitive and covers the whole text. Cases such as "*aab" against "aaab" and "a*b*c"
    // against "abcbc" need a later match for the star, not the first.
    const Case cases[] = {
        {"shoot*", "shoot", true},
        {"shoot*", "shoot_a", true},
        {"shoot*", "shooter", true},
        {"shoot*", "Shoot_a", false},
        {"shoot*", "shoo", false},
        {"shoot*", "xshoot", false},
        {"shoot", "shoot", true},
        {"shoot", "shoot_a", false},
        {"", "", true},
        {"", "a", false},
        {"*", "", true},
        {"*", "anything", true},
        {"?", "", false},
        {"?", "a", true},
        {"?", "ab", false},
        {"shoot_?", "shoot_a", true},
        {"shoot_?", "shoot_", false},
        {"shoot_?", "shoot_ab", false},
        {"*a", "banana", true},
        {"*an*a", "banana", true},
        {"*an", "banana", false},
        {"*nab", "banana", false},
        {"*na", "banana", true},
        {"a*b*c", "aXbYc", true},
        {"a*b*c", "abcabd", false},
        {"a*b*c", "abcbc", true},
        {"**", "x", true},
        {"*?", "", false},
        {"*?", "x", true},
        {"?*?", "x", false},
        {"a*a", "a", false},
        {"a*a", "aa", true},
        {"*aab", "aaab", true},
        {"S*", "shoot", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MatchPattern(c.pattern, c.text), c.match) << '"' << c.pattern << "\" / \"" << c.text << '"';
}

TEST_F(AnimTest, FindTrackersListsMatchesLastFirst) {
    CGmObjAnim3 object;
    ASSERT_TRUE(object.Load(animtest::kXmlName));
    // Trackers: 0 shoot_a, 1 muzzle, 2 shoot, 3 Shoot_up, 4 shoot_b.
    struct Case {
        const char* pattern;
        std::vector<int> expected;
    };
    // Matches are listed from the highest tracker index down; "*_*" needs an underscore somewhere
    // and "*t" needs a final t.
    const Case cases[] = {
        {"shoot*", {4, 2, 0}},
        {"shoot", {2}},
        {"Shoot*", {3}},
        {"shoot_?", {4, 0}},
        {"*", {4, 3, 2, 1, 0}},
        {"*_*", {4, 3, 0}},
        {"?uzzle", {1}},
        {"x*", {}},
        {"", {}},
        {"SHOOT*", {}},
        {"*t", {2}},
    };
    for (const Case& c : cases) {
        // The stale entries must be gone afterwards, and the return value is whether anything
        // matched.
        std::vector<int> found{99, 98}; // cleared first
        EXPECT_EQ(object.FindTrackers(c.pattern, found), !c.expected.empty()) << c.pattern;
        EXPECT_EQ(found, c.expected) << c.pattern;
    }
}

TEST_F(AnimTest, TrackersNeedAKnownJointANameAndANewName) {
    // Expected outcomes, in order: a is accepted; the unknown joint is refused; the empty and
    // missing names are refused; the second "a" is refused as a duplicate; "Shoot_a" is refused
    // because joint names are case-sensitive; root is accepted.
    gametest::DataDir::Write("anim/trackers.xml", "<anim>" + animtest::AnimationElement() +
                                                      R"(<joint_tracker name="a" joint="shoot_a"/>
                                                         <joint_tracker name="b" joint="nojoint"/>
                                                         <joint_tracker name="" joint="shoot_a"/>
                                                         <joint_tracker joint="shoot_a"/>
                                                         <joint_tracker name="a" joint="shoot_b"/>
                                                         <joint_tracker name="c" joint="Shoot_a"/>
                                                         <joint_tracker name="d" joint="root"/></anim>)");
    CGmObjAnim3 object;
    ASSERT_TRUE(object.Load("anim/trackers.xml"));
    ASSERT_EQ(object.shared->trackers.size(), 2u);
    EXPECT_EQ(object.shared->trackers[0]->name, "a");
    EXPECT_EQ(object.shared->trackers[0]->records[0].joint, object.model->FindJoint("shoot_a"));
    EXPECT_EQ(object.shared->trackers[1]->name, "d");
    // The root is joint 0.
    EXPECT_EQ(object.shared->trackers[1]->records[0].joint, 0);
    // A tracker holds one record for each frame model, across all animations.
    EXPECT_EQ(object.shared->trackers[0]->records.size(), object.shared->frameModels.size());
}

TEST_F(AnimTest, TrackedJointsAreSampledInEveryFrame) {
    CGmObjAnim3 object;
    ASSERT_TRUE(object.Load(animtest::kXmlName));
    // Tracker 0 is shoot_a in the fixture.
    const JointTracker& shootA = *object.shared->trackers[0];
    for (size_t k = 0; k < object.shared->frameModels.size(); ++k) {
        const FrameModel& m = *object.shared->frameModels[k];
        const TrackedJoint& r = shootA.records[k];
        // shoot_a sits at (1, 2, 3) from the root and is turned by −90° about z: (0, 1, 0) → (1, 0, 0).
        EXPECT_NEAR(r.position.x, animtest::RootX(m.anim, m.frame) + 1, 1e-5) << k;
        EXPECT_NEAR(r.position.y, 2, 1e-5) << k;
        EXPECT_NEAR(r.position.z, 3, 1e-5) << k;
        EXPECT_NEAR(r.direction.x, 1, 1e-5) << k;
        EXPECT_NEAR(r.direction.y, 0, 1e-5) << k;
        EXPECT_NEAR(r.direction.z, 0, 1e-5) << k;
    }
}

TEST_F(AnimTest, GetTrackedJointReadsTheFirstFrameOfTheActionsFirstAnimation) {
    CGmObjAnim3 object;
    ASSERT_TRUE(object.Load(animtest::kXmlName));
    // Whatever the current frame is.
    ASSERT_TRUE(object.SelectAction(1));
    object.Advance();
    struct Case {
        int action, tracker;
        bool ok;
        CVector4 position, direction;
    };
    // Actions 3 (lost) and 4 (none) have no first animation to read, and 6, −1, tracker 5 and
    // tracker −1 are out of range; every one of these fails.
    const Case cases[] = {
        {0, 0, true, {animtest::RootX(0, 0) + 1, 2, 3}, {1, 0, 0}}, // idle, shoot_a
        {1, 0, true, {animtest::RootX(1, 0) + 1, 2, 3}, {1, 0, 0}}, // walk starts with animation 1
        {1, 4, true, {animtest::RootX(1, 0) - 1, 0, 0}, {0, 1, 0}}, // shoot_b, not turned
        {1, 2, true, {animtest::RootX(1, 0), 0, 0}, {0, 1, 0}},     // the root
        {2, 0, true, {animtest::RootX(2, 0) + 1, 2, 3}, {1, 0, 0}}, // still
        {6, 0, false, {}, {}},
        {-1, 0, false, {}, {}},
        {0, 5, false, {}, {}},
        {0, -1, false, {}, {}},
        {3, 0, false, {}, {}},
        {4, 0, false, {}, {}},
    };
    for (const Case& c : cases) {
        // The 7s are sentinels, showing that a failed call writes nothing.
        CVector4 p(7, 7, 7), d(7, 7, 7);
        EXPECT_EQ(object.GetTrackedJoint(c.action, c.tracker, &p, &d), c.ok) << c.action << "/" << c.tracker;
        if (!c.ok) {
            EXPECT_EQ(p.x, 7) << "untouched";
            continue;
        }
        EXPECT_NEAR(p.x, c.position.x, 1e-5) << c.action << "/" << c.tracker;
        EXPECT_NEAR(p.y, c.position.y, 1e-5) << c.action << "/" << c.tracker;
        EXPECT_NEAR(p.z, c.position.z, 1e-5) << c.action << "/" << c.tracker;
        EXPECT_NEAR(d.x, c.direction.x, 1e-5) << c.action << "/" << c.tracker;
        EXPECT_NEAR(d.y, c.direction.y, 1e-5) << c.action << "/" << c.tracker;
        EXPECT_NEAR(d.z, c.direction.z, 1e-5) << c.action << "/" << c.tracker;
    }
    CVector4 only;
    // Either output may be null; the call still succeeds.
    EXPECT_TRUE(object.GetTrackedJoint(0, 0, &only, nullptr));
    EXPECT_TRUE(object.GetTrackedJoint(0, 0, nullptr, nullptr));
}

// ---------------------------------------------------------------------------------------------------
// Bounds

TEST_F(AnimTest, GetBoundsFollowsTheCurrentFrame) {
    CGmObjAnim3 object;
    ASSERT_TRUE(object.Load(animtest::kXmlName));
    // A null box is refused even with a current frame.
    EXPECT_FALSE(object.GetBounds(nullptr));
    Box box;
    // Twelve updates at 24 per second pass through several frames of animation 0, and the box
    // follows each of them.
    for (int u = 0; u < 12; ++u) {
        ASSERT_TRUE(object.GetBounds(&box));
        const float x = animtest::RootX(0, int(object.sequences[0]->current));
        EXPECT_FLOAT_EQ(box.min.x, x);
        EXPECT_FLOAT_EQ(box.max.x, x + 2);
        EXPECT_FLOAT_EQ(box.max.y, 3);
        object.Advance();
    }
    CGmObjAnim3 empty;
    // An object that never loaded has no frame to bound.
    EXPECT_FALSE(empty.GetBounds(&box));
}

// ---------------------------------------------------------------------------------------------------
// Sounds

TEST_F(AnimTest, SelectingAnActionRewindsAndPlaysItsSound) {
    CGmObjAnim3 object;
    ASSERT_TRUE(object.Load(animtest::kXmlName));
    SoundSource* sound = object.actions[1]->sound;
    ASSERT_NE(sound, nullptr);
    ASSERT_NE(sound->name, 0u) << "OpenAL Soft's null backend makes sources";
    EXPECT_FALSE(IsPlaying(*sound));
    // Selecting the action starts its sound.
    ASSERT_TRUE(object.SelectAction(1));
    EXPECT_TRUE(IsPlaying(*sound));
    RewindSource(sound);
    ALint state = 0;
    alGetSourcei(sound->name, AL_SOURCE_STATE, &state);
    // Rewinding puts a source back to AL_INITIAL, which stops it playing.
    EXPECT_EQ(state, AL_INITIAL);
    // A null source and a source with no AL name are both accepted without effect.
    RewindSource(nullptr);
    SoundSource unnamed;
    RewindSource(&unnamed);
    // Selecting walk again plays its sound once more after the rewind.
    ASSERT_TRUE(object.SelectAction(1));
    EXPECT_TRUE(IsPlaying(*sound));
    StopSource(sound);
}

TEST_F(AnimTest, SetSoundPositionMovesTheCurrentActionsSound) {
    CGmObjAnim3 object;
    ASSERT_TRUE(object.Load(animtest::kXmlName));
    ASSERT_TRUE(object.SelectAction(1));
    // The position goes only to the current action's source.
    object.SetSoundPosition(CVector4(1, -2, 3));
    float v[3] = {};
    alGetSourcefv(object.actions[1]->sound->name, AL_POSITION, v);
    EXPECT_FLOAT_EQ(v[0], 1);
    EXPECT_FLOAT_EQ(v[1], -2);
    EXPECT_FLOAT_EQ(v[2], 3);
    alGetSourcefv(object.actions[0]->sound->name, AL_POSITION, v);
    EXPECT_FLOAT_EQ(v[0], 0) << "only the current action's";
    // An action without a sound, and an object without any actions, accept the call and do
    // nothing.
    ASSERT_TRUE(object.SelectAction(2)); // no sound: nothing happens
    object.SetSoundPosition(CVector4(5, 5, 5));
    CGmObjAnim3 empty;
    empty.SetSoundPosition(CVector4(5, 5, 5));
    StopSource(object.actions[1]->sound);
}

TEST_F(AnimTest, AMissingSoundLeavesTheActionSilent) {
    gametest::DataDir::Write("anim/nosound.xml", "<anim>" + animtest::AnimationElement() +
                                                     R"(<action name="a" anim="0" sound="missing.wav"/>
                                                        <action name="b" anim="0" sound=""/></anim>)");
    CGmObjAnim3 object;
    ASSERT_TRUE(object.Load("anim/nosound.xml"));
    // Both a sound file that does not load and an empty sound name leave the action with no
    // source.
    EXPECT_EQ(object.actions[0]->sound, nullptr);
    EXPECT_EQ(object.actions[1]->sound, nullptr);
    EXPECT_TRUE(object.SelectAction(1));
}

// ---------------------------------------------------------------------------------------------------
// Copies

TEST_F(AnimTest, CopiesShareTheFrameModelsAndStartOnActionZeroInSilence) {
    CGmObjAnim3 prototype;
    ASSERT_TRUE(prototype.Load(animtest::kXmlName));
    // Walk's sound starts and keeps playing after the switch to action 2, which has no sound.
    ASSERT_TRUE(prototype.SelectAction(1)); // plays walk's sound
    prototype.Advance();
    ASSERT_TRUE(prototype.SelectAction(2)); // the third action
    ASSERT_TRUE(IsPlaying(*prototype.actions[1]->sound));

    auto copy = std::make_unique<CGmObjAnim3>(prototype);
    EXPECT_EQ(copy->shared, prototype.shared);
    EXPECT_EQ(prototype.shared->refCount, 2);
    // shareCount records the holder count at the moment an object joins: 1 for the loader, then 2
    // and 3 for later copies.
    EXPECT_EQ(copy->shareCount, 2) << "never the owner";
    EXPECT_EQ(prototype.shareCount, 1);
    EXPECT_EQ(copy->model, prototype.model);
    ASSERT_EQ(copy->actions.size(), prototype.actions.size());
    for (size_t i = 0; i < copy->actions.size(); ++i) {
        const AnimAction& a = *copy->actions[i];
        const AnimAction& b = *prototype.actions[i];
        EXPECT_NE(&a, &b);
        EXPECT_EQ(a.name, b.name);
        EXPECT_EQ(a.index, b.index);
        EXPECT_EQ(a.current, b.current);
        EXPECT_EQ(a.sequenceIndices, b.sequenceIndices);
        EXPECT_EQ(a.sound == nullptr, b.sound == nullptr) << i;
        if (a.sound) {
            EXPECT_NE(a.sound, b.sound) << "a source of its own";
            EXPECT_NE(a.sound->name, b.sound->name);
            // Each copy creates a source of its own and leaves it silent.
            EXPECT_FALSE(IsPlaying(*a.sound)) << "no sound playing in a new copy";
        }
    }
    EXPECT_EQ(copy->currentAction, copy->actions[0].get()) << "action 0, whatever the source had selected";
    ASSERT_EQ(copy->sequences.size(), prototype.sequences.size());
    for (size_t i = 0; i < copy->sequences.size(); ++i) {
        EXPECT_NE(copy->sequences[i].get(), prototype.sequences[i].get());
        EXPECT_EQ(copy->sequences[i]->frames, prototype.sequences[i]->frames);
        EXPECT_EQ(copy->sequences[i]->current, prototype.sequences[i]->current);
        EXPECT_EQ(copy->sequences[i]->time, prototype.sequences[i]->time);
        EXPECT_EQ(copy->sequences[i]->frameDuration, prototype.sequences[i]->frameDuration);
    }
    // The prototype's single update moved animation 1 to frame 2, and the copy starts from there.
    EXPECT_EQ(copy->sequences[1]->current, 2u) << "the play position is copied";

    // Each plays on its own.
    copy->Advance();
    copy->Advance();
    copy->Advance();
    // The copy plays action 0, whose animation 0 was still at frame 0; three updates at 24 per
    // second reach frame 1, and the prototype stays where it was.
    EXPECT_EQ(copy->sequences[0]->current, 1u);
    EXPECT_EQ(prototype.sequences[0]->current, 0u);

    // A copy of the copy; then the prototype goes first and the last holder frees the record.
    CGmObjAnim3 second;
    second.CopyFrom(*copy);
    EXPECT_EQ(second.shareCount, 3);
    EXPECT_EQ(prototype.shared->refCount, 3);
    AnimShared* shared = prototype.shared;
    // Release empties the object and drops its hold on the record, which the two copies still
    // share.
    prototype.Release();
    EXPECT_EQ(prototype.shared, nullptr);
    EXPECT_EQ(prototype.shareCount, 0);
    EXPECT_EQ(prototype.model, nullptr);
    EXPECT_EQ(prototype.currentAction, nullptr);
    EXPECT_TRUE(prototype.actions.empty());
    EXPECT_TRUE(prototype.sequences.empty());
    EXPECT_EQ(shared->refCount, 2);
    copy.reset();
    EXPECT_EQ(shared->refCount, 1);
    EXPECT_EQ(second.shared->frameModels.size(), 10u) << "still alive";
    second.Release(); // the last holder: AddressSanitizer reports a double free or a leak otherwise
    EXPECT_EQ(second.shared, nullptr);
}

TEST_F(AnimTest, CopyFromReplacesWhatTheObjectHeld) {
    CGmObjAnim3 a, b;
    ASSERT_TRUE(a.Load(animtest::kXmlName));
    gametest::DataDir::Write("anim/small.xml", "<anim>" + animtest::AnimationElement() +
                                                   R"(<action name="one" anim="2"/></anim>)");
    ASSERT_TRUE(b.Load("anim/small.xml"));
    b.CopyFrom(a); // b's own record goes (it was its only holder)
    EXPECT_EQ(b.shared, a.shared);
    EXPECT_EQ(b.actions.size(), 6u);
    // Copying from itself leaves the refCount at 2, not 3.
    b.CopyFrom(b); // to itself: nothing changes
    EXPECT_EQ(b.shared, a.shared);
    EXPECT_EQ(a.shared->refCount, 2);

    // Copying an object that never loaded gives another empty object, with no record and no
    // current action.
    CGmObjAnim3 empty, copyOfEmpty(empty);
    EXPECT_EQ(copyOfEmpty.shared, nullptr);
    EXPECT_EQ(copyOfEmpty.shareCount, 0);
    EXPECT_EQ(copyOfEmpty.currentAction, nullptr);
    EXPECT_FALSE(copyOfEmpty.Advance());
}

TEST_F(AnimTest, ACopyOfAnObjectWithoutCurrentActionHasNone) {
    gametest::DataDir::Write("anim/early2.xml", R"(<anim><action name="idle" anim="0"/>)" +
                                                    animtest::AnimationElement() + "</anim>");
    CGmObjAnim3 object;
    ASSERT_TRUE(object.Load("anim/early2.xml"));
    CGmObjAnim3 copy(object);
    EXPECT_EQ(copy.currentAction, nullptr);
    // The copy joins the record even though it has no current action.
    EXPECT_EQ(copy.shareCount, 2);
}

TEST_F(AnimTest, GlCreateAndGlReleaseWithoutAContextOnlyActForTheOwner) {
    // Without a GL context only the guards can be seen: a copy never touches the lists.
    CGmObjAnim3 prototype;
    ASSERT_TRUE(prototype.Load(animtest::kXmlName));
    CGmObjAnim3 copy(prototype);
    // Zero is set explicitly, so any list compiled by the copy would show up as nonzero.
    prototype.shared->frameModels[0]->displayList = 0;
    copy.GlCreate();
    copy.GlRelease();
    for (const auto& m : prototype.shared->frameModels) EXPECT_EQ(m->displayList, 0u);
    CGmObjAnim3 empty;
    empty.GlCreate();
    empty.GlRelease();
}

// ---------------------------------------------------------------------------------------------------
// The resource set's prototypes and copies

TEST_F(AnimTest, GetAnimObjectHandsOutAPrototypeThenCopies) {
    // The loader was installed by the first CGm's one-time initialisation (the stage stand-in).
    auto* first = dynamic_cast<CGmObjAnim3*>(set.GetAnimObject(animtest::kXmlName));
    ASSERT_NE(first, nullptr);
    // The first request loads and keeps the object as the prototype; later requests get copies of
    // it.
    EXPECT_EQ(first->shareCount, 1) << "the prototype";
    auto* second = dynamic_cast<CGmObjAnim3*>(set.GetAnimObject(animtest::kXmlName));
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_EQ(second->shared, first->shared);
    EXPECT_EQ(second->shareCount, 2);
    auto* third = dynamic_cast<CGmObjAnim3*>(set.GetAnimObject(animtest::kXmlName));
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(third->shareCount, 3);
    EXPECT_EQ(first->shared->refCount, 3);
    EXPECT_EQ(third->currentAction, third->actions[0].get());
    // Each copy gets a sound source of its own.
    EXPECT_NE(third->actions[1]->sound, first->actions[1]->sound);

    // A name that fails to load gives null on every request, not only the first.
    EXPECT_EQ(set.GetAnimObject("anim/missing.xml"), nullptr);
    EXPECT_EQ(set.GetAnimObject("anim/missing.xml"), nullptr);

    // Another XML name: its own prototype.
    gametest::DataDir::Write("anim/other.xml", "<anim>" + animtest::AnimationElement() + "</anim>");
    auto* other = dynamic_cast<CGmObjAnim3*>(set.GetAnimObject("anim/other.xml"));
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->shareCount, 1);
    EXPECT_NE(other->shared, first->shared);
    // A second XML file that names the same mesh and animations reuses the same model, but gets a
    // record of its own.
    EXPECT_EQ(other->model, first->model) << "the same cached model";
    set.Clear(); // prototype first, then the copies: the last one frees the record
}

TEST_F(AnimTest, GetAnimObjectNeedsCurrentLevelResources) {
    gCurrentLevelResources = nullptr;
    // Without current level resources, neither the set nor Load can produce an object.
    EXPECT_EQ(set.GetAnimObject(animtest::kXmlName), nullptr);
    CGmObjAnim3 object;
    EXPECT_FALSE(object.Load(animtest::kXmlName)) << "no set to load the model through";
    gCurrentLevelResources = &set;
}

// ---------------------------------------------------------------------------------------------------
// Missing and hostile input

TEST_F(AnimTest, MissingOrBrokenFilesGiveNoObject) {
    struct Case {
        const char* what;
        std::string xml; // empty: no file
    };
    // An empty xml string stands for a missing file, handled by removing the file below instead of
    // writing it.
    const Case cases[] = {
        {"no file", ""},
        {"not XML", "<anim><animation mesh="},
        {"no animation", "<anim><action name=\"a\" anim=\"0\"/></anim>"},
        {"no mesh", "<anim><animation anim_0=\"md5/a24.md5anim\"/></anim>"},
        {"empty mesh", "<anim><animation mesh=\"\" anim_0=\"md5/a24.md5anim\"/></anim>"},
        {"missing mesh", "<anim><animation mesh=\"md5/none.md5mesh\"/></anim>"},
        {"mesh element misnamed", "<anim><Animation mesh=\"md5/t.md5mesh\"/></anim>"},
        {"empty document", " "},
    };
    for (const Case& c : cases) {
        if (!c.xml.empty())
            gametest::DataDir::Write("anim/bad.xml", c.xml);
        else
            std::filesystem::remove("data/anim/bad.xml");
        CGmObjAnim3 object;
        EXPECT_FALSE(object.Load("anim/bad.xml")) << c.what;
        EXPECT_EQ(object.model, nullptr) << c.what;
        EXPECT_TRUE(object.actions.empty()) << c.what;
        EXPECT_EQ(object.currentAction, nullptr) << c.what;
        EXPECT_FALSE(object.Advance()) << c.what;
        object.Draw();
        // A failed load gives the set nothing to keep either.
        EXPECT_EQ(set.GetAnimObject("anim/bad.xml"), nullptr) << c.what;
    }
}

TEST_F(AnimTest, AMissingAnimationFileLeavesItOut) {
    gametest::DataDir::Write("anim/partial.xml",
                             R"(<anim><animation mesh="md5/t.md5mesh" anim_0="md5/none.md5anim"
                                anim_1="md5/a130.md5anim"/><action name="a" anim="0,1"/></anim>)");
    CGmObjAnim3 object;
    ASSERT_TRUE(object.Load("anim/partial.xml"));
    // The missing anim_0 is dropped and a130 becomes animation 0, so the action's "0,1" now plays
    // a130 and then an entry that names nothing.
    ASSERT_EQ(object.sequences.size(), 1u) << "the model has only the animation that loaded";
    EXPECT_DOUBLE_EQ(object.sequences[0]->frameDuration, 1.0 / 130.0);
    for (int u = 0; u < 200; ++u) object.Advance(); // animation 1 names nothing: stands still there
    // After a130 wraps, the action stands on entry 1 and never ends.
    EXPECT_EQ(object.actions[0]->current, 1);
}

TEST_F(AnimTest, AnimationNumbersAreBounded) {
    // Only anim_0 .. anim_255 count; other spellings are other attributes.
    gametest::DataDir::Write("anim/huge.xml", R"(<anim><animation mesh="md5/t.md5mesh"
        anim_99999999999="md5/a24.md5anim" anim_256="md5/a24.md5anim" anim_-1="md5/a24.md5anim"
        anim_="md5/a24.md5anim" anim_x="md5/a24.md5anim" anim_0="md5/a130.md5anim"
        anim_1x="md5/a0.md5anim"/><action name="a" anim="0,1"/></anim>)");
    CGmObjAnim3 object;
    // Only anim_0 and anim_1x count here: anim_0 gives a130 and anim_1x gives a0. The other
    // numbers are out of range or not numbers.
    ASSERT_TRUE(object.Load("anim/huge.xml"));
    // anim_1x reads as 1 ("%d" stops at the x), like the original's sscanf.
    EXPECT_EQ(object.model, set.GetMD5Model("md5/t.md5mesh", {"md5/a130.md5anim", "md5/a0.md5anim"}));
    EXPECT_EQ(object.sequences.size(), 2u);

    gametest::DataDir::Write("anim/last.xml", R"(<anim><animation mesh="md5/t.md5mesh"
        anim_255="md5/a24.md5anim"/><action name="a" anim="0"/></anim>)");
    CGmObjAnim3 last;
    ASSERT_TRUE(last.Load("anim/last.xml"));
    // anim_255 is accepted; it becomes the only animation, after 255 empty names.
    ASSERT_EQ(last.sequences.size(), 1u) << "255 empty names before it load nothing";
}

TEST_F(AnimTest, LongListsAndManyElementsAreBounded) {
    std::string list;
    // The list "0,1,1,…" has 5000 entries.
    for (int i = 0; i < 5000; ++i) list += i ? ",1" : "0";
    std::string xml =
        "<anim>" + animtest::AnimationElement() + "<action name=\"long\" anim=\"" + list + "\" />";
    for (int i = 0; i < 1500; ++i) xml += "<action name=\"n" + std::to_string(i) + "\" anim=\"0\"/>";
    for (int i = 0; i < 400; ++i)
        xml += "<joint_tracker name=\"t" + std::to_string(i) + "\" joint=\"shoot_a\"/>";
    xml += "</anim>";
    gametest::DataDir::Write("anim/many.xml", xml);
    CGmObjAnim3 object;
    ASSERT_TRUE(object.Load("anim/many.xml"));
    // The list keeps its first 1024 entries.
    EXPECT_EQ(object.actions[0]->sequenceIndices.size(), 1024u);
    // Actions stop at 1024: "long" plus n0 to n1022, so n1022 lands at index 1023 and n1023 is
    // never added.
    EXPECT_EQ(object.actions.size(), 1024u);
    // Trackers stop at 256 of the 400 given.
    EXPECT_EQ(object.shared->trackers.size(), 256u);
    int index = -1;
    EXPECT_TRUE(object.FindAction("n1022", &index));
    EXPECT_EQ(index, 1023);
    EXPECT_FALSE(object.FindAction("n1023", &index));
    // Copies copy the bounded lists.
    CGmObjAnim3 copy(object);
    EXPECT_EQ(copy.actions.size(), 1024u);
}

TEST_F(AnimTest, TextsAreCutAt255Characters) {
    const std::string longName(300, 'n');
    const std::string longJoint(300, 'j');
    gametest::DataDir::Write("anim/long.xml", "<anim>" + animtest::AnimationElement() + "<action name=\"" +
                                                  longName + "\" anim=\"0\"/><joint_tracker name=\"" +
                                                  longName +
                                                  "\" joint=\"shoot_a\"/><joint_tracker "
                                                  "name=\"x\" joint=\"" +
                                                  longJoint + "\"/></anim>");
    CGmObjAnim3 object;
    ASSERT_TRUE(object.Load("anim/long.xml"));
    ASSERT_EQ(object.actions.size(), 1u);
    // Names are cut to their first 255 characters.
    EXPECT_EQ(object.actions[0]->name, std::string(255, 'n'));
    int index = -1;
    EXPECT_TRUE(object.FindAction(std::string(255, 'n'), &index));
    // The lookup name is not cut, so the full 300-character name no longer matches.
    EXPECT_FALSE(object.FindAction(longName, &index));
    ASSERT_EQ(object.shared->trackers.size(), 1u);
    EXPECT_EQ(object.shared->trackers[0]->name.size(), 255u);
}

TEST_F(AnimTest, ANegativeFrameRateStaysOnTheFirstFrame) {
    gametest::DataDir::Write("md5/neg.md5anim", animtest::AnimText(-30, {0, 1, 2}));
    gametest::DataDir::Write("anim/neg.xml", R"(<anim><animation mesh="md5/t.md5mesh"
        anim_0="md5/neg.md5anim"/><action name="a" anim="0"/></anim>)");
    CGmObjAnim3 object;
    ASSERT_TRUE(object.Load("anim/neg.xml"));
    ASSERT_EQ(object.sequences.size(), 1u);
    // A negative rate is treated like 0: an infinite frame duration, so the animation stays on
    // frame 0.
    EXPECT_TRUE(std::isinf(object.sequences[0]->frameDuration));
    for (int u = 0; u < 100; ++u) EXPECT_FALSE(object.Advance());
    EXPECT_EQ(object.sequences[0]->current, 0u);
}

TEST_F(AnimTest, AnAnimationWithoutFramesNeverReadsAFrame) {
    // Only a model without joints takes an animation without frames.
    gametest::DataDir::Write("md5/bare.md5mesh", "MD5Version 10\nnumJoints 0\nnumMeshes 0\n");
    gametest::DataDir::Write(
        "md5/empty.md5anim",
        "MD5Version 10\nnumFrames 0\nnumJoints 0\nframeRate 60\nnumAnimatedComponents 0\n");
    gametest::DataDir::Write("anim/noframes.xml", R"(<anim><animation mesh="md5/bare.md5mesh"
        anim_0="md5/empty.md5anim"/><action name="a" anim="0"/><action name="b" anim="0,0"/></anim>)");
    CGmObjAnim3 object;
    ASSERT_TRUE(object.Load("anim/noframes.xml"));
    ASSERT_EQ(object.sequences.size(), 1u);
    EXPECT_TRUE(object.sequences[0]->frames.empty());
    EXPECT_TRUE(object.shared->frameModels.empty());
    // Every update wraps the empty animation: action "a" ends every update, "b" every second one.
    for (int u = 0; u < 4; ++u) EXPECT_TRUE(object.Advance()) << u;
    ASSERT_TRUE(object.SelectAction(1));
    // "b" is "0,0": the first wrap moves to the second entry, and the second wrap ends the action,
    // so ends fall on odd updates.
    for (int u = 0; u < 4; ++u) EXPECT_EQ(object.Advance(), u % 2 == 1) << u;
    Box box;
    EXPECT_FALSE(object.GetBounds(&box));
    CVector4 p;
    EXPECT_FALSE(object.GetTrackedJoint(0, 0, &p, nullptr));
    object.Draw();
    CGmObjAnim3 copy(object);
    // The copy starts on action 0 ("a"), which ends on its first update.
    EXPECT_TRUE(copy.Advance());
}

} // namespace
