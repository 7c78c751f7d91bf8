#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

#include "platform/keystroke.h"
#include "platform/machine.h"

namespace session {

// Whether a script's typist presses the next key now: the program waits for one,
// the BIOS key buffer is empty and no tone sounds. The typist waits for a sounding
// tone to end, so that each sound has its full length whenever the keys come.
[[nodiscard]] bool ReadyForAScriptedKey(const platform::Machine& machine);

// Keys given beforehand (--keys, the page's address), handed out one at a time as
// the headless front end asks for them; none once they are used up.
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

// Keys given beforehand for a run on the wall clock, as a person watches it (or a
// recording of it): each is typed once the program has been ready for it
// (ReadyForAScriptedKey) for `pace`, so that every screen the keys lead to is seen.
class PacedKeys {
public:
    using SteadyClock = std::chrono::steady_clock;

    PacedKeys(std::vector<platform::KeyStroke> keys, std::chrono::milliseconds pace)
        : keys_(std::move(keys)), pace_(pace) {}

    // The next key, at `now`, when it is due; otherwise none, and when the program
    // has just become ready for it, it is due `pace` from now.
    [[nodiscard]] std::optional<platform::KeyStroke> Due(const platform::Machine& machine, SteadyClock::time_point now);
    // When the next key is due, while the program is ready for it.
    [[nodiscard]] std::optional<SteadyClock::time_point> DueAt() const { return dueAt_; }

private:
    std::vector<platform::KeyStroke> keys_;
    std::chrono::milliseconds pace_;
    std::size_t next_ = 0;
    std::optional<SteadyClock::time_point> dueAt_;
};

}  // namespace session
