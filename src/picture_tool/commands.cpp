#include "picture_tool/commands.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <sstream>
#include <utility>

#include "art/formats.h"
#include "art/picture.h"
#include "art/readers.h"
#include "art/sauce.h"
#include "art/writers.h"
#include "display/pixel_renderer.h"
#include "picture_file/picture_file.h"
#include "picture_tool/host_files.h"
#include "picture_tool/image_files.h"
#include "picture_tool/picture_source.h"
#include "picture_tool/psf_writer.h"

namespace picture_tool {
namespace {

using display::kScreenRows;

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
    return drive.Load(file, videoMode.value_or(VideoModeFor(HeaderOf(file))));
}

// What the input is, art::Recognise's verdict, or RefusedInput with its message.
art::Recognised Recognise(const std::filesystem::path& input, std::span<const uint8_t> file) {
    try {
        return art::Recognise(input.filename().string(), file);
    } catch (const art::ArtError& e) {
        throw RefusedInput(e.what());
    }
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
    piece.cells = art::CellGrid(screen.width, kScreenRows);
    for (int row = 0; row < kScreenRows; ++row) {
        for (int column = 0; column < screen.width; ++column) piece.cells.At(row, column) = screen.At(row, column);
    }
    piece.sauce = SauceOf(file);
    piece.iceColors = screen.bit7 == platform::AttributeBit7::BackgroundIntensity;
    return piece;
}

// The frames of the blink: characters shown, then hidden, 16 of the adapter's
// frames each at 70 a second.
std::vector<uint8_t> AnimatedPng(const display::ShownScreen& screen, const display::Font& font) {
    display::Framebuffer shown, hidden;
    display::RenderPixels(screen, display::kBlinkShown, font, shown);
    display::RenderPixels(screen, {.charactersShown = false, .cursorShown = false}, font, hidden);
    constexpr auto kFrames = static_cast<uint16_t>(display::kCharacterBlinkFrames);
    constexpr auto kPerSecond = static_cast<uint16_t>(display::kFramesPerSecond);
    const std::array<AnimationFrame, 2> frames = {AnimationFrame{&shown, kFrames, kPerSecond},
                                                  AnimationFrame{&hidden, kFrames, kPerSecond}};
    return EncodeAnimatedPng(frames);
}

// The written file's notes told, and its bytes.
std::vector<uint8_t> Told(art::WrittenFile written, const std::filesystem::path& input, Messages& messages) {
    for (const std::string& note : written.notes) messages.Say(input, note);
    return std::move(written.bytes);
}

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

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
          std::pair{"group", Quoted(sauce->group)}, std::pair{"date", date}}) {
        if (value.empty() || value == "\"\"") continue;
        named += (named.empty() ? "" : ", ") + std::string(field) + " " + value;
    }
    out << "  SAUCE       " << (named.empty() ? "no title, author, group or date" : named) << '\n';
    out << "              data type " << int{sauce->dataType} << ", file type " << int{sauce->fileType};
    if (const std::optional<int> width = sauce->Width()) out << ", " << *width << " columns";
    if (sauce->dataType == art::sauce::kCharacter && sauce->typeInfo[1] != 0) {
        out << ", " << sauce->typeInfo[1] << " rows";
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
    for (int row = 0; row < kScreenRows; ++row) {
        for (int column = 0; column < screen.width; ++column) {
            if (IsBlank(screen.At(row, column))) continue;
            if (first < 0) first = row;
            last = row;
            break;
        }
    }
    out << "  rows used   ";
    if (first < 0) {
        out << "none: every cell of the " << int{screen.width} << "-column screen in mode " << int{mode}
            << " is blank\n";
    } else {
        out << first + 1 << " to " << last + 1 << " of " << kScreenRows << ", " << int{screen.width}
            << " columns in mode " << int{mode} << '\n';
    }
}

// info of a picture file.
std::string DescribePicture(PictureDrive& drive, const std::filesystem::path& input, std::span<const uint8_t> file,
                            const picture_file::Header& header) {
    std::ostringstream out;
    out << input.string() << ": a picture, " << file.size() << " bytes\n";
    out << "  header      FDh, segment " << Hex(header.segment, 4) << ", offset " << Hex(header.offset, 4)
        << ", length " << header.PayloadBytes() << " bytes\n";
    const uint8_t mode = VideoModeFor(header);
    const bool videoBuffer = header.segment == 0xB800 || header.segment == 0xB000;
    if (header.segment == 0xB000) {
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
    art::Piece piece;
    try {
        piece = art::ReadPiece(file, format);
    } catch (const art::ArtError& e) {
        throw RefusedInput(e.what());
    }
    std::ostringstream out;
    out << input.string() << ": " << art::FormatName(piece.format) << " art, " << file.size() << " bytes\n";
    const int pages = art::PageCount(piece);
    out << "  cells       " << piece.cells.Width() << " columns, " << piece.cells.Height() << " rows: " << pages
        << (pages == 1 ? " screen" : " screens") << " of the show\n";
    out << "  colours     " << (piece.iceColors ? "iCE colours (bright backgrounds)" : "blinking backgrounds")
        << (piece.palette ? ", a palette of its own" : "") << '\n';
    if (piece.font) {
        out << "  font        its own, " << piece.font->glyphCount << " characters of 8x" << piece.font->glyphHeight
            << '\n';
    }
    for (const std::string& note : piece.notes) out << "  note        " << note << '\n';
    DescribeSauce(out, piece.sauce);
    return out.str();
}

// The piece's font beside the picture at `output`, as OUT.psf for --font.
void WriteFont(const art::Font& font, const std::filesystem::path& input, const std::filesystem::path& output,
               Messages& messages) {
    std::filesystem::path fontPath = output;
    fontPath.replace_extension(".psf");
    WriteOutputFile(fontPath, WritePsf2({font.glyphHeight, font.glyphCount, font.rows}));
    std::string note = "its font is written to " + fontPath.string() + ", which the show draws with --font";
    if (font.glyphHeight != 16 && font.glyphHeight != 14 && font.glyphHeight != 8) {
        note += " once it is 16, 14 or 8 lines tall; this one's are " + std::to_string(font.glyphHeight);
    }
    if (font.glyphCount > 256) note += "; the show draws its first 256 characters";
    messages.Say(input, note);
}

}  // namespace

void MakePicture(PictureDrive& drive, const TextScreen& screen, const std::filesystem::path& input,
                 const std::filesystem::path& output, Messages& messages) {
    const std::vector<uint8_t> source = ReadInputFile(input);
    std::istringstream text(std::string(source.begin(), source.end()));
    std::vector<uint8_t> cells;
    try {
        cells = ReadPictureSource(text, screen.columns);
    } catch (const SourceError& e) {
        throw RefusedInput(e.what());
    }
    PictureDrive::Saved saved = drive.Save(std::move(cells), screen);
    for (const std::string& note : saved.notes) messages.Say(input, note);
    WriteOutputFile(output, saved.file);
}

std::optional<ExportFormat> ExportFormatFor(const std::filesystem::path& extension) {
    std::string name = extension.string();
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    for (const ExportFormat format :
         {ExportFormat::Ansi, ExportFormat::Binary, ExportFormat::Png, ExportFormat::Animated, ExportFormat::Text}) {
        if (name == ExtensionOf(format)) return format;
    }
    return std::nullopt;
}

const char* ExtensionOf(ExportFormat format) {
    switch (format) {
        case ExportFormat::Ansi: return ".ans";
        case ExportFormat::Binary: return ".bin";
        case ExportFormat::Png: return ".png";
        case ExportFormat::Animated: return ".apng";
        case ExportFormat::Text: return ".txt";
    }
    return "";
}

void ExportPicture(PictureDrive& drive, const ShowingOptions& showing, ExportFormat format,
                   const std::filesystem::path& input, const std::filesystem::path& output, Messages& messages) {
    const std::vector<uint8_t> file = ReadInputFile(input);
    display::ShownScreen screen = LoadScreen(drive, file, showing.videoMode);
    screen.bit7 = showing.bit7;
    std::vector<uint8_t> bytes;
    switch (format) {
        case ExportFormat::Png: {
            display::Framebuffer frame;
            display::RenderPixels(screen, display::kBlinkShown, showing.font, frame);
            bytes = EncodePng(frame);
            break;
        }
        case ExportFormat::Animated: bytes = AnimatedPng(screen, showing.font); break;
        case ExportFormat::Ansi: bytes = Told(art::WriteAnsi(PieceOf(screen, file)), input, messages); break;
        case ExportFormat::Binary: bytes = Told(art::WriteBinary(PieceOf(screen, file)), input, messages); break;
        case ExportFormat::Text: bytes = Bytes(art::WriteTerminalText(PieceOf(screen, file))); break;
    }
    WriteOutputFile(output, bytes);
}

void ImportArt(PictureDrive& drive, const ImportOptions& options, const std::filesystem::path& input,
               const std::filesystem::path& output, Messages& messages) {
    const std::vector<uint8_t> file = ReadInputFile(input);
    const art::Recognised recognised = Recognise(input, file);
    art::ReadOptions reading;
    reading.width = options.width;
    std::vector<art::Picture> pictures;
    art::Piece piece;
    std::optional<art::Font> font;
    try {
        // A picture is taken as the screen the show loads of it.
        piece = recognised.kind == art::Recognised::Kind::Picture ? PieceOf(LoadScreen(drive, file, std::nullopt), file)
                                                                  : art::ReadPiece(file, recognised.format, reading);
        // The font goes beside the picture, for --font, rather than unshown.
        font = std::exchange(piece.font, std::nullopt);
        if (options.pages) {
            pictures = art::MakePages(piece, options.screen.mode);
        } else {
            pictures.push_back(
                art::MakePicture(piece, {.videoMode = options.screen.mode, .firstRow = options.firstRow}));
        }
    } catch (const art::ArtError& e) {
        throw RefusedInput(e.what());
    }
    for (const std::string& note : piece.notes) messages.Say(input, note);
    bool needsIceColors = false;
    for (std::size_t page = 0; page < pictures.size(); ++page) {
        const art::Picture& picture = pictures[page];
        const std::filesystem::path path = options.pages ? NumberedPath(output, static_cast<int>(page) + 1) : output;
        const std::string where = options.pages ? path.filename().string() + ": " : "";
        for (const std::string& note : picture.notes) messages.Say(input, where + note);
        PictureDrive::Saved saved = drive.Save(picture.Payload(), options.screen);
        for (const std::string& note : saved.notes) messages.Say(input, where + note);
        std::vector<uint8_t>& bytes = saved.file;
        // The piece's own record goes along, after the picture, where the show's
        // loader does not read.
        if (piece.sauce) {
            art::Sauce sauce = *piece.sauce;
            sauce.fileSize = static_cast<uint32_t>(bytes.size());
            sauce.typeInfo[0] = static_cast<uint16_t>(picture.columns);
            sauce.typeInfo[1] = kScreenRows;
            const std::vector<uint8_t> record = art::SauceBytes(sauce);
            bytes.insert(bytes.end(), record.begin(), record.end());
        }
        WriteOutputFile(path, bytes);
        needsIceColors = needsIceColors || picture.needsIceColors;
    }
    if (needsIceColors) messages.Say(input, "it " + art::NeedsIceColoursNote("the show's --ice"));
    if (font) WriteFont(*font, input, output, messages);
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
