#pragma once

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/machine.h"

namespace pictures {

// A file given to the show as one of its pictures that cannot be one: it cannot be
// read, it is of no format known, or it is no piece of the format it is read as. The
// message says why, without the file's name, which the caller adds.
class GivenPictureError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A picture of the show made from a file given to it, as DOS will see it.
struct GivenPicture {
    std::vector<uint8_t> file;  // the picture file: a memory image
    // What the making changed of the piece, one phrase each ("cut from 160 to 80
    // columns"); none for a file that was a picture already.
    std::vector<std::string> notes;
    // Its bright backgrounds (iCE colours) blink, as bit 7 of an attribute does on
    // the machine: the machine's --ice would show them (art::Picture's). A picture
    // file tells so by the SAUCE record of its piece after its payload.
    bool needsIceColors = false;
    std::time_t modified = 0;  // the given file's last change
};

// The picture that a file given to the show makes for the screen of `machine` (the
// text mode it starts in, what bit 7 of an attribute does), as art::Recognise finds
// it: a picture of the show as it is, checked only by the loader as any picture;
// art made a picture by art::MakePicture: the piece's first 25 rows, cut or padded
// to the screen's width, its colours mapped to the adapter's. Throws
// GivenPictureError for broken art, and for a file that Recognise refuses.
[[nodiscard]] GivenPicture MakeGivenPicture(std::string_view fileName, std::span<const uint8_t> bytes,
                                            const platform::MachineConfig& machine);

// MakeGivenPicture of the host file at `path`, read whole. Throws GivenPictureError
// also for a file that platform::ReadWholeFile cannot read, with its message.
[[nodiscard]] GivenPicture ReadGivenPicture(const std::filesystem::path& path, const platform::MachineConfig& machine);

// The most of a file named `fileName` that making its picture reads: of a picture
// of the show by its name, what the loader reads of it (its header and the longest
// payload) and the longest SAUCE record after it, which tells whether its piece needs
// iCE colours; of any other, a byte past the most of a piece, which tells one too large.
[[nodiscard]] std::size_t MostBytesRead(std::string_view fileName);

// The show loads two pictures, the first and then the second.
inline constexpr std::size_t kShowPictures = 2;

// The DOS name of the show's picture `index` (0 or 1), as the script names it.
[[nodiscard]] platform::FcbName ShowPictureName(std::size_t index);

// Where DOS finds the show's picture `index` (0 or 1): "C:\DEMO1.PIC", on the
// machine's default drive.
[[nodiscard]] std::string ShowPicturePath(const platform::MachineConfig& machine, std::size_t index);

// Puts `picture` on the machine's default drive as the show's picture `index` (0 or
// 1), in place of the drive directory's file of that name; `origin` names the file it
// was made from, for the note on a picture.
void PutOnDefaultDrive(platform::MachineConfig& machine, std::size_t index, GivenPicture picture, std::string origin);

// Which picture of the show a given file became and what making it changed, in one
// line for a person: "a.ans is C:\DEMO1.PIC: cut from 160 to 80 columns; padded from
// 12 to 25 rows with blanks", or "b.pic is C:\DEMO2.PIC" when nothing was changed.
[[nodiscard]] std::string PictureLine(const GivenPicture& picture, std::string_view givenName,
                                      std::string_view dosPath);

// The line for a picture that needs iCE colours (art's NeedsIceColoursNote), with
// the front end's way to show them: "a.ans needs iCE colours: ?ice=1 in the address
// shows its bright backgrounds instead of blinking".
[[nodiscard]] std::string IceColoursLine(std::string_view givenName, std::string_view howToShow);

}  // namespace pictures
