#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ansi {

// A word for the person at the terminal while the show goes on: shown for a few
// seconds on the terminal's last row, in the longest of its wordings that fits, and,
// when `afterwards` is not empty, written to standard error once the terminal is
// given back, where it stays.
struct NoticeText {
    std::vector<std::string> wordings;  // longest first
    std::string afterwards;

    friend bool operator==(const NoticeText&, const NoticeText&) = default;
};

// The longest of `wordings` (longest first) that fits in `width` columns and leaves the
// last column free, where writing may wrap; when none does, the shortest cut after
// the last whole word that fits, which may leave nothing. Wordings are ASCII, a
// column a character.
[[nodiscard]] std::string FitWording(const std::vector<std::string>& wordings, uint16_t width);

}  // namespace ansi
