/*
 * Maps SDL keycodes to the window's key codes: digits and letters through their contiguous ranges,
 * every other known key through a linear search of a fixed table, and anything else to -1. A
 * second function gives the control character of the few keys that produce one.
 */
#include "app/KeyTable.h"

#include "app/Wnd.h"

namespace {

// One pairing of the table. Each SDL key appears at most once, so the order of the rows never
// changes a result.
struct Row {
    SDL_Keycode key;
    int code;
};

// Searched from the first row; keys that stand twice (both Shift, Control and Alt keys, Return on
// the main keyboard and the keypad) map to one code.
constexpr Row kRows[] = {
    {SDLK_BACKSPACE, KEY_BACKSPACE},
    {SDLK_TAB, KEY_TAB},
    {SDLK_CLEAR, KEY_CLEAR},
    {SDLK_RETURN, KEY_RETURN},
    {SDLK_KP_ENTER, KEY_RETURN},
    {SDLK_PAUSE, KEY_PAUSE},
    {SDLK_SCROLLLOCK, KEY_SCROLL},
    {SDLK_ESCAPE, KEY_ESCAPE},
    {SDLK_DELETE, KEY_DELETE},
    {SDLK_HOME, KEY_HOME},
    {SDLK_LEFT, KEY_LEFT},
    {SDLK_UP, KEY_UP},
    {SDLK_RIGHT, KEY_RIGHT},
    {SDLK_DOWN, KEY_DOWN},
    {SDLK_PAGEUP, KEY_PAGEUP},
    {SDLK_PAGEDOWN, KEY_PAGEDOWN},
    {SDLK_END, KEY_END},
    {SDLK_SELECT, KEY_SELECT},
    {SDLK_PRINTSCREEN, KEY_PRINT},
    {SDLK_EXECUTE, KEY_EXECUTE},
    {SDLK_INSERT, KEY_INSERT},
    {SDLK_CANCEL, KEY_CANCEL},
    {SDLK_HELP, KEY_HELP},
    {SDLK_NUMLOCKCLEAR, KEY_NUMLOCK},
    {SDLK_KP_0, KEY_NUMPAD0 + 0},
    {SDLK_KP_1, KEY_NUMPAD0 + 1},
    {SDLK_KP_2, KEY_NUMPAD0 + 2},
    {SDLK_KP_3, KEY_NUMPAD0 + 3},
    {SDLK_KP_4, KEY_NUMPAD0 + 4},
    {SDLK_KP_5, KEY_NUMPAD0 + 5},
    {SDLK_KP_6, KEY_NUMPAD0 + 6},
    {SDLK_KP_7, KEY_NUMPAD0 + 7},
    {SDLK_KP_8, KEY_NUMPAD0 + 8},
    {SDLK_KP_9, KEY_NUMPAD0 + 9},
    {SDLK_F1, KEY_F1 + 0},
    {SDLK_F2, KEY_F1 + 1},
    {SDLK_F3, KEY_F1 + 2},
    {SDLK_F4, KEY_F1 + 3},
    {SDLK_F5, KEY_F1 + 4},
    {SDLK_F6, KEY_F1 + 5},
    {SDLK_F7, KEY_F1 + 6},
    {SDLK_F8, KEY_F1 + 7},
    {SDLK_F9, KEY_F1 + 8},
    {SDLK_F10, KEY_F1 + 9},
    {SDLK_F11, KEY_F1 + 10},
    {SDLK_F12, KEY_F1 + 11},
    {SDLK_F13, KEY_F1 + 12},
    {SDLK_F14, KEY_F1 + 13},
    {SDLK_F15, KEY_F1 + 14},
    {SDLK_F16, KEY_F1 + 15},
    {SDLK_F17, KEY_F1 + 16},
    {SDLK_F18, KEY_F1 + 17},
    {SDLK_F19, KEY_F1 + 18},
    {SDLK_F20, KEY_F1 + 19},
    {SDLK_F21, KEY_F1 + 20},
    {SDLK_F22, KEY_F1 + 21},
    {SDLK_F23, KEY_F1 + 22},
    {SDLK_F24, KEY_F1 + 23},
    {SDLK_LSHIFT, KEY_SHIFT},
    {SDLK_RSHIFT, KEY_SHIFT},
    {SDLK_LCTRL, KEY_CONTROL},
    {SDLK_RCTRL, KEY_CONTROL},
    {SDLK_CAPSLOCK, KEY_CAPSLOCK},
    {SDLK_LALT, KEY_ALT},
    {SDLK_RALT, KEY_ALT},
    {SDLK_SPACE, KEY_SPACE},
    {SDLK_SLASH, KEY_SLASH},
};

} // namespace

int TranslateKey(SDL_Keycode key) {
    // Digits and letters are contiguous in both numberings, so the offset carries over: SDLK_5
    // gives KEY_0 + 5.
    if (key >= SDLK_0 && key <= SDLK_9) return KEY_0 + (key - SDLK_0);
    // SDL reports a letter key by its lowercase keycode whatever the modifiers, so Shift does not
    // change the result.
    if (key >= SDLK_a && key <= SDLK_z) return KEY_A + (key - SDLK_a);
    // The first matching row wins; a key found in no row falls through to -1.
    for (const Row& row : kRows)
        if (row.key == key) return row.code;
    return -1;
}

// Gives the ASCII control codes backspace 8, tab 9, carriage return 13 for both Return keys, and
// escape 27; any other key gives 0.
int ControlCharOf(SDL_Keycode key) {
    switch (key) {
    case SDLK_BACKSPACE:
        return 8;
    case SDLK_TAB:
        return 9;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return 13;
    case SDLK_ESCAPE:
        return 27;
    default:
        return 0;
    }
}
