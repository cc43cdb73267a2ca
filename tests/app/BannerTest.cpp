// The console banner: its exact text, printed once per process.
#include "app/Banner.h"

#include <gtest/gtest.h>

TEST(Banner, PrintsTheKeyHelpOnce) {
    testing::internal::CaptureStdout();
    PrintConsoleBanner();
    const std::string first = testing::internal::GetCapturedStdout();
    testing::internal::CaptureStdout();
    // The second call must print nothing, which is the once-per-process rule.
    PrintConsoleBanner();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");

    const std::string head = "PROTOTYPE: quarnivelte_6 (vurn, ";
    // The head must match from the very first character.
    ASSERT_EQ(first.compare(0, head.size(), head), 0) << first;
    const size_t date = head.size(); // "Mmm dd yyyy": the day padded to two characters
    // This guarantees that the reads at date + 3, date + 6 and the substring from date + 11 stay
    // inside the text.
    ASSERT_GT(first.size(), date + 11);
    // "Mmm dd yyyy" is 11 characters with spaces at offsets 3 and 6. The rest of the banner begins
    // right after it.
    EXPECT_EQ(first[date + 3], ' ');
    EXPECT_EQ(first[date + 6], ' ');
    EXPECT_EQ(
        first.substr(date + 11),
        ")\n\nDESCRIPTION:\nUsing only 100% FREE SOFTWARE for my games!\n\nCONCLUSION:\n"
        "* Game != Engine //!!!\n* Don't compete with AAAs. INNOVATE //!!!\n\nKEYS:\n"
        "Alt+Enter: Toggle Fullscreen\nF1: Debug View\nF2: Screenshot\nF5: Reload\n"
        "W-A-S-D/Arrows: Move\nSpace: Jump\nMouse.Move: Rotate\nMouse.L: Shoot\nTab: Show FPS\nEsc: Quit\n");
}
