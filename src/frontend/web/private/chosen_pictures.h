#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/machine.h"

namespace web {

// A file chosen that the page reads to make one of the show's pictures: its place in
// the names chosen, the picture it is meant for (0 or 1), and the most of it read.
struct FileToRead {
    std::size_t chosen = 0;
    std::size_t picture = 0;
    std::size_t mostBytes = 0;
};

// Which of the files `names` (in the order chosen or dropped) the page reads, at most
// one for each of the show's two pictures: a file named DEMO1.PIC or DEMO2.PIC (in
// any case) for that picture, any other for the first of the two that no file
// chosen names, in order. The rest are left unread. Each is read no further than
// making its picture reads (pictures::MostBytesRead).
[[nodiscard]] std::vector<FileToRead> FilesToRead(const std::vector<std::string>& names);

// What became of the files chosen.
struct ChosenPictures {
    // What became of each file and of each picture, a sentence each, for the page to
    // show: "a.ans is C:\DEMO1.PIC: padded from 2 to 25 rows with blanks. c.ans is
    // left out: the show has two pictures. C:\DEMO2.PIC is the bundled picture."
    std::string told;
    // The names of the files that are the show's pictures now, in the order chosen.
    std::vector<std::string> shown;
};

// The files `names` that FilesToRead picks, which the page's script has written to
// `folder` under their own names, made the show's pictures in `machine`, as memory
// files of drive C: made by pictures::MakeGivenPicture: a picture as it is, art
// converted for the screen of the machine's video mode. A file that cannot be a
// picture is left out, and a picture that no file became is the bundled one of that
// name in `bundled`. Files are named by their own names only, in what the page tells
// and in the notes on a picture that ends a run, as a person knows them.
[[nodiscard]] ChosenPictures ChoosePictures(const std::filesystem::path& folder, const std::vector<std::string>& names,
                                            const std::filesystem::path& bundled, platform::MachineConfig& machine);

}  // namespace web
