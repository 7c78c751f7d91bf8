#include "art/formats.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "art/private/bbs_codes.h"
#include "art/private/bytes.h"
#include "art/private/format_readers.h"
#include "art/private/sgr.h"
#include "art/sauce.h"
#include "picture_file/picture_file.h"

namespace art {
namespace {

// The extension of the show's own picture files, DEMO1.PIC and DEMO2.PIC.
constexpr std::string_view kPictureExtension = "pic";

bool HasNoNul(std::span<const uint8_t> content) {
    return std::find(content.begin(), content.end(), uint8_t{0}) == content.end();
}

// ANSI: an escape sequence's "ESC[" in text.
bool ShowsAnsi(std::span<const uint8_t> content) {
    for (std::size_t at = 0; at + 1 < content.size(); ++at) {
        if (content[at] == kEscape && content[at + 1] == '[') return HasNoNul(content);
    }
    return false;
}

// A format of the BBS world's codes: one of its codes that shows it (such as
// PCBoard's @X colours, not its @CLS@) in text.
template <Format format>
bool ShowsCodes(std::span<const uint8_t> content) {
    return codes::Codes(format).Shown(content) && HasNoNul(content);
}

template <Format format>
void ReadStream(std::span<const uint8_t> content, int width, const ReadOptions& options, Piece& piece) {
    readers::ReadStream(content, format, width, options, piece);
}

void ReadBinary(std::span<const uint8_t> content, int width, const ReadOptions&, Piece& piece) {
    readers::ReadBinary(content, width, piece);
}

void ReadXBin(std::span<const uint8_t> content, int, const ReadOptions&, Piece& piece) {
    readers::ReadXBin(content, piece);
}

void ReadArtworx(std::span<const uint8_t> content, int, const ReadOptions&, Piece& piece) {
    readers::ReadArtworx(content, piece);
}

void ReadIceDraw(std::span<const uint8_t> content, int, const ReadOptions&, Piece& piece) {
    readers::ReadIceDraw(content, piece);
}

void ReadTundra(std::span<const uint8_t> content, int width, const ReadOptions&, Piece& piece) {
    readers::ReadTundra(content, width, piece);
}

constexpr std::string_view kAnsiNames[] = {"ans", "ice"};
constexpr std::string_view kPcBoardNames[] = {"pcb"};
constexpr std::string_view kBinaryNames[] = {"bin"};
constexpr std::string_view kXBinNames[] = {"xb", "xbin"};
constexpr std::string_view kArtworxNames[] = {"adf"};
constexpr std::string_view kIceDrawNames[] = {"idf"};
constexpr std::string_view kTundraNames[] = {"tnd"};
constexpr std::string_view kTextNames[] = {"txt", "asc", "nfo", "diz"};
constexpr std::string_view kAvatarNames[] = {"avt"};
// Wildcat's display files, such as WELCOME1.BBS.
constexpr std::string_view kWildcatNames[] = {"bbs"};
// Renegade's, Synchronet's and WWIV's files of codes take the names of text (.ASC,
// .MSG) or of ANSI, so none is theirs alone: their content shows them.
constexpr std::span<const std::string_view> kNoNames;

constexpr uint8_t kAnsiTypes[] = {sauce::kAnsi, sauce::kAnsimation};
constexpr uint8_t kPcBoardTypes[] = {sauce::kPcBoard};
constexpr uint8_t kTundraTypes[] = {sauce::kTundra};
constexpr uint8_t kTextTypes[] = {sauce::kAscii};
constexpr uint8_t kAvatarTypes[] = {sauce::kAvatar};

using readers::kIceDrawId;
using readers::kTundraId;
using readers::kXBinId;
using sauce::kBinaryText;
using sauce::kCharacter;

// The formats, in the order of Format: the format, its name, extensions, SAUCE
// types, default width, sniff (signature, content), reader and writer. SAUCE's file
// type of binary text is half the width; ADF and IDF have no SAUCE type.
//
// Every format of codes is shown by its content, after ANSI's escapes; the codes
// that show them are control characters with what follows (Avatar's ^V, Ctrl-A,
// WWIV's ^C and a digit) or colour codes that text does not spell (@X1F, @1F@,
// |07), in a file without a NUL byte.
constexpr std::array<FormatRow, 13> kFormats = {{
    {Format::Ansi, "ANSI", kAnsiNames, {kCharacter, kAnsiTypes}, 80, {{}, ShowsAnsi}, ReadStream<Format::Ansi>,
     WriteAnsi},
    {Format::PcBoard, "PCBoard", kPcBoardNames, {kCharacter, kPcBoardTypes}, 80, {{}, ShowsCodes<Format::PcBoard>},
     ReadStream<Format::PcBoard>},
    {Format::Binary, "BIN", kBinaryNames, {kBinaryText, {}}, 160, {}, ReadBinary, WriteBinary},
    {Format::XBin, "XBin", kXBinNames, {sauce::kXBin, {}}, std::nullopt, {kXBinId}, ReadXBin, WriteXBin},
    {Format::Artworx, "ADF", kArtworxNames, {}, std::nullopt, {}, ReadArtworx},
    {Format::IceDraw, "IDF", kIceDrawNames, {}, std::nullopt, {kIceDrawId}, ReadIceDraw},
    {Format::Tundra, "TundraDraw", kTundraNames, {kCharacter, kTundraTypes}, 80, {kTundraId}, ReadTundra},
    {Format::Text, "text", kTextNames, {kCharacter, kTextTypes}, 80, {}, ReadStream<Format::Text>},
    {Format::Avatar, "Avatar", kAvatarNames, {kCharacter, kAvatarTypes}, 80, {{}, ShowsCodes<Format::Avatar>},
     ReadStream<Format::Avatar>},
    {Format::Renegade, "Renegade", kNoNames, {}, 80, {{}, ShowsCodes<Format::Renegade>}, ReadStream<Format::Renegade>},
    {Format::CtrlA, "Ctrl-A", kNoNames, {}, 80, {{}, ShowsCodes<Format::CtrlA>}, ReadStream<Format::CtrlA>},
    {Format::Wildcat, "Wildcat", kWildcatNames, {}, 80, {{}, ShowsCodes<Format::Wildcat>}, ReadStream<Format::Wildcat>},
    {Format::Wwiv, "WWIV", kNoNames, {}, 80, {{}, ShowsCodes<Format::Wwiv>}, ReadStream<Format::Wwiv>},
}};
static_assert([] {
    for (std::size_t index = 0; index < kFormats.size(); ++index) {
        if (static_cast<std::size_t>(kFormats[index].format) != index) return false;
    }
    return true;
}());

// The extension of `fileName` in lower case, without its period; empty for none.
std::string ExtensionOf(std::string_view fileName) {
    const std::size_t period = fileName.find_last_of('.');
    if (period == std::string_view::npos || fileName.find_first_of("/\\", period) != std::string_view::npos) {
        return {};
    }
    std::string extension(fileName.substr(period + 1));
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](char letter) { return static_cast<char>(std::tolower(static_cast<unsigned char>(letter))); });
    return extension;
}

bool Describes(const FormatRow::SauceTypes& types, const Sauce& sauce) {
    if (types.dataType == 0 || types.dataType != sauce.dataType) return false;
    return types.fileTypes.empty() ||
           std::find(types.fileTypes.begin(), types.fileTypes.end(), sauce.fileType) != types.fileTypes.end();
}

// ".ans, .ice, ... or .diz": every extension of the table.
std::string ExtensionList() {
    std::vector<std::string_view> all;
    for (const FormatRow& row : kFormats) all.insert(all.end(), row.extensions.begin(), row.extensions.end());
    std::string list;
    for (std::size_t index = 0; index < all.size(); ++index) {
        list += (index == 0 ? "." : index + 1 == all.size() ? " or ." : ", .") + std::string(all[index]);
    }
    return list;
}

}  // namespace

std::span<const FormatRow> FormatTable() { return kFormats; }

const FormatRow& RowOf(Format format) { return kFormats[static_cast<std::size_t>(format)]; }

const char* FormatName(Format format) { return RowOf(format).name; }

bool IsStreamFormat(Format format) {
    switch (format) {
        case Format::Ansi:
        case Format::PcBoard:
        case Format::Text:
        case Format::Avatar:
        case Format::Renegade:
        case Format::CtrlA:
        case Format::Wildcat:
        case Format::Wwiv: return true;
        case Format::Binary:
        case Format::XBin:
        case Format::Artworx:
        case Format::IceDraw:
        case Format::Tundra: return false;
    }
    return false;
}

bool IsPictureName(std::string_view fileName) { return ExtensionOf(fileName) == kPictureExtension; }

std::optional<Format> FormatForName(std::string_view fileName) {
    const std::string extension = ExtensionOf(fileName);
    for (const FormatRow& row : kFormats) {
        if (std::find(row.extensions.begin(), row.extensions.end(), extension) != row.extensions.end()) {
            return row.format;
        }
    }
    return std::nullopt;
}

Recognised Recognise(std::string_view fileName, std::span<const uint8_t> bytes) {
    using Kind = Recognised::Kind;
    if (bytes.empty()) throw ArtError("it is empty: no picture or piece of art");
    if (IsPictureName(fileName)) return {Kind::Picture};
    if (const std::optional<Format> named = FormatForName(fileName)) return {Kind::Art, *named};
    if (bytes[0] == picture_file::kMarker) return {Kind::Picture};
    for (const FormatRow& row : kFormats) {
        if (!row.sniff.signature.empty() && StartsWith(bytes, row.sniff.signature)) return {Kind::Art, row.format};
    }
    std::span<const uint8_t> content = bytes;
    try {
        const SauceSplit split = SplitSauce(bytes);
        for (const FormatRow& row : kFormats) {
            if (split.sauce && Describes(row.sauce, *split.sauce)) return {Kind::Art, row.format};
        }
        content = split.content;
    } catch (const ArtError&) {
        // A broken record says nothing of the format.
    }
    for (const FormatRow& row : kFormats) {
        if (row.sniff.contentShows && row.sniff.contentShows(content)) return {Kind::Art, row.format};
    }
    throw ArtError(
        "it is no picture (it does not start with FDh) and no art that its name or content shows: the "
        "name of a piece ends in " +
        ExtensionList());
}

}  // namespace art
