#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/machine.h"

namespace web {

// The files a person chose or dropped on the page, which the page's script has
// written to `folder` (drive C:'s directory) under their own names, made the show's
// two pictures in `machine`, in the order `names` gives them: a file named
// DEMO1.PIC or DEMO2.PIC (in any case) is that picture, loaded from the folder as
// it is; any other file takes the first of the two that no file chosen names, as a
// memory file of drive C:, made by pictures::ReadGivenPicture: a picture as it is,
// art converted for the screen of the machine's video mode. Files past the two, and
// those that cannot be a picture, are left out.
//
// Returns, for the page to show, what became of each file, a sentence each: "a.ans is
// C:\DEMO1.PIC: padded from 2 to 25 rows with blanks. demo2.pic is C:\DEMO2.PIC."
[[nodiscard]] std::string ChoosePictures(const std::filesystem::path& folder, const std::vector<std::string>& names,
                                         platform::MachineConfig& machine);

}  // namespace web
