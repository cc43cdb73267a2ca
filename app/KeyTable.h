// Translation of platform keys to the window's key codes 0 .. 98 (see Wnd.h).
#pragma once

#include <SDL2/SDL_keycode.h>

// The key code for an SDL key, or -1 when the key has no code (a comma, a bracket, ...).
int TranslateKey(SDL_Keycode key);
// The character a key produces besides text input (Backspace, Tab, Return, Escape), or 0.
int ControlCharOf(SDL_Keycode key);
