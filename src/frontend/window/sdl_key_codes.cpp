#include "frontend/window/private/sdl_key_codes.h"

#include <array>
#include <string>

namespace window {
namespace {

struct NamedScancode {
    SDL_Scancode scancode;
    std::string_view code;
};

// The keys that have no run of neighbours below.
constexpr NamedScancode kNamedScancodes[] = {
    {SDL_SCANCODE_LEFT, "ArrowLeft"},
    {SDL_SCANCODE_RIGHT, "ArrowRight"},
    {SDL_SCANCODE_UP, "ArrowUp"},
    {SDL_SCANCODE_DOWN, "ArrowDown"},
    {SDL_SCANCODE_HOME, "Home"},
    {SDL_SCANCODE_END, "End"},
    {SDL_SCANCODE_PAGEUP, "PageUp"},
    {SDL_SCANCODE_PAGEDOWN, "PageDown"},
    {SDL_SCANCODE_INSERT, "Insert"},
    {SDL_SCANCODE_DELETE, "Delete"},
    {SDL_SCANCODE_ESCAPE, "Escape"},
    {SDL_SCANCODE_TAB, "Tab"},
    {SDL_SCANCODE_RETURN, "Enter"},
    {SDL_SCANCODE_KP_ENTER, "NumpadEnter"},
    {SDL_SCANCODE_BACKSPACE, "Backspace"},
    {SDL_SCANCODE_SPACE, "Space"},
    {SDL_SCANCODE_MINUS, "Minus"},
    {SDL_SCANCODE_EQUALS, "Equal"},
    {SDL_SCANCODE_LEFTBRACKET, "BracketLeft"},
    {SDL_SCANCODE_RIGHTBRACKET, "BracketRight"},
    {SDL_SCANCODE_BACKSLASH, "Backslash"},
    {SDL_SCANCODE_SEMICOLON, "Semicolon"},
    {SDL_SCANCODE_APOSTROPHE, "Quote"},
    {SDL_SCANCODE_GRAVE, "Backquote"},
    {SDL_SCANCODE_COMMA, "Comma"},
    {SDL_SCANCODE_PERIOD, "Period"},
    {SDL_SCANCODE_SLASH, "Slash"},
    {SDL_SCANCODE_KP_PERIOD, "NumpadDecimal"},
    {SDL_SCANCODE_PAUSE, "Pause"},
    {SDL_SCANCODE_SCROLLLOCK, "ScrollLock"},
    {SDL_SCANCODE_LSHIFT, "ShiftLeft"},
    {SDL_SCANCODE_RSHIFT, "ShiftRight"},
    {SDL_SCANCODE_LCTRL, "ControlLeft"},
    {SDL_SCANCODE_RCTRL, "ControlRight"},
    {SDL_SCANCODE_LALT, "AltLeft"},
    {SDL_SCANCODE_RALT, "AltRight"},
    {SDL_SCANCODE_LGUI, "MetaLeft"},
    {SDL_SCANCODE_RGUI, "MetaRight"},
    {SDL_SCANCODE_CAPSLOCK, "CapsLock"},
    {SDL_SCANCODE_NUMLOCKCLEAR, "NumLock"},
};

// A run of names in scancode order: "KeyA".."KeyZ" and the like.
template <std::size_t N>
auto Names(const char* prefix, const char (&suffixes)[N]) {
    std::array<std::string, N - 1> names;
    for (std::size_t i = 0; i + 1 < N; ++i) names[i] = std::string(prefix) + suffixes[i];
    return names;
}

}  // namespace

std::string_view KeyCodeOf(SDL_Scancode scancode) {
    static const auto kLetters = Names("Key", "ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    static const auto kDigits = Names("Digit", "1234567890");         // SDL has 1 first and 0 last
    static const auto kKeypadDigits = Names("Numpad", "1234567890");  // so does the keypad
    static const std::array<std::string, 12> kFunctionKeys = [] {
        std::array<std::string, 12> names;
        for (std::size_t i = 0; i < names.size(); ++i) names[i] = "F" + std::to_string(i + 1);
        return names;
    }();
    if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z) return kLetters[scancode - SDL_SCANCODE_A];
    if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_0) return kDigits[scancode - SDL_SCANCODE_1];
    if (scancode >= SDL_SCANCODE_KP_1 && scancode <= SDL_SCANCODE_KP_0)
        return kKeypadDigits[scancode - SDL_SCANCODE_KP_1];
    if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F12) return kFunctionKeys[scancode - SDL_SCANCODE_F1];
    for (const NamedScancode& named : kNamedScancodes) {
        if (named.scancode == scancode) return named.code;
    }
    return "";
}

keys::KeyEvent KeyEventOf(const SDL_KeyboardEvent& key) {
    return {KeyCodeOf(key.keysym.scancode),
            key.type == SDL_KEYDOWN ? keys::KeyTransition::Down : keys::KeyTransition::Up, ModifiersOf(key.keysym.mod)};
}

keys::KeyModifiers ModifiersOf(Uint16 sdlModifiers) {
    const bool altGr = (sdlModifiers & KMOD_MODE) != 0;
    return {.shift = (sdlModifiers & KMOD_SHIFT) != 0,
            .ctrl = (sdlModifiers & KMOD_CTRL) != 0,
            .alt = (sdlModifiers & KMOD_LALT) != 0 || ((sdlModifiers & KMOD_RALT) != 0 && !altGr),
            .numLock = (sdlModifiers & KMOD_NUM) != 0};
}

}  // namespace window
