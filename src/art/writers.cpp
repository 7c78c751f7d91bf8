#include "art/writers.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <utility>

#include "art/private/bytes.h"
#include "art/private/format_readers.h"
#include "art/private/xbin.h"

#include "display/ansi_color.h"
#include "display/attribute_look.h"
#include "text/cp437.h"

namespace art {
namespace {

constexpr display::Cell kBlank{};
constexpr uint8_t kBright = 0x08;
constexpr uint8_t kBlinkBit = 0x80;
constexpr int kMaxBinaryWidth = 2 * 255;
// The font named in a record where the piece names none: the adapter's own, which
// also tells a reader that the text is CP437.
constexpr std::string_view kAdapterFont = "IBM VGA";

[[nodiscard]] int LastWrittenColumn(std::span<const display::Cell> row) {
    for (int column = static_cast<int>(row.size()) - 1; column >= 0; --column) {
        if (row[static_cast<std::size_t>(column)] != kBlank) return column;
    }
    return -1;
}

// The piece's SAUCE record, or a new one, describing the file written from it.
Sauce RecordFor(const Piece& piece, uint8_t dataType, uint8_t fileType, std::size_t contentBytes) {
    Sauce sauce = piece.sauce.value_or(Sauce{});
    const bool keepsFlags = sauce.dataType == sauce::kCharacter || sauce.dataType == sauce::kBinaryText;
    sauce.dataType = dataType;
    sauce.fileType = fileType;
    sauce.fileSize = static_cast<uint32_t>(contentBytes);
    sauce.typeInfo = {};
    sauce.flags = static_cast<uint8_t>((keepsFlags ? sauce.flags & ~sauce::kIceColorsFlag : 0) |
                                       (piece.iceColors ? sauce::kIceColorsFlag : 0));
    sauce.fontName = piece.fontName.empty() ? kAdapterFont : piece.fontName;
    return sauce;
}

void Append(std::vector<uint8_t>& bytes, std::string_view text) { bytes.insert(bytes.end(), text.begin(), text.end()); }

std::string ControlSequence(const std::vector<int>& parameters, char final) {
    std::string text = "\x1B[";
    for (std::size_t index = 0; index < parameters.size(); ++index) {
        if (index > 0) text += ';';
        text += std::to_string(parameters[index]);
    }
    return text + final;
}

// A count for a cursor move: nothing for 1, which is the default.
std::string Move(int count, char final) {
    return count == 1 ? ControlSequence({}, final) : ControlSequence({count}, final);
}

// The SGR codes that take the renditions of attribute `was` to those of `wanted`,
// where none of bold and blink is to go: ANSI.SYS ends them only by a reset.
std::vector<int> Changes(uint8_t was, uint8_t wanted) {
    std::vector<int> codes;
    if ((wanted & kBright) && !(was & kBright)) codes.push_back(1);
    if ((wanted & kBlinkBit) && !(was & kBlinkBit)) codes.push_back(5);
    if ((wanted & 7) != (was & 7)) codes.push_back(display::SgrDarkColor(wanted, display::ColorLayer::Foreground));
    if ((wanted >> 4 & 7) != (was >> 4 & 7)) {
        codes.push_back(display::SgrDarkColor(static_cast<uint8_t>(wanted >> 4), display::ColorLayer::Background));
    }
    return codes;
}

// The shortest SGR from attribute `from` to `to`: the changes alone, where they
// can do it, or a reset and the changes from 07h.
std::string Rendition(uint8_t from, uint8_t to) {
    std::vector<int> reset{0};
    const std::vector<int> fromBlank = Changes(kBlank.attribute, to);
    reset.insert(reset.end(), fromBlank.begin(), fromBlank.end());
    const std::string fromReset = ControlSequence(reset, 'm');
    const bool keepsRenditions = ((from & kBright) == 0 || (to & kBright) != 0) &&
                                 ((from & kBlinkBit) == 0 || (to & kBlinkBit) != 0);
    if (!keepsRenditions) return fromReset;
    const std::string changed = ControlSequence(Changes(from, to), 'm');
    return fromReset.size() < changed.size() ? fromReset : changed;
}

bool CarriesInAnsi(uint8_t character) {
    switch (character) {
        case 0x09:
        case 0x0A:
        case 0x0D:
        case sauce::kEndOfFile:
        case 0x1B: return false;
        default: return true;
    }
}

class AnsiWriter {
public:
    explicit AnsiWriter(const CellGrid& grid) : grid_(grid) {}

    std::vector<uint8_t> Write() {
        int pendingRows = 0;  // rows to go down before the next row's cells
        for (int row = 0; row < grid_.Height(); ++row) {
            const std::span<const display::Cell> cells = grid_.Row(row);
            int last = LastWrittenColumn(cells);
            if (last < 0 && row + 1 < grid_.Height()) {
                ++pendingRows;
                continue;
            }
            GoDown(pendingRows);
            pendingRows = 0;
            if (last < 0) last = 0;  // the last row, blank: one blank marks it
            WriteRow(cells.first(static_cast<std::size_t>(last + 1)));
            if (last + 1 < grid_.Width()) {
                atRowStart_ = false;
                pendingRows = 1;
            } else {
                atRowStart_ = true;  // the last column moved the cursor on
            }
        }
        return std::move(bytes_);
    }

    [[nodiscard]] int BlankedCharacters() const { return blanked_; }

private:
    // From the cursor's row to the start of the row `rows` down: CR LF, then LF,
    // which ANSI.SYS also takes down past the screen's last row, where CUD stops.
    void GoDown(int rows) {
        if (rows == 0) return;
        if (!atRowStart_) bytes_.push_back('\r');
        bytes_.insert(bytes_.end(), static_cast<std::size_t>(rows), '\n');
    }

    void WriteRow(std::span<const display::Cell> cells) {
        for (std::size_t column = 0; column < cells.size();) {
            if (cells[column] == kBlank && column + 1 < cells.size()) {
                std::size_t run = 1;
                while (cells[column + run] == kBlank) ++run;  // the row ends in a cell that is not blank
                const std::string skip = Move(static_cast<int>(run), 'C');
                const std::size_t spaces = run + (attribute_ == kBlank.attribute
                                                      ? 0
                                                      : Rendition(attribute_, kBlank.attribute).size());
                if (skip.size() < spaces) {
                    Append(bytes_, skip);
                    column += run;
                    continue;
                }
            }
            Put(cells[column++]);
        }
    }

    void Put(display::Cell cell) {
        if (cell.attribute != attribute_) {
            Append(bytes_, Rendition(attribute_, cell.attribute));
            attribute_ = cell.attribute;
        }
        if (!CarriesInAnsi(cell.character)) {
            ++blanked_;
            cell.character = ' ';
        }
        bytes_.push_back(cell.character);
    }

    const CellGrid& grid_;
    std::vector<uint8_t> bytes_;
    uint8_t attribute_ = kBlank.attribute;
    bool atRowStart_ = true;
    int blanked_ = 0;
};

// The SGR that takes a terminal from look `was` (nothing: the terminal's reset
// state) to `look`.
std::string TerminalRendition(const display::AttributeLook& look, const std::optional<display::AttributeLook>& was) {
    std::vector<int> codes;
    if (!was || was->foreground != look.foreground) {
        codes.push_back(display::SgrColor(look.foreground, display::ColorLayer::Foreground));
    }
    if (!was || was->background != look.background) {
        codes.push_back(display::SgrColor(look.background, display::ColorLayer::Background));
    }
    if (look.blink != (was && was->blink)) codes.push_back(look.blink ? 5 : 25);
    if (look.underline != (was && was->underline)) codes.push_back(look.underline ? 4 : 24);
    return ControlSequence(codes, 'm');
}

// XBin's compressed cells of a row: runs of one pair where two or more cells
// repeat, runs of one character or one attribute where three or more share it
// (where a run costs less than the cells' pairs), else the pairs as they are.
class XBinRowCompressor {
public:
    XBinRowCompressor(std::span<const display::Cell> row, std::vector<uint8_t>& out) : row_(row), out_(out) {}

    void Compress() {
        std::size_t literalStart = 0;
        std::size_t at = 0;
        while (at < row_.size()) {
            const std::optional<std::pair<xbin::Run, std::size_t>> run = RunAt(at);
            if (!run) {
                ++at;
                if (at - literalStart == xbin::kMaxRun) {
                    Literal(literalStart, at);
                    literalStart = at;
                }
                continue;
            }
            Literal(literalStart, at);
            Put(run->first, at, run->second);
            at += run->second;
            literalStart = at;
        }
        Literal(literalStart, at);
    }

private:
    // How many cells from `at` on (up to a run's most) `same` holds for.
    template <typename Same>
    std::size_t Length(std::size_t at, Same same) const {
        std::size_t end = at + 1;
        while (end < row_.size() && end - at < xbin::kMaxRun && same(row_[at], row_[end])) ++end;
        return end - at;
    }

    // The run worth taking at `at`, if one is.
    std::optional<std::pair<xbin::Run, std::size_t>> RunAt(std::size_t at) const {
        constexpr std::size_t kWorthAPair = 2;
        constexpr std::size_t kWorthAShare = 3;
        const std::size_t pairs = Length(at, [](display::Cell a, display::Cell b) { return a == b; });
        if (pairs >= kWorthAPair) return std::pair{xbin::Run::Pair, pairs};
        const std::size_t characters = Length(
            at, [](display::Cell a, display::Cell b) { return a.character == b.character; });
        const std::size_t attributes = Length(
            at, [](display::Cell a, display::Cell b) { return a.attribute == b.attribute; });
        if (std::max(characters, attributes) < kWorthAShare) return std::nullopt;
        return characters >= attributes ? std::pair{xbin::Run::Character, characters}
                                        : std::pair{xbin::Run::Attribute, attributes};
    }

    void Counter(xbin::Run run, std::size_t count) {
        out_.push_back(static_cast<uint8_t>(static_cast<uint8_t>(run) << xbin::kRunShift | (count - 1)));
    }

    void Literal(std::size_t begin, std::size_t end) {
        if (begin == end) return;
        Counter(xbin::Run::Pairs, end - begin);
        for (std::size_t at = begin; at < end; ++at) out_.insert(out_.end(), {row_[at].character, row_[at].attribute});
    }

    void Put(xbin::Run run, std::size_t at, std::size_t count) {
        Counter(run, count);
        const display::Cell first = row_[at];
        switch (run) {
            case xbin::Run::Pair: out_.insert(out_.end(), {first.character, first.attribute}); break;
            case xbin::Run::Character:
                out_.push_back(first.character);
                for (std::size_t cell = at; cell < at + count; ++cell) out_.push_back(row_[cell].attribute);
                break;
            case xbin::Run::Attribute:
                out_.push_back(first.attribute);
                for (std::size_t cell = at; cell < at + count; ++cell) out_.push_back(row_[cell].character);
                break;
            case xbin::Run::Pairs: break;
        }
    }

    std::span<const display::Cell> row_;
    std::vector<uint8_t>& out_;
};

}  // namespace

WrittenFile WriteAnsi(const Piece& piece) {
    AnsiWriter writer(piece.cells);
    WrittenFile file{writer.Write(), {}};
    if (writer.BlankedCharacters() > 0) {
        file.notes.push_back(std::to_string(writer.BlankedCharacters()) +
                             " cells hold characters that ANSI cannot carry (09h, 0Ah, 0Dh, 1Ah or 1Bh) and are "
                             "written as blanks");
    }
    Sauce sauce = RecordFor(piece, sauce::kCharacter, sauce::kAnsi, file.bytes.size());
    sauce.typeInfo = {static_cast<uint16_t>(piece.cells.Width()), static_cast<uint16_t>(piece.cells.Height()), 0, 0};
    const std::vector<uint8_t> record = SauceBytes(sauce);
    file.bytes.insert(file.bytes.end(), record.begin(), record.end());
    return file;
}

WrittenFile WriteBinary(const Piece& piece) {
    const CellGrid& grid = piece.cells;
    if (grid.Width() > kMaxBinaryWidth) {
        throw ArtError("a BIN file's SAUCE record says widths up to 510 columns; the piece has " +
                       std::to_string(grid.Width()));
    }
    WrittenFile file;
    const int width = grid.Width() + grid.Width() % 2;
    if (width != grid.Width()) file.notes.emplace_back("its odd width gets a column of blanks");
    for (int row = 0; row < grid.Height(); ++row) {
        for (int column = 0; column < width; ++column) {
            const display::Cell cell = column < grid.Width() ? grid.At(row, column) : kBlank;
            file.bytes.push_back(cell.character);
            file.bytes.push_back(cell.attribute);
        }
    }
    const std::vector<uint8_t> record = SauceBytes(
        RecordFor(piece, sauce::kBinaryText, static_cast<uint8_t>(width / 2), file.bytes.size()));
    file.bytes.insert(file.bytes.end(), record.begin(), record.end());
    return file;
}

WrittenFile WriteXBin(const Piece& piece) {
    WrittenFile file;
    // An XBin image has at least a row.
    const CellGrid blankRow(piece.cells.Width(), 1);
    const CellGrid& grid = piece.cells.Height() > 0 ? piece.cells : blankRow;
    if (piece.cells.Height() == 0) file.notes.emplace_back("it has no rows; the file has one of blanks");
    std::vector<uint8_t> raw;
    std::vector<uint8_t> compressed;
    for (int row = 0; row < grid.Height(); ++row) {
        for (const display::Cell cell : grid.Row(row)) raw.insert(raw.end(), {cell.character, cell.attribute});
        XBinRowCompressor(grid.Row(row), compressed).Compress();
    }
    const bool compress = compressed.size() < raw.size();
    const Font* font = piece.font ? &*piece.font : nullptr;
    const uint8_t flags = static_cast<uint8_t>(
        (piece.palette ? xbin::kPaletteFlag : 0) | (font ? xbin::kFontFlag : 0) |
        (compress ? xbin::kCompressedFlag : 0) | (piece.iceColors ? xbin::kNonBlinkFlag : 0) |
        (font && font->GlyphCount() > display::kCharacterCodes ? xbin::kFiveTwelveFlag : 0));
    file.bytes.resize(xbin::kHeaderBytes);
    std::copy(readers::kXBinId.begin(), readers::kXBinId.end(), file.bytes.begin());
    WriteLittle16(file.bytes, xbin::kWidthAt, static_cast<uint16_t>(grid.Width()));
    WriteLittle16(file.bytes, xbin::kHeightAt, static_cast<uint16_t>(grid.Height()));
    file.bytes[xbin::kFontHeightAt] = static_cast<uint8_t>(font ? font->GlyphHeight() : xbin::kDefaultGlyphHeight);
    file.bytes[xbin::kFlagsAt] = flags;
    if (piece.palette) {
        for (const platform::DacColor& color : *piece.palette) {
            file.bytes.insert(file.bytes.end(), {color.red, color.green, color.blue});
        }
    }
    if (font) file.bytes.insert(file.bytes.end(), font->Rows().begin(), font->Rows().end());
    const std::vector<uint8_t>& cells = compress ? compressed : raw;
    file.bytes.insert(file.bytes.end(), cells.begin(), cells.end());
    // SAUCE's XBin type has no flags or font name: the file holds both.
    Sauce sauce = RecordFor(piece, sauce::kXBin, 0, file.bytes.size());
    sauce.flags = 0;
    sauce.fontName.clear();
    const std::vector<uint8_t> record = SauceBytes(sauce);
    file.bytes.insert(file.bytes.end(), record.begin(), record.end());
    return file;
}

std::string WriteTerminalText(const Piece& piece, uint8_t videoMode) {
    const platform::AttributeBit7 bit7 =
        piece.iceColors ? platform::AttributeBit7::BackgroundIntensity : platform::AttributeBit7::Blink;
    std::string text;
    for (int row = 0; row < piece.cells.Height(); ++row) {
        const std::span<const display::Cell> cells = piece.cells.Row(row);
        std::optional<display::AttributeLook> shown;
        for (int column = 0; column <= LastWrittenColumn(cells); ++column) {
            const display::Cell cell = cells[static_cast<std::size_t>(column)];
            const display::AttributeLook look = display::LookOf(videoMode, bit7, cell.attribute);
            if (look != shown) {
                text += TerminalRendition(look, shown);
                shown = look;
            }
            text += look.invisible ? " " : text::Cp437ToUtf8(cell.character);
        }
        text += "\x1B[0m\n";
    }
    return text;
}

}  // namespace art
