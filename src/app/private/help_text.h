#pragma once

// The text of --help, from doc/help.txt, which the manual page is checked against.

#include <string_view>

namespace app {

// The line that stands in the help for the note on which directory is drive C:.
inline constexpr std::string_view kDefaultDriveMark = "%DEFAULT_DRIVE%";

extern const std::string_view kHelpText;

}  // namespace app
