#pragma once

#include <cstdint>

namespace platform {

// One key as the keyboard delivers it to the BIOS: the scan code of the key and the
// character code that the BIOS files with it (0 for an extended key: a cursor or
// function key, or an Alt combination). Ctrl-Break is not a character at all: the
// BIOS answers it by calling INT 1Bh and files nothing.
struct KeyStroke {
    enum class Kind : uint8_t { Key, CtrlBreak };

    Kind kind = Kind::Key;
    uint8_t character = 0;
    uint8_t scan = 0;

    [[nodiscard]] static constexpr KeyStroke Key(uint8_t character, uint8_t scan) {
        return {Kind::Key, character, scan};
    }
    // Ctrl with the Scroll Lock/Break key, scan code 46h.
    [[nodiscard]] static constexpr KeyStroke CtrlBreak() { return {Kind::CtrlBreak, 0x00, 0x46}; }

    friend constexpr bool operator==(const KeyStroke&, const KeyStroke&) = default;
};

}  // namespace platform
