#pragma once

#include <cstdint>
#include <deque>
#include <optional>

#include "platform/keystroke.h"

namespace platform {

// The keyboard controller holds one key at port 60h until the keyboard handler
// acknowledges it (a pulse on port 61h bit 7); the next key the host pressed is then
// latched and raises IRQ 1 again.
//
// The BIOS of a real machine rebuilds the character from a stream of make and break
// codes and its own shift state. The host here presses whole keys, already turned
// into their character and scan code, so the handler takes the character that goes
// with the latched scan code from the controller.
class KeyboardController {
public:
    // Returns true when the key was latched at once, so that IRQ 1 is to be raised.
    [[nodiscard]] bool Press(KeyStroke key) {
        pending_.push_back(key);
        return pending_.size() == 1;
    }
    // Port 60h: the scan code of the latched key (the last one once all are taken).
    [[nodiscard]] uint8_t ReadData() const { return pending_.empty() ? lastScan_ : pending_.front().scan; }
    [[nodiscard]] std::optional<KeyStroke> Latched() const {
        if (pending_.empty()) return std::nullopt;
        return pending_.front();
    }
    // Returns true when another key was latched, so that IRQ 1 is to be raised.
    [[nodiscard]] bool Acknowledge() {
        if (pending_.empty()) return false;
        lastScan_ = pending_.front().scan;
        pending_.pop_front();
        return !pending_.empty();
    }
    [[nodiscard]] bool Idle() const { return pending_.empty(); }

private:
    std::deque<KeyStroke> pending_;
    uint8_t lastScan_ = 0;
};

}  // namespace platform
