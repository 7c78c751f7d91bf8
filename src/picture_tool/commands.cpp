#include "picture_tool/private/commands.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <sstream>
#include <utility>

#include "art/formats.h"
#include "art/picture.h"
#include "art/piece_looks.h"
#include "art/readers.h"
#include "art/sauce.h"
#include "art/writers.h"
#include "display/pixel_renderer.h"
#include "display/png_encoder.h"
#include "picture_file/picture_file.h"
#include "picture_tool/private/arrival_png.h"
#include "picture_tool/private/host_files.h"
#include "picture_tool/private/picture_source.h"
#include "picture_tool/private/psf_writer.h"
#include "session/host_text.h"

namespace picture_tool {
namespace {

using platform::kTextRows;

std::vector<uint8_t> Bytes(std::string_view text) { return {text.begin(), text.end()}; }

std::string Hex(uint32_t value, int digits) {
    std::array<char, 16> text{};
    std::snprintf(text.data(), text.size(), "%0*Xh", digits, static_cast<unsigned>(value));
    return text.data();
}

// The picture file `file`'s header, or RefusedInput.
picture_file::Header HeaderOf(std::span<const uint8_t> file) {
    const std::optional<picture_file::Header> header = picture_file::ParseHeader(file);
    if (!header) throw RefusedInput("it is no picture: a picture file begins with FDh and three words");
    return *header;
}

// The screen that the picture file `file` leaves, as the show would load it, in
// `videoMode` or the mode its header means.
display::ShownScreen LoadScreen(PictureDrive& drive, std::span<const uint8_t> file, std::optional<uint8_t> videoMode) {
    return drive.Load(file, videoMode.value_or(platform::TextModeForSegment(HeaderOf(file).segment)));
}

// The SAUCE record at the end of `file`, if there is a whole one.
std::optional<art::Sauce> SauceOf(std::span<const uint8_t> file) {
    try {
        return art::SplitSauce(file).sauce;
    } catch (const art::ArtError&) {
        return std::nullopt;  // cut short: no record to keep or tell
    }
}

bool IsBlank(const display::Cell& cell) { return cell == display::Cell{}; }

// The shown screen's cells as a piece of art, with the SAUCE record the file
// carries after the picture, if any.
art::Piece PieceOf(const display::ShownScreen& screen, std::span<const uint8_t> file) {
    art::Piece piece;
    piece.format = art::Format::Binary;
    piece.cells = art::CellGrid(screen.Columns(), screen.Rows());
    for (int row = 0; row < screen.Rows(); ++row) {
        for (int column = 0; column < screen.Columns(); ++column) piece.cells.At(row, column) = screen.At(row, column);
    }
    piece.sauce = SauceOf(file);
    piece.iceColors = screen.bit7 == platform::AttributeBit7::BackgroundIntensity;
    return piece;
}

// What the input is, art::Recognise's verdict, or RefusedInput with its message.
art::Recognised Recognise(const std::filesystem::path& input, std::span<const uint8_t> file) {
    try {
        return art::Recognise(input.filename().string(), file);
    } catch (const art::ArtError& e) {
        throw RefusedInput(e.what());
    }
}

// The piece of art of `format` that `file` holds. Throws RefusedInput for broken art.
art::Piece ReadArt(std::span<const uint8_t> file, art::Format format, const art::ReadOptions& options = {}) {
    // A person's stop is taken within a long reading.
    art::ReadOptions reading = options;
    reading.checkpoint = StopIfSignalled;
    try {
        return art::ReadPiece(file, format, reading);
    } catch (const art::ArtError& e) {
        throw RefusedInput(e.what());
    }
}

// The screen that shows `picture`, bit 7 doing what `bit7` says.
display::ShownScreen ScreenOf(const art::Picture& picture, platform::AttributeBit7 bit7) {
    display::ShownScreen screen(kTextRows, picture.columns);
    screen.mode = picture.videoMode;
    screen.bit7 = bit7;
    for (int row = 0; row < kTextRows; ++row) {
        for (int column = 0; column < picture.columns; ++column) screen.At(row, column) = picture.At(row, column);
    }
    return screen;
}

// The screen that the picture file `file` leaves, as the show would load it, in
// `videoMode` or the mode its header means; bit 7 is the background's intensity
// with `iceColors` or where its SAUCE record asks for iCE colours.
display::ShownScreen PictureScreen(PictureDrive& drive, std::span<const uint8_t> file,
                                   std::optional<uint8_t> videoMode, bool iceColors) {
    display::ShownScreen screen = LoadScreen(drive, file, videoMode);
    const std::optional<art::Sauce> sauce = SauceOf(file);
    screen.bit7 = iceColors || (sauce && sauce->IceColors()) ? platform::AttributeBit7::BackgroundIntensity
                                                             : platform::AttributeBit7::Blink;
    return screen;
}

// The first screen of `piece` as the show shows it in `videoMode`. Throws
// RefusedInput.
art::Picture FirstPicture(const art::Piece& piece, uint8_t videoMode) {
    try {
        return art::MakePicture(piece, {.videoMode = videoMode, .bit7 = art::Bit7Of(piece)});
    } catch (const art::ArtError& e) {
        throw RefusedInput(e.what());
    }
}

// The blink's frames, characters shown and then hidden, 16 of the adapter's frames
// each at 70 a second, as an animated PNG.
std::vector<uint8_t> BlinkAnimation(display::ImageLines& shown, display::ImageLines& hidden) {
    constexpr auto kFrames = static_cast<uint16_t>(display::kCharacterBlinkFrames);
    constexpr auto kPerSecond = static_cast<uint16_t>(display::kFramesPerSecond);
    const std::array<display::AnimationFrame, 2> frames = {display::AnimationFrame{&shown, kFrames, kPerSecond},
                                                           display::AnimationFrame{&hidden, kFrames, kPerSecond}};
    return display::EncodeAnimatedPng(frames);
}

constexpr display::BlinkPhase kBlinkHidden{.charactersShown = false, .cursorShown = false};

// The screen as an animation of its blink.
std::vector<uint8_t> AnimatedPng(const display::ShownScreen& screen, const display::Font& font) {
    display::Framebuffer shown, hidden;
    display::RenderPixels(screen, display::kBlinkShown, font, shown);
    display::RenderPixels(screen, kBlinkHidden, font, hidden);
    const display::Framebuffer* const frames[] = {&shown, &hidden};
    std::vector<display::FrameLines> images = display::FrameLines::Of(frames);
    return BlinkAnimation(images[0], images[1]);
}

// The written file's notes told, and its bytes.
std::vector<uint8_t> Told(art::WrittenFile written, const std::filesystem::path& input, Messages& messages) {
    for (const std::string& note : written.notes) messages.Say(input, note);
    return std::move(written.bytes);
}

// Text of a piece's record, which may hold any bytes, in quotes.
std::string Quoted(const std::string& text) { return "\"" + session::EscapedForLocale(text) + "\""; }

// The SAUCE record's lines for info.
void DescribeSauce(std::ostringstream& out, const std::optional<art::Sauce>& sauce) {
    if (!sauce) {
        out << "  SAUCE       none\n";
        return;
    }
    std::string date = sauce->date;
    if (date.size() == 8) date = date.substr(0, 4) + "-" + date.substr(4, 2) + "-" + date.substr(6, 2);
    std::string named;
    for (const auto& [field, value] :
         {std::pair{"title", Quoted(sauce->title)}, std::pair{"author", Quoted(sauce->author)},
          std::pair{"group", Quoted(sauce->group)}, std::pair{"date", session::EscapedForLocale(date)}}) {
        if (value.empty() || value == "\"\"") continue;
        named += (named.empty() ? "" : ", ") + std::string(field) + " " + value;
    }
    out << "  SAUCE       " << (named.empty() ? "no title, author, group or date" : named) << '\n';
    out << "              data type " << int{sauce->dataType} << ", file type " << int{sauce->fileType};
    if (const std::optional<int> width = sauce->Width()) out << ", " << session::Counted(*width, "column");
    if (sauce->dataType == art::sauce::kCharacter && sauce->typeInfo[1] != 0) {
        out << ", " << session::Counted(sauce->typeInfo[1], "row");
    }
    out << (sauce->IceColors() ? ", iCE colours" : "");
    if (!sauce->fontName.empty()) out << ", font " << Quoted(sauce->fontName);
    out << '\n';
    for (const std::string& comment : sauce->comments) out << "              comment " << Quoted(comment) << '\n';
}

// The rows of the screen that the picture draws on, as the show loads it.
void DescribeRowsUsed(std::ostringstream& out, PictureDrive& drive, std::span<const uint8_t> file, uint8_t mode) {
    display::ShownScreen screen;
    try {
        screen = drive.Load(file, mode);
    } catch (const RefusedInput& e) {
        out << "  rows used   none: " << e.what() << '\n';
        return;
    }
    int first = -1, last = -1;
    for (int row = 0; row < screen.Rows(); ++row) {
        for (int column = 0; column < screen.Columns(); ++column) {
            if (IsBlank(screen.At(row, column))) continue;
            if (first < 0) first = row;
            last = row;
            break;
        }
    }
    out << "  rows used   ";
    if (first < 0) {
        out << "none: every cell of the " << screen.Columns() << "-column screen in mode " << int{mode}
            << " is blank\n";
    } else {
        out << first + 1 << " to " << last + 1 << " of " << screen.Rows() << ", " << screen.Columns()
            << " columns in mode " << int{mode} << '\n';
    }
}

// info of a picture file.
std::string DescribePicture(PictureDrive& drive, const std::filesystem::path& input, std::span<const uint8_t> file,
                            const picture_file::Header& header) {
    std::ostringstream out;
    out << session::EscapedForLocale(input.string()) << ": a picture, " << file.size() << " bytes\n";
    out << "  header      FDh, segment " << Hex(header.segment, 4) << ", offset " << Hex(header.offset, 4)
        << ", length " << header.PayloadBytes() << " bytes\n";
    const uint8_t mode = platform::TextModeForSegment(header.segment);
    const bool videoBuffer =
        header.segment == platform::kColourBufferSegment || header.segment == platform::kMonochromeBufferSegment;
    if (header.segment == platform::kMonochromeBufferSegment) {
        out << "  video mode  7: B000h is the monochrome adapter's buffer\n";
    } else if (videoBuffer) {
        out << "  video mode  3 (or 2; 0 or 1 for 40 columns): B800h is the colour adapter's buffer\n";
    } else {
        out << "  video mode  none: " << Hex(header.segment, 4)
            << " is no video buffer; the show loads the payload there, unseen\n";
    }
    const picture_file::Reading reading = picture_file::ReadAsLoader(file);
    const bool whole = reading.fault == picture_file::Reading::Fault::None;
    if (!whole) {
        out << "  payload     cut short, and the show stops with \"Input past end\": " << reading.Problem() << '\n';
    } else {
        const std::size_t ends = picture_file::kHeaderBytes + header.PayloadBytes();
        out << "  after it    " << (file.size() > ends ? file.size() - ends : 0)
            << " bytes, which the show does not load\n";
    }
    if (videoBuffer && whole) DescribeRowsUsed(out, drive, file, mode);
    DescribeSauce(out, SauceOf(file));
    return out.str();
}

// info of a piece of art.
std::string DescribePiece(const std::filesystem::path& input, std::span<const uint8_t> file, art::Format format) {
    const art::Piece piece = ReadArt(file, format);
    std::ostringstream out;
    out << session::EscapedForLocale(input.string()) << ": " << art::FormatName(piece.format) << " art, " << file.size()
        << " bytes\n";
    const int pages = art::PageCount(piece);
    out << "  cells       " << session::Counted(piece.cells.Width(), "column") << ", "
        << session::Counted(piece.cells.Height(), "row") << ": " << session::Counted(pages, "screen")
        << " of the show\n";
    // Bit 7 of an attribute is a bright background with iCE colours, and blinks without.
    const auto& cells = piece.cells.Cells();
    const bool bit7 = std::any_of(cells.begin(), cells.end(), [](display::Cell cell) { return cell.attribute & 0x80; });
    out << "  colours     "
        << (piece.iceColors ? "iCE colours (bright backgrounds)" : bit7 ? "blinking backgrounds" : "nothing blinks")
        << (piece.palette ? ", a palette of its own" : "") << '\n';
    if (piece.font) {
        out << "  font        its own, " << piece.font->GlyphCount() << " characters of 8x" << piece.font->GlyphHeight()
            << '\n';
    }
    for (const std::string& note : piece.notes) out << "  note        " << note << '\n';
    DescribeSauce(out, piece.sauce);
    return out.str();
}

// The piece's font beside the picture at `output`, as OUT.psf for --font.
void WriteFont(const art::Font& font, const std::filesystem::path& input, const std::filesystem::path& output,
               const OutputFiles& files, Messages& messages) {
    std::filesystem::path fontPath = output;
    fontPath.replace_extension(".psf");
    files.Write(fontPath, WritePsf2({font.GlyphHeight(), static_cast<int>(font.GlyphCount()), font.Rows()}));
    std::string note = "its font is written to " + fontPath.string() + ", which the show draws with --font";
    if (font.GlyphHeight() != 16 && font.GlyphHeight() != 14 && font.GlyphHeight() != 8) {
        note += " once it is 16, 14 or 8 lines tall; this one's are " + std::to_string(font.GlyphHeight());
    }
    if (font.GlyphCount() > display::kCharacterCodes) note += "; the show draws its first 256 characters";
    messages.Say(input, note);
}

// The file of `format` that shows the screen `screen`, loaded from the picture file
// `file` (whose SAUCE record an ANSI or BIN file keeps).
std::vector<uint8_t> ScreenFile(const display::ShownScreen& screen, std::span<const uint8_t> file,
                                const display::Font& font, ExportFormat format, const std::filesystem::path& input,
                                Messages& messages) {
    switch (format) {
        case ExportFormat::Png: {
            display::Framebuffer frame;
            display::RenderPixels(screen, display::kBlinkShown, font, frame);
            return display::EncodePng(frame, display::PngLayout::Palette);
        }
        case ExportFormat::Animated: return AnimatedPng(screen, font);
        case ExportFormat::Ansi: return Told(art::WriteAnsi(PieceOf(screen, file)), input, messages);
        case ExportFormat::Binary: return Told(art::WriteBinary(PieceOf(screen, file)), input, messages);
        case ExportFormat::XBin: return Told(art::WriteXBin(PieceOf(screen, file)), input, messages);
        case ExportFormat::Text: return Bytes(art::WriteTerminalText(PieceOf(screen, file), screen.mode));
    }
    return {};
}

// The file of `format` that holds the whole piece: every row and column of it, as
// its SAUCE record asks it to be drawn.
std::vector<uint8_t> PieceFile(const art::Piece& piece, const display::Font& font, ExportFormat format,
                               const std::filesystem::path& input, Messages& messages) {
    const display::CellDrawing drawing = art::DrawingOf(piece, font);
    // A piece of no rows is drawn as one blank row.
    const art::CellGrid blankRow(piece.cells.Width(), 1);
    const art::CellGrid& grid = piece.cells.Height() == 0 ? blankRow : piece.cells;
    const auto image = [&](display::BlinkPhase phase) {
        return display::CellImageLines(display::CellImage(grid.Cells(), grid.Width(), grid.Height(), drawing, phase));
    };
    switch (format) {
        case ExportFormat::Png: {
            display::CellImageLines shown = image(display::kBlinkShown);
            return display::EncodePng(shown);
        }
        case ExportFormat::Animated: {
            display::CellImageLines shown = image(display::kBlinkShown);
            display::CellImageLines hidden = image(kBlinkHidden);
            return BlinkAnimation(shown, hidden);
        }
        case ExportFormat::Ansi: return Told(art::WriteAnsi(piece), input, messages);
        case ExportFormat::Binary: return Told(art::WriteBinary(piece), input, messages);
        case ExportFormat::XBin: return Told(art::WriteXBin(piece), input, messages);
        case ExportFormat::Text: return Bytes(art::WriteTerminalText(piece));
    }
    return {};
}

}  // namespace

void MakePicture(PictureDrive& drive, const platform::TextMode& mode, const std::filesystem::path& input,
                 const std::filesystem::path& output, const OutputFiles& files, Messages& messages) {
    const std::vector<uint8_t> source = ReadInputFile(input);
    std::istringstream text(std::string(source.begin(), source.end()));
    std::vector<uint8_t> cells;
    try {
        cells = ReadPictureSource(text, mode.columns);
    } catch (const SourceError& e) {
        throw RefusedInput(e.what());
    }
    PictureDrive::Saved saved = drive.Save(std::move(cells), mode);
    for (const std::string& note : saved.notes) messages.Say(input, note);
    files.Write(output, saved.file);
}

std::optional<ExportFormat> ExportFormatFor(const std::filesystem::path& extension) {
    std::string name = extension.string();
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    for (const ExportFormat format : {ExportFormat::Ansi, ExportFormat::Binary, ExportFormat::XBin, ExportFormat::Png,
                                      ExportFormat::Animated, ExportFormat::Text}) {
        if (name == ExtensionOf(format)) return format;
    }
    return std::nullopt;
}

const char* ExtensionOf(ExportFormat format) {
    switch (format) {
        case ExportFormat::Ansi: return ".ans";
        case ExportFormat::Binary: return ".bin";
        case ExportFormat::XBin: return ".xb";
        case ExportFormat::Png: return ".png";
        case ExportFormat::Animated: return ".apng";
        case ExportFormat::Text: return ".txt";
    }
    return "";
}

void ExportFile(PictureDrive& drive, const ShowingOptions& showing, ExportFormat format,
                const std::filesystem::path& input, const std::filesystem::path& output, const OutputFiles& files,
                Messages& messages) {
    const std::vector<uint8_t> file = ReadInputFile(input);
    const art::Recognised recognised = Recognise(input, file);
    const bool arriving = showing.baud > 0 && format == ExportFormat::Animated;
    if (recognised.kind == art::Recognised::Kind::Picture) {
        if (arriving) throw RefusedInput("it is a picture of the show, which arrives whole: --baud is for art");
        const display::ShownScreen screen = PictureScreen(drive, file, showing.videoMode, showing.iceColors);
        files.Write(output, ScreenFile(screen, file, showing.font.value_or(display::kVgaFont), format, input, messages));
        return;
    }
    if (arriving) {
        art::ReadOptions reading;
        if (showing.iceColors) reading.iceColors = true;
        try {
            files.Write(output, ArrivalPng(file, recognised.format, showing.baud, reading, showing.font));
        } catch (const art::ArtError& e) {
            throw RefusedInput(e.what());
        }
        return;
    }
    art::Piece piece = ReadArt(file, recognised.format);
    if (showing.iceColors) piece.iceColors = true;
    for (const std::string& note : piece.notes) messages.Say(input, note);
    const display::Font font = showing.font ? *showing.font : piece.font.value_or(display::kVgaFont);
    if (showing.screenOnly || showing.videoMode) {
        const art::Picture picture = FirstPicture(piece, showing.videoMode.value_or(3));
        for (const std::string& note : picture.notes) messages.Say(input, note);
        files.Write(output, ScreenFile(ScreenOf(picture, art::Bit7Of(piece)), file, font, format, input, messages));
        return;
    }
    files.Write(output, PieceFile(piece, font, format, input, messages));
}

display::ShownScreen FirstScreen(PictureDrive& drive, const std::filesystem::path& input, std::span<const uint8_t> file) {
    const art::Recognised recognised = Recognise(input, file);
    if (recognised.kind == art::Recognised::Kind::Picture) return PictureScreen(drive, file, std::nullopt, false);
    const art::Piece piece = ReadArt(file, recognised.format);
    return ScreenOf(FirstPicture(piece, 3), art::Bit7Of(piece));
}

void ImportArt(PictureDrive& drive, const ImportOptions& options, const std::filesystem::path& input,
               const std::filesystem::path& output, const OutputFiles& files, Messages& messages) {
    const std::vector<uint8_t> file = ReadInputFile(input);
    art::ReadOptions reading;
    reading.width = options.width;
    std::vector<art::Picture> pictures;
    const art::Recognised recognised = Recognise(input, file);
    // A picture is taken as the screen the show loads of it.
    art::Piece piece = recognised.kind == art::Recognised::Kind::Picture
                           ? PieceOf(LoadScreen(drive, file, std::nullopt), file)
                           : ReadArt(file, recognised.format, reading);
    // The font goes beside the picture, for --font, rather than unshown.
    std::optional<art::Font> font = std::exchange(piece.font, std::nullopt);
    try {
        if (options.pages) {
            pictures = art::MakePages(piece, options.mode.number);
        } else {
            pictures.push_back(
                art::MakePicture(piece, {.videoMode = options.mode.number, .firstRow = options.firstRow}));
        }
    } catch (const art::ArtError& e) {
        throw RefusedInput(e.what());
    }
    for (const std::string& note : piece.notes) messages.Say(input, note);
    bool needsIceColors = false;
    for (std::size_t page = 0; page < pictures.size(); ++page) {
        StopIfSignalled();
        const art::Picture& picture = pictures[page];
        const std::filesystem::path path = options.pages ? NumberedPath(output, static_cast<int>(page) + 1) : output;
        const std::string where = options.pages ? path.filename().string() + ": " : "";
        for (const std::string& note : picture.notes) messages.Say(input, where + note);
        PictureDrive::Saved saved = drive.Save(picture.Payload(), options.mode);
        for (const std::string& note : saved.notes) messages.Say(input, where + note);
        std::vector<uint8_t>& bytes = saved.file;
        // The piece's own record goes along, after the picture, where the show's
        // loader does not read.
        if (piece.sauce) {
            art::Sauce sauce = *piece.sauce;
            sauce.fileSize = static_cast<uint32_t>(bytes.size());
            sauce.typeInfo[0] = static_cast<uint16_t>(picture.columns);
            sauce.typeInfo[1] = kTextRows;
            const std::vector<uint8_t> record = art::SauceBytes(sauce);
            bytes.insert(bytes.end(), record.begin(), record.end());
        }
        files.Write(path, bytes);
        needsIceColors = needsIceColors || picture.needsIceColors;
    }
    if (needsIceColors) messages.Say(input, "it " + art::NeedsIceColoursNote("the show's --ice"));
    if (font && output == kStandardOutput) {
        messages.Say(input, "its font is not written, as the picture goes to standard output");
    } else if (font) {
        WriteFont(*font, input, output, files, messages);
    }
}

std::string DescribeFile(PictureDrive& drive, const std::filesystem::path& input) {
    const std::vector<uint8_t> file = ReadInputFile(input);
    const art::Recognised recognised = Recognise(input, file);
    if (recognised.kind == art::Recognised::Kind::Art) return DescribePiece(input, file, recognised.format);
    const std::optional<picture_file::Header> header = picture_file::ParseHeader(file);
    if (!header) throw RefusedInput(picture_file::ReadAsLoader(file).Problem());
    return DescribePicture(drive, input, file, *header);
}

}  // namespace picture_tool
