// The platform key table: every code 0 .. 98 has a key, keys without a row are ignored.
#include "app/KeyTable.h"
#include "app/Wnd.h"

#include <SDL2/SDL_keyboard.h>
#include <gtest/gtest.h>

#include <set>

// Samples one or two keys from each run of the table. Where only the ends of a run are listed
// (keypad 0 and 9 at 23 and 32, F1 and F12 at 33 and 44, letters a to z at 73 to 98), the codes
// between are left to the coverage test. Left and right shift, control and alt, and both enter
// keys, share one code.
TEST(KeyTable, TranslatesTheKeysOfTheTable) {
    struct Case {
        SDL_Keycode key;
        int code;
    };
    const Case cases[] = {
        {SDLK_BACKSPACE, 0}, {SDLK_TAB, 1},     {SDLK_CLEAR, 2},        {SDLK_RETURN, 3},
        {SDLK_KP_ENTER, 3},  {SDLK_PAUSE, 4},   {SDLK_SCROLLLOCK, 5},   {SDLK_ESCAPE, 6},
        {SDLK_DELETE, 7},    {SDLK_HOME, 8},    {SDLK_LEFT, 9},         {SDLK_UP, 10},
        {SDLK_RIGHT, 11},    {SDLK_DOWN, 12},   {SDLK_PAGEUP, 13},      {SDLK_PAGEDOWN, 14},
        {SDLK_END, 15},      {SDLK_SELECT, 16}, {SDLK_PRINTSCREEN, 17}, {SDLK_EXECUTE, 18},
        {SDLK_INSERT, 19},   {SDLK_CANCEL, 20}, {SDLK_HELP, 21},        {SDLK_NUMLOCKCLEAR, 22},
        {SDLK_KP_0, 23},     {SDLK_KP_9, 32},   {SDLK_F1, 33},          {SDLK_F12, 44},
        {SDLK_F13, 45},      {SDLK_F24, 56},    {SDLK_LSHIFT, 57},      {SDLK_RSHIFT, 57},
        {SDLK_LCTRL, 58},    {SDLK_RCTRL, 58},  {SDLK_CAPSLOCK, 59},    {SDLK_LALT, 60},
        {SDLK_RALT, 60},     {SDLK_SPACE, 61},  {SDLK_SLASH, 62},       {SDLK_0, 63},
        {SDLK_9, 72},        {SDLK_a, 73},      {SDLK_d, 76},           {SDLK_s, 91},
        {SDLK_w, 95},        {SDLK_z, 98},
    };
    // Streaming the key's name into the failure message shows which key failed, not only the two
    // numbers.
    for (const Case& c : cases) EXPECT_EQ(TranslateKey(c.key), c.code) << SDL_GetKeyName(c.key);
}

TEST(KeyTable, KeysWithoutARowAreIgnored) {
    for (SDL_Keycode key :
         {SDLK_COMMA, SDLK_LEFTBRACKET, SDLK_RIGHTBRACKET, SDLK_MINUS, SDLK_LGUI, SDLK_UNKNOWN})
        EXPECT_EQ(TranslateKey(key), -1) << SDL_GetKeyName(key);
}

TEST(KeyTable, EveryCodeHasAKey) {
    std::set<int> codes;
    // SDL keycodes are either characters or scancodes with the scancode mask set. This loop and
    // the next together visit both kinds.
    for (SDL_Keycode key = 0; key < 0x80; ++key) codes.insert(TranslateKey(key));
    for (int sc = 0; sc < SDL_NUM_SCANCODES; ++sc) codes.insert(TranslateKey(SDL_SCANCODE_TO_KEYCODE(sc)));
    // Each code from 0 up to KEY_COUNT - 1 must come from some key. The -1 that ignored keys
    // return is also in the set, but nothing checks it.
    for (int code = 0; code < KEY_COUNT; ++code) EXPECT_TRUE(codes.count(code)) << "code " << code;
    // KEY_COUNT itself is never produced.
    EXPECT_FALSE(codes.count(KEY_COUNT));
}

TEST(KeyTable, ControlCharacters) {
    EXPECT_EQ(ControlCharOf(SDLK_ESCAPE), 27);
    EXPECT_EQ(ControlCharOf(SDLK_RETURN), 13);
    EXPECT_EQ(ControlCharOf(SDLK_BACKSPACE), 8);
    EXPECT_EQ(ControlCharOf(SDLK_TAB), 9);
    // A key with no control character gives 0.
    EXPECT_EQ(ControlCharOf(SDLK_a), 0);
}
