// The title menu's selection, state changes, ticking and closing, without drawing.
#include "GameEnv.h"

#include "app/Menu.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using CEntry = CGmObjMenu::CEntry;

// One entry of a test menu: its name, whether the pointer may select it, and its x and y.
// AddEntries fixes z at -3.1.
struct EntryRow {
    const char* name;
    bool selectable;
    float x, y;
};

// A menu holding the given entries, in ring order.
void AddEntries(CGmObjMenu& menu, std::initializer_list<EntryRow> rows) {
    // Actions are numbered from 0 in row order, so each entry's action equals its index in the
    // ring.
    int action = 0;
    for (const EntryRow& r : rows)
        menu.AddEntry(r.name, r.selectable, action++, CVector4(r.x, r.y, -3.1f), nullptr);
}

// Follows next links from the first child. The loop stops early if a link is null.
CEntry* EntryAt(CGmObjMenu& menu, int index) {
    CEntry* e = menu.root.children.First();
    for (int i = 0; i < index && e; ++i) e = e->next;
    return e;
}

// The stage's three entries.
void AddTitleEntries(CGmObjMenu& menu) {
    AddEntries(menu,
               {{"title", false, 0.1f, 0.3f}, {"play", true, 0.1f, -0.85f}, {"quit", true, 0.1f, -1.7f}});
}

} // namespace

TEST(MenuTest, EntriesFormARingInInsertionOrder) {
    CGmObjMenu menu;
    AddTitleEntries(menu);
    CEntry* title = EntryAt(menu, 0);
    ASSERT_EQ(menu.root.children.count, 3u);
    EXPECT_EQ(title->name, "title");
    EXPECT_EQ(title->next->name, "play");
    EXPECT_EQ(title->next->next->name, "quit");
    // Three steps along next lead back to the start. Together with previous, this shows the last
    // entry links to the first in both directions.
    EXPECT_EQ(title->next->next->next, title);
    EXPECT_EQ(title->previous->name, "quit");
    EXPECT_EQ(title->parent, &menu.root);
    menu.Enter();
    EXPECT_EQ(menu.selected->name, "quit"); // entering selects the last entry
}

TEST(MenuTest, SelectNearestWalksTheRingFromTheSelection) {
    struct Case {
        const char* what;
        int start; // index of the selected entry, -1 none
        float px, py;
        int expect; // index selected afterwards
        bool changed;
    };
    // Ring: 0 "title" (0, 0) unselectable, 1 (0, 1), 2 (0, -1), 3 (4, 0).
    const Case cases[] = {
        {"on the title", 1, 0, 0, 1, false},       // tie of 1 and 2: the one met first stays
        {"tie from the other", 2, 0, 0, 2, false}, // the walk starts at 2 this time
        {"tie from the title", 0, 0, 0, 1, true},  // the first selectable one after the start
        {"nearest elsewhere", 1, 3.5f, 0.2f, 3, true},
        {"far away still selects", 1, 5000, 0, 3, true},
        {"beyond the limit", 1, 20000, 0, 1, false}, // nothing nearer than 9999.9
        {"without a selection", -1, 0, -0.9f, 2, true},
    };
    // Pointer at (5000, 0): c at (4, 0) is 4996 away, under the limit, so c is selected. At
    // (20000, 0) the nearest is 19996 away, over 9999.9. The selection then stays on a and the
    // call returns false.
    for (const Case& c : cases) {
        CGmObjMenu menu;
        AddEntries(menu, {{"title", false, 0, 0}, {"a", true, 0, 1}, {"b", true, 0, -1}, {"c", true, 4, 0}});
        menu.selected = c.start < 0 ? nullptr : EntryAt(menu, c.start);
        menu.SetPointer(c.px, c.py);
        EXPECT_EQ(menu.SelectNearest(), c.changed) << c.what;
        EXPECT_EQ(menu.selected, EntryAt(menu, c.expect)) << c.what;
    }

    // Every entry here is unselectable. Enter still selects the last one (index 1), and
    // SelectNearest leaves it there.
    CGmObjMenu none;
    AddEntries(none, {{"title", false, 0, 0}, {"text", false, 1, 0}});
    none.Enter();
    EXPECT_FALSE(none.SelectNearest()); // nothing selectable: the selection stays
    EXPECT_EQ(none.selected, EntryAt(none, 1));
    // A menu with no entries reports no change.
    CGmObjMenu empty;
    EXPECT_FALSE(empty.SelectNearest());
}

TEST(MenuTest, SetStatePreparesEachStateAndRestartsTheFade) {
    CGmObjMenu menu;
    AddTitleEntries(menu);
    menu.Init();
    for (int s : {CGmObjMenu::kClosing, CGmObjMenu::kActive, CGmObjMenu::kIntro}) {
        // Before each state, the fade, the selection and the intro fields are set to other values.
        // This shows that SetState itself prepares them. The fade restarts rising from 0 for every
        // state.
        SetClock(12.5, 750);
        menu.fade.Start(CGmObjTransitionFade::kFull, 1);
        menu.selected = EntryAt(menu, 1);
        menu.introPending = false;
        menu.introStep = 1;
        menu.SetState(s);
        EXPECT_EQ(menu.State(), s);
        EXPECT_EQ(menu.fade.state, CGmObjTransitionFade::kRising) << s;
        EXPECT_EQ(menu.fade.value, 0.0f) << s;
        switch (s) {
        case CGmObjMenu::kIntro:
            EXPECT_TRUE(menu.introPending);
            EXPECT_EQ(menu.introStep, -1);
            EXPECT_EQ(menu.timer, 0.0);
            break;
        case CGmObjMenu::kActive:
            // The active state starts its timer at the clock's 12.5 s. Closing sets it to 3.0 and
            // the intro to 0.
            EXPECT_EQ(menu.timer, 12.5);
            EXPECT_EQ(menu.slideSum, -2400.0f);
            for (float v : menu.slideHistory) EXPECT_EQ(v, -200.0f);
            EXPECT_EQ(menu.selected, EntryAt(menu, 2)); // entered: the last entry
            break;
        case CGmObjMenu::kClosing:
            EXPECT_EQ(menu.timer, 3.0);
            EXPECT_EQ(menu.selected, EntryAt(menu, 1));
            break;
        }
    }
}

TEST(MenuTest, FirstActiveTickSelectsTheEntryAtThePointerWithOneSound) {
    TestSound sound;
    ASSERT_NE(sound.source, nullptr) << "needs the audio device";
    CGmObjMenu menu;
    AddTitleEntries(menu);
    menu.Init();
    menu.selectSound = sound.source.get();
    menu.SetState(CGmObjMenu::kActive);
    EXPECT_EQ(menu.selected->name, "quit");
    // Play is 0.25 away (y -0.85), the title 0.9 and quit 1.1. The nearest entry is play, and the
    // pointer sits above it, towards the title.
    menu.SetPointer(0.1f, -0.6f); // nearer "play", and right on the title's side
    menu.Tick();
    EXPECT_EQ(menu.selected->name, "play");
    EXPECT_TRUE(sound.Playing());
    // The source is stopped, so a later Playing() can only come from a new selection sound.
    StopSource(sound.source.get());
    for (int i = 0; i < 5; ++i) menu.Tick();
    EXPECT_FALSE(sound.Playing()); // no change, no sound
    // The pointer is exactly on the unselectable title. Play stays the nearest selectable entry.
    menu.SetPointer(0.1f, 0.3f);   // on the title: never selected
    menu.Tick();
    EXPECT_EQ(menu.selected->name, "play");
}

TEST(MenuTest, SelectedEntrySwingsAndTheOthersSettle) {
    CGmObjMenu menu;
    AddTitleEntries(menu);
    menu.Init();
    menu.SetState(CGmObjMenu::kActive);
    CEntry* play = EntryAt(menu, 1);
    CEntry* quit = EntryAt(menu, 2);
    menu.SetPointer(play->position.x, play->position.y);
    // Forty ticks on play take its highlight to 1 and set it swinging, while quit stays unlit.
    for (int i = 0; i < 40; ++i) menu.Tick();
    EXPECT_FLOAT_EQ(play->highlight, 1.0f);
    EXPECT_GT(play->swingSpeed, 0.01f);
    EXPECT_NE(std::sin(play->swingPhase), 0.0f);
    EXPECT_EQ(quit->highlight, 0.0f);

    menu.SetPointer(quit->position.x, quit->position.y);
    // With the pointer on quit, 1200 ticks let play's highlight fade below 1e-6 and its swing stop
    // near phase 0.
    for (int i = 0; i < 1200; ++i) menu.Tick();
    EXPECT_EQ(menu.selected, quit);
    EXPECT_LT(play->highlight, 1e-6f);
    EXPECT_EQ(play->swingSpeed, 0.0f);
    EXPECT_NEAR(play->swingPhase, 0.0f, 1e-3f);
    EXPECT_FLOAT_EQ(quit->highlight, 1.0f);
}

TEST(MenuTest, ClosingEndsAfterThreeSecondsAndTheFade) {
    CGmObjMenu menu;
    AddTitleEntries(menu);
    menu.Init();
    menu.SetState(CGmObjMenu::kClosing);
    int ticks = 0;
    // Tick returns true once closing is done. The 1000-tick cap keeps a failing menu from looping
    // forever.
    while (!menu.Tick() && ticks < 1000) {
        ++ticks;
        if (ticks < 180) {
            // At 60 ticks a second, the first 180 ticks are the 3 s of credits, and the fade must
            // not fall yet.
            ASSERT_NE(menu.fade.state, CGmObjTransitionFade::kFalling) << ticks; // credits still up
        }
    }
    // ticks + 1 also counts the final tick that returned true. The 24 ticks after the 180 are the
    // 0.4 s fade.
    EXPECT_NEAR(ticks + 1, 180 + 24, 2); // 3 s, then 0.4 s of fade
}

TEST(MenuTest, ResetForgetsEverythingLoaded) {
    CGmObjMenu menu;
    AddTitleEntries(menu);
    menu.Init();
    menu.SetState(CGmObjMenu::kActive);
    menu.SetPointer(1, 2);
    // Reset clears the entries, the selection, the background and the lights, and returns the
    // state to the intro. With nothing selected, SelectedAction gives -1.
    menu.Reset();
    EXPECT_EQ(menu.root.children.count, 0u);
    EXPECT_EQ(menu.selected, nullptr);
    EXPECT_EQ(menu.background, nullptr);
    EXPECT_EQ(menu.State(), CGmObjMenu::kIntro);
    EXPECT_EQ(menu.SelectedAction(), -1);
    EXPECT_EQ(menu.resources.LightCount(), 0u);
}
