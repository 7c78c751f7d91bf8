#include "frontend/window/private/sdl_key_codes.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "keys/key_forms.h"
#include "support/modified_function_keys.h"

namespace window {
namespace {

using platform::KeyStroke;

SDL_KeyboardEvent Pressed(SDL_Scancode scancode, Uint16 modifiers) {
    SDL_KeyboardEvent key{};
    key.type = SDL_KEYDOWN;
    key.state = SDL_PRESSED;
    key.keysym.scancode = scancode;
    key.keysym.mod = modifiers;
    return key;
}

// The window's keys as the PC's: an SDL key event through the window's mapping
// (KeyEventOf) and the key table every face reads.
std::optional<KeyStroke> PcKeyOf(const SDL_KeyboardEvent& key) {
    keys::KeyEventMapper mapper;
    return mapper.Key(KeyEventOf(key));
}

TEST(SdlKeyCodesTest, ModifiedFunctionKeysGiveThePcsPairs) {
    for (const testing_support::ModifiedFunctionKeys& row : testing_support::kModifiedFunctionKeys) {
        // Held by the left keys, and by the right ones.
        for (const bool left : {true, false}) {
            const Uint16 modifiers = (row.shift ? (left ? KMOD_LSHIFT : KMOD_RSHIFT) : 0) |
                                     (row.ctrl ? (left ? KMOD_LCTRL : KMOD_RCTRL) : 0) |
                                     (row.alt ? (left ? KMOD_LALT : KMOD_RALT) : 0);
            for (int number = 1; number <= keys::pc_key::kFunctionKeys; ++number) {
                SCOPED_TRACE(std::string(row.held) + (left ? " (left)" : " (right)") + " F" + std::to_string(number));
                const auto scancode = static_cast<SDL_Scancode>(SDL_SCANCODE_F1 + number - 1);
                EXPECT_EQ(PcKeyOf(Pressed(scancode, static_cast<Uint16>(modifiers))), row.Key(number));
            }
        }
    }
}

TEST(SdlKeyCodesTest, KeyEventsThroughTheWindowsMapping) {
    const struct {
        const char* name;
        SDL_Scancode scancode;
        Uint16 modifiers;
        std::optional<KeyStroke> key;
    } cases[] = {
        {"F11, which the PC lacks", SDL_SCANCODE_F11, KMOD_NONE, std::nullopt},
        {"Ctrl+Pause is Ctrl-Break", SDL_SCANCODE_PAUSE, KMOD_LCTRL, KeyStroke::CtrlBreak()},
        {"Ctrl+Scroll Lock too", SDL_SCANCODE_SCROLLLOCK, KMOD_RCTRL, KeyStroke::CtrlBreak()},
        {"Ctrl+Left", SDL_SCANCODE_LEFT, KMOD_LCTRL, keys::pc_key::kCtrlLeft},
        {"the keypad's 4 with Num Lock off", SDL_SCANCODE_KP_4, KMOD_NONE, keys::pc_key::kLeft},
        {"the keypad's 4 with Num Lock on types text", SDL_SCANCODE_KP_4, KMOD_NUM, std::nullopt},
        {"Alt+X", SDL_SCANCODE_X, KMOD_LALT, KeyStroke::Key(0x00, 0x2D)},
        {"AltGr is no Alt", SDL_SCANCODE_X, KMOD_RALT | KMOD_MODE, std::nullopt},
        {"Alt+F1 by AltGr is F1", SDL_SCANCODE_F1, KMOD_RALT | KMOD_MODE, keys::pc_key::FunctionKey(1)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PcKeyOf(Pressed(c.scancode, c.modifiers)), c.key) << c.name;
    }
}

TEST(SdlKeyCodesTest, AKeyLetGoIsAnUpEvent) {
    SDL_KeyboardEvent key = Pressed(SDL_SCANCODE_F1, KMOD_LSHIFT);
    key.type = SDL_KEYUP;
    const keys::KeyEvent event = KeyEventOf(key);
    EXPECT_EQ(event.code, "F1");
    EXPECT_EQ(event.transition, keys::KeyTransition::Up);
    EXPECT_TRUE(event.modifiers.shift);
    EXPECT_EQ(PcKeyOf(key), std::nullopt);
}

}  // namespace
}  // namespace window
