#pragma once

#include <optional>

#include "session/ending.h"

namespace testing_support {

// The ending that `act` throws, if it throws one.
template <typename Act>
std::optional<session::Ending> EndingOf(Act act) {
    try {
        act();
    } catch (const session::Ending& ending) {
        return ending;
    }
    return std::nullopt;
}

}  // namespace testing_support
