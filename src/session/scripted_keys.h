#pragma once

#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

#include "platform/keystroke.h"

namespace session {

// Keys given beforehand (--keys, the page's address), handed out one at a time as
// the scripted host asks for them; none once they are used up.
class ScriptedKeys {
public:
    explicit ScriptedKeys(std::vector<platform::KeyStroke> keys) : keys_(std::move(keys)) {}

    std::optional<platform::KeyStroke> operator()() {
        if (next_ == keys_.size()) return std::nullopt;
        return keys_[next_++];
    }

private:
    std::vector<platform::KeyStroke> keys_;
    std::size_t next_ = 0;
};

}  // namespace session
