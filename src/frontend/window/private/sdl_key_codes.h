#pragma once

#include <SDL.h>

#include <string_view>

#include "keys/physical_keys.h"

namespace window {

// The physical key an SDL scancode stands for, by the name KeyEvent uses (the web's
// KeyboardEvent.code names); "" for a key the PC keyboard has nothing like.
[[nodiscard]] std::string_view KeyCodeOf(SDL_Scancode scancode);

// A key event of the window as the PC's keyboard sees it: the key's place by its
// KeyEvent name, down or up, and the modifiers held.
[[nodiscard]] keys::KeyEvent KeyEventOf(const SDL_KeyboardEvent& key);

// The modifiers of an SDL key state. AltGr, which SDL reports as the right Alt
// together with the mode key, types characters and is not Alt.
[[nodiscard]] keys::KeyModifiers ModifiersOf(Uint16 sdlModifiers);

}  // namespace window
