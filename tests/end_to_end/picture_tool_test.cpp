// slideshow-picture as a person or a script runs it: each command on real files,
// many files at once, and the inputs and command lines it refuses.

#include <fcntl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>
#include <iterator>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "art/editor_pieces.h"
#include "art/pieces.h"
#include "art/readers.h"
#include "art/sauce.h"
#include "display/ansi_color.h"
#include "text/cp437.h"
#include "display/palette.h"
#include "display/psf_font.h"
#include "end_to_end/run_program.h"
#include "support/png_chunks.h"
#include "support/png_image.h"
#include "support/temp_directory.h"
#include "support/zip_file.h"
#include "viewer/viewer_pieces.h"

namespace end_to_end {
namespace {

using art_pieces::Bytes;
using testing_support::PngImage;
using testing_support::TempDirectory;

const std::filesystem::path kPictures = PICTURES_DIR;

Finished Tool(const std::vector<std::string>& arguments) { return RunProgram(PICTURE_TOOL_BINARY, arguments); }

Bytes FileBytes(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

void WriteBytes(const std::filesystem::path& path, const Bytes& bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The names in a directory, sorted.
std::vector<std::string> Listing(const std::filesystem::path& directory) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(directory)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

bool Says(const Finished& finished, const std::string& text) { return finished.errors.find(text) != std::string::npos; }

// The payload of a picture file of 80 columns: its 2000 cells.
art::CellGrid PictureCells(const Bytes& picture) {
    art::CellGrid grid(80, 25);
    for (int cell = 0; cell < 2000; ++cell) {
        grid.At(cell / 80, cell % 80) = {picture[7 + 2 * cell], picture[8 + 2 * cell]};
    }
    return grid;
}

// A picture made by import of `piece`, saved as `name` in `directory`.
std::filesystem::path Imported(const TempDirectory& directory, const std::string& name, const Bytes& piece,
                               const std::vector<std::string>& options = {}) {
    WriteBytes(directory / name, piece);
    const std::filesystem::path picture = (directory / name).replace_extension(".pic");
    std::vector<std::string> arguments{"import", (directory / name).string(), "-o", picture.string()};
    arguments.insert(arguments.end(), options.begin(), options.end());
    const Finished finished = Tool(arguments);
    EXPECT_EQ(finished.exitStatus, 0) << finished.errors;
    return picture;
}

// Each format of export holds the picture's cells: ANSI and BIN read back as them,
// PNG is render's image, the text has the screen's rows.
TEST(PictureToolEndToEnd, ExportWritesEachFormat) {
    const TempDirectory out;
    const std::filesystem::path picture = kPictures / "demo1.pic";
    const art::CellGrid cells = PictureCells(FileBytes(picture));
    for (const char* extension : {".ans", ".bin", ".png", ".apng", ".txt"}) {
        SCOPED_TRACE(extension);
        const std::filesystem::path exported = out / (std::string("demo1") + extension);
        const Finished finished = Tool({"export", picture.string(), "-o", exported.string()});
        ASSERT_EQ(finished.exitStatus, 0) << finished.errors;
        const Bytes bytes = FileBytes(exported);
        const std::string extensionText = extension;
        if (extensionText == ".ans" || extensionText == ".bin") {
            const art::Piece piece = art::ReadPiece(bytes,
                                                    extensionText == ".ans" ? art::Format::Ansi : art::Format::Binary);
            EXPECT_TRUE(piece.sauce) << "a SAUCE record";
            EXPECT_TRUE(piece.cells == cells);
        } else if (extensionText == ".png") {
            EXPECT_TRUE(PngImage::Read(exported.string()) == PngImage::Read((kPictures / "demo1.png").string()));
        } else if (extensionText == ".txt") {
            const std::string text(bytes.begin(), bytes.end());
            EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 25);
            EXPECT_NE(text.find("picture 1 of 2"), std::string::npos);
            EXPECT_NE(text.find("\x1B[0m\n"), std::string::npos) << "each row ends with the colours reset";
        }
    }
}

// The colours that the SGR sequences of `text` select, as the adapter shows them.
std::set<std::vector<uint8_t>> TextColours(const std::string& text) {
    std::set<std::vector<uint8_t>> colours;
    for (std::size_t at = text.find("\x1B["); at != std::string::npos; at = text.find("\x1B[", at + 1)) {
        std::istringstream parameters(text.substr(at + 2, text.find('m', at) - at - 2));
        for (std::string parameter; std::getline(parameters, parameter, ';');) {
            if (const auto selected = display::SgrSelectionOf(std::stoi(parameter))) {
                const display::Rgb rgb = display::PaletteColor(selected->color);
                colours.insert({rgb.red, rgb.green, rgb.blue});
            }
        }
    }
    return colours;
}

std::set<std::vector<uint8_t>> ImageColours(const PngImage& image) {
    std::set<std::vector<uint8_t>> colours;
    for (std::size_t at = 0; at < image.rgb.size(); at += 3) colours.insert({&image.rgb[at], &image.rgb[at + 3]});
    return colours;
}

// A picture of the monochrome adapter's buffer, whose cells hold the colour
// attributes of its source, shows in its text in the colours of its image: black,
// light grey and white, with and without --ice.
TEST(PictureToolEndToEnd, TheTextOfAMonochromePictureHasTheColoursOfItsImage) {
    const TempDirectory dir;
    const std::filesystem::path picture = dir / "mono.pic";
    ASSERT_EQ(Tool({"make", "--video-mode", "7", (kPictures / "demo1.txt").string(), "-o", picture.string()}).exitStatus,
              0);
    const std::set<std::vector<uint8_t>> monochrome = {{0, 0, 0}, {0xAA, 0xAA, 0xAA}, {0xFF, 0xFF, 0xFF}};
    for (const std::vector<std::string>& options : {std::vector<std::string>{}, std::vector<std::string>{"--ice"}}) {
        SCOPED_TRACE(options.empty() ? "blink" : "--ice");
        std::vector<std::string> text{"export", picture.string(), "-o", (dir / "mono.txt").string()};
        std::vector<std::string> image{"export", picture.string(), "-o", (dir / "mono.png").string()};
        text.insert(text.end(), options.begin(), options.end());
        image.insert(image.end(), options.begin(), options.end());
        ASSERT_EQ(Tool(text).exitStatus, 0);
        ASSERT_EQ(Tool(image).exitStatus, 0);
        const Bytes bytes = FileBytes(dir / "mono.txt");
        const std::set<std::vector<uint8_t>> textColours = TextColours({bytes.begin(), bytes.end()});
        const std::optional<PngImage> png = PngImage::Read((dir / "mono.png").string());
        ASSERT_TRUE(png);
        EXPECT_EQ(ImageColours(*png), monochrome);
        EXPECT_TRUE(std::includes(monochrome.begin(), monochrome.end(), textColours.begin(), textColours.end()));
        EXPECT_EQ(textColours.size(), 3u) << "the source has grey and bright text and black fields";
    }
}

// A picture whose file ends in what looks like a SAUCE record cut short is still
// the picture: the record is left out.
TEST(PictureToolEndToEnd, ARecordCutShortIsLeftOut) {
    const TempDirectory dir;
    Bytes picture = FileBytes(kPictures / "demo1.pic");
    const std::string cut = "\x1ASAUCE00 cut short";
    picture.insert(picture.end(), cut.begin(), cut.end());
    WriteBytes(dir / "cut.pic", picture);
    for (const char* extension : {".ans", ".bin"}) {
        const Finished finished = Tool(
            {"export", (dir / "cut.pic").string(), "-o", (dir / (std::string("cut") + extension)).string()});
        EXPECT_EQ(finished.exitStatus, 0) << finished.errors;
    }
    const Finished info = Tool({"info", (dir / "cut.pic").string()});
    EXPECT_EQ(info.exitStatus, 0) << info.errors;
    EXPECT_NE(info.output.find("SAUCE       none"), std::string::npos) << info.output;
}

// An ANSImation at 2400 baud: its frames, played once, last as long as its bytes
// take, none closer than a frame of the display's; the first is blank, and all of
// them, each drawn over the one before, end as render draws the whole piece.
TEST(PictureToolEndToEnd, APieceArrivingIsAnAnimationOfItsBytesTime) {
    const TempDirectory dir;
    std::string text;
    for (int frame = 0; frame < 60; ++frame) {
        text += art_pieces::Csi("1;1", 'H') + art_pieces::Csi(std::to_string(31 + frame % 7), 'm') + "frame " +
                std::to_string(frame) + "\r\n" + art_pieces::Csi("44", 'm') + std::string(frame % 50, '#') +
                art_pieces::Csi("0", 'm');
    }
    const std::filesystem::path piece = dir / "anim.ans";
    WriteBytes(piece, art_pieces::Of(text));
    ASSERT_EQ(Tool({"render", "--apng", "--baud", "2400", piece.string(), "-o", (dir / "anim.apng").string()})
                  .exitStatus,
              0);
    ASSERT_EQ(Tool({"render", piece.string(), "-o", (dir / "anim.png").string()}).exitStatus, 0);
    const Bytes animation = FileBytes(dir / "anim.apng");
    EXPECT_EQ(Tool({"export", "--format", "apng", "--baud", "2400", piece.string(), "-o", "-"}).output,
              std::string(animation.begin(), animation.end()))
        << "export makes the same file";

    const std::vector<testing_support::Chunk> chunks = testing_support::Chunks(animation);
    ASSERT_GE(chunks.size(), 4U);
    const uint32_t width = testing_support::BigWord(&chunks[0].data[0]);
    const uint32_t height = testing_support::BigWord(&chunks[0].data[4]);
    EXPECT_EQ(chunks[0].data[8], 4) << "the piece's sixteen colours";
    ASSERT_EQ(chunks[1].type, "acTL");
    EXPECT_EQ(testing_support::BigWord(&chunks[1].data[4]), 1U) << "played once";
    // Each frame's pixels drawn over the one before; a byte at 2400 baud is 1/240 s.
    std::vector<uint8_t> canvas(std::size_t{width} * height);
    uint64_t units = 0;
    uint32_t frames = 0;
    std::vector<uint16_t> delays;
    for (std::size_t index = 0; index < chunks.size(); ++index) {
        if (chunks[index].type != "fcTL") continue;
        const uint8_t* control = chunks[index].data.data();
        const uint32_t w = testing_support::BigWord(control + 4), h = testing_support::BigWord(control + 8);
        const uint32_t x = testing_support::BigWord(control + 12), y = testing_support::BigWord(control + 16);
        ASSERT_LE(x + w, width);
        ASSERT_LE(y + h, height);
        delays.push_back(testing_support::BigHalf(control + 20));
        EXPECT_EQ(testing_support::BigHalf(control + 22), 240);
        units += delays.back();
        const testing_support::Chunk& data = chunks[index + 1];
        const std::size_t skip = data.type == "fdAT" ? 4 : 0;
        const std::size_t lineBytes = 1 + (w + 1) / 2;
        std::vector<uint8_t> lines(lineBytes * h);
        uLongf size = static_cast<uLongf>(lines.size());
        ASSERT_EQ(uncompress(lines.data(), &size, data.data.data() + skip,
                             static_cast<uLong>(data.data.size() - skip)),
                  Z_OK);
        for (uint32_t row = 0; row < h; ++row) {
            for (uint32_t column = 0; column < w; ++column) {
                const uint8_t packed = lines[row * lineBytes + 1 + column / 2];
                canvas[(y + row) * width + x + column] = column % 2 == 0 ? packed >> 4 : packed & 0x0F;
            }
        }
        if (frames++ == 0) {
            EXPECT_TRUE(std::all_of(canvas.begin(), canvas.end(), [](uint8_t pixel) { return pixel == 0; }))
                << "the first frame is blank";
        }
    }
    EXPECT_EQ(testing_support::BigWord(&chunks[1].data[0]), frames);
    EXPECT_EQ(units, text.size()) << "the delays add up to the bytes' time";
    EXPECT_GT(frames, 60U);
    for (std::size_t frame = 0; frame + 1 < delays.size(); ++frame) {
        EXPECT_GE(delays[frame], 4) << "a frame lasts 1/70 s at least: " << frame;
    }
    const std::optional<PngImage> still = PngImage::Read((dir / "anim.png").string());
    ASSERT_TRUE(still);
    ASSERT_EQ(still->width, width);
    ASSERT_EQ(still->height, height);
    const std::vector<uint8_t>& palette = chunks[2].data;
    std::vector<uint8_t> rgb;
    for (const uint8_t pixel : canvas) rgb.insert(rgb.end(), &palette[pixel * 3u], &palette[pixel * 3u + 3]);
    EXPECT_TRUE(rgb == still->rgb) << "the last frame shows the piece whole";
}

TEST(PictureToolEndToEnd, BaudIsForAnAnimationOfAPiece) {
    const TempDirectory dir;
    const std::filesystem::path piece = dir / "a.ans";
    WriteBytes(piece, art_pieces::Of("a"));
    const struct {
        std::vector<std::string> arguments;
        const char* said;
    } cases[] = {
        {{"render", "--baud", "2400", piece.string(), "-o", (dir / "x.png").string()}, "it needs --apng"},
        {{"export", "--baud", "2400", piece.string(), "-o", (dir / "x.png").string()}, "it needs --format apng"},
        {{"render", "--apng", "--baud", "2400", "--screen", piece.string(), "-o", (dir / "x.apng").string()},
         "it takes no --screen"},
        {{"render", "--apng", "--baud", "2400", (kPictures / "demo1.pic").string(), "-o", (dir / "x.apng").string()},
         "--baud is for art"},
        {{"render", "--apng", "--baud", "0", piece.string(), "-o", (dir / "x.apng").string()}, "from 1 to 115200"},
    };
    for (const auto& c : cases) {
        const Finished finished = Tool(c.arguments);
        EXPECT_EQ(finished.exitStatus, 2) << c.said;
        EXPECT_TRUE(Says(finished, c.said)) << finished.errors;
    }
}

// The animation's frames are the blink's phases: a viewer without animation shows
// the first, the picture as render draws it; in the second the blinking
// characters are gone, and only they.
TEST(PictureToolEndToEnd, TheAnimationIsTheBlink) {
    const TempDirectory dir;
    const std::filesystem::path picture = Imported(dir, "tall.ans", art_pieces::TallAnsi());
    ASSERT_EQ(Tool({"export", picture.string(), "-o", (dir / "tall.apng").string()}).exitStatus, 0);
    ASSERT_EQ(Tool({"render", picture.string(), "-o", (dir / "tall.png").string()}).exitStatus, 0);
    const std::optional<PngImage> still = PngImage::Read((dir / "tall.png").string());
    const std::optional<PngImage> first = PngImage::Read((dir / "tall.apng").string());
    ASSERT_TRUE(still && first);
    EXPECT_TRUE(*first == *still);

    const std::vector<testing_support::Chunk> chunks = testing_support::Chunks(FileBytes(dir / "tall.apng"));
    std::vector<std::string> types;
    for (const auto& chunk : chunks) types.push_back(chunk.type);
    ASSERT_EQ(types, (std::vector<std::string>{"IHDR", "acTL", "PLTE", "fcTL", "IDAT", "fcTL", "fdAT", "IEND"}));
    const Bytes hiddenData(chunks[6].data.begin() + 4, chunks[6].data.end());
    const Bytes hidden = testing_support::IndexedPixels(hiddenData, chunks[2].data, chunks[0].data[8]);
    // Row R is "This is row R of forty " and then "blinking": only the blinking
    // word's cells change, to show their background alone.
    const auto pixel = [](const std::vector<uint8_t>& rgb, int x, int y) {
        const std::size_t at = (static_cast<std::size_t>(y) * 720 + static_cast<std::size_t>(x)) * 3;
        return std::vector<uint8_t>(rgb.begin() + static_cast<std::ptrdiff_t>(at),
                                    rgb.begin() + static_cast<std::ptrdiff_t>(at + 3));
    };
    int changed = 0, changedOutsideTheWord = 0;
    for (int y = 0; y < 400; ++y) {
        const int row = y / 16 + 1;
        const int wordStart = row < 10 ? 23 : 24;
        for (int x = 0; x < 720; ++x) {
            if (pixel(hidden, x, y) == pixel(still->rgb, x, y)) continue;
            ++changed;
            if (x / 9 < wordStart || x / 9 >= wordStart + 8) ++changedOutsideTheWord;
        }
    }
    EXPECT_GT(changed, 0);
    EXPECT_EQ(changedOutsideTheWord, 0);
}

// --ice shows bit 7 as the background's intensity, as the show's --ice does: the
// cells of attribute 9Fh have the bright blue background, not blue; an export to
// ANSI says so in its SAUCE record.
TEST(PictureToolEndToEnd, IceShowsBrightBackgrounds) {
    const TempDirectory dir;
    Bytes picture{0xFD, 0x00, 0xB8, 0x00, 0x00, 0xA0, 0x0F};
    for (int cell = 0; cell < 2000; ++cell) picture.insert(picture.end(), {0x20, 0x9F});
    WriteBytes(dir / "bright.pic", picture);
    struct Row {
        const char* name;
        std::vector<std::string> options;
        std::vector<uint8_t> background;
        bool sauceIce;
    };
    const Row rows[] = {
        {"blink", {}, {0x00, 0x00, 0xAA}, false},
        {"ice", {"--ice"}, {0x55, 0x55, 0xFF}, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string png = (dir / (std::string(row.name) + ".png")).string();
        const std::string ans = (dir / (std::string(row.name) + ".ans")).string();
        std::vector<std::string> render{"render", (dir / "bright.pic").string(), "-o", png};
        std::vector<std::string> exported{"export", (dir / "bright.pic").string(), "-o", ans};
        render.insert(render.end(), row.options.begin(), row.options.end());
        exported.insert(exported.end(), row.options.begin(), row.options.end());
        ASSERT_EQ(Tool(render).exitStatus, 0);
        ASSERT_EQ(Tool(exported).exitStatus, 0);
        const std::optional<PngImage> image = PngImage::Read(png);
        ASSERT_TRUE(image);
        EXPECT_EQ(std::vector<uint8_t>(image->rgb.begin(), image->rgb.begin() + 3), row.background);
        const Bytes ansi = FileBytes(ans);
        const art::SauceSplit split = art::SplitSauce(ansi);
        ASSERT_TRUE(split.sauce);
        EXPECT_EQ(split.sauce->IceColors(), row.sauceIce);
    }
}

// An imported piece is a picture the show itself loads and shows.
TEST(PictureToolEndToEnd, TheShowShowsAnImportedPiece) {
    const TempDirectory dir;
    const std::filesystem::path picture = Imported(dir, "framed.ans", art_pieces::FramedScreenAnsi());
    std::filesystem::rename(picture, dir / "demo2.pic");
    std::filesystem::copy_file(kPictures / "demo1.pic", dir / "demo1.pic");
    const ShowRun run = RunSlideshow({"--dir", dir.Path().string(), "--keys", "{Enter}{Enter}"});
    EXPECT_EQ(run.report.at("endStatus"), 0) << run.finished.errors;
    const art::Piece piece = art::ReadPiece(art_pieces::FramedScreenAnsi(), art::Format::Ansi);
    // Each answer moved the screen up a row: piece row 3 is on screen row 1.
    for (int row = 2; row < 23; ++row) {
        std::string text;
        for (const display::Cell& cell : piece.cells.Row(row)) text += text::Cp437ToUtf8(cell.character);
        text.erase(text.find_last_not_of(' ') + 1);
        EXPECT_EQ(run.Row(row - 1), text) << "piece row " << row + 1;
    }
}

// A piece of art given to render is drawn whole, 16 pixels a row and 9 dots a
// column, or 8 where its SAUCE record's letter spacing or a font of its own says
// so; the legacy aspect stretches it to the 4:3 monitor's tall pixels; --screen
// draws only the first screen, as the show shows it.
TEST(PictureToolEndToEnd, RenderDrawsTheWholePiece) {
    const auto withFlags = [](uint16_t width, uint16_t height, uint8_t flags) {
        std::string text;
        for (int row = 0; row < height; ++row) text += art_pieces::Csi(std::to_string(31 + row % 7), 'm') + "row\r\n";
        return art_pieces::Sauced(art_pieces::Of(text), art_pieces::AnsiRecord(width, height, flags));
    };
    const auto binary = [](uint8_t flags) {
        art::Sauce sauce = art_pieces::AnsiRecord(160, 0, flags);
        sauce.dataType = art::sauce::kBinaryText;
        sauce.fileType = 80;
        return art_pieces::Sauced(art_pieces::PatternCells(160, 30, false), sauce);
    };
    constexpr uint8_t kEightDots = 1 << 1, kNineDots = 2 << 1, kLegacyAspect = 1 << 3;
    art_pieces::XBinParts withFont{80, 25, art_pieces::PatternCells(80, 25, false)};
    withFont.font = art_pieces::CodeFont(16);
    struct Row {
        const char* name;
        std::string file;
        Bytes piece;
        std::vector<std::string> options;
        uint32_t width;
        uint32_t height;
    };
    const Row rows[] = {
        {"70 rows", "tall.ans", withFlags(80, 70, 0), {}, 720, 1120},
        {"70 rows, the first screen", "tall.ans", withFlags(80, 70, 0), {"--screen"}, 720, 400},
        {"160 columns of BIN, 9 dots", "wide.bin", art_pieces::WideBinary(), {}, 1440, 480},
        {"160 columns, 8 dots by SAUCE", "eight.bin", binary(kEightDots), {}, 1280, 480},
        {"160 columns, 9 dots by SAUCE", "nine.bin", binary(kNineDots), {}, 1440, 480},
        {"160 columns, the first screen", "wide.bin", art_pieces::WideBinary(), {"--screen"}, 720, 400},
        {"a font of its own, 8 dots", "font.xb", art_pieces::XBinFile(withFont), {}, 640, 400},
        {"the legacy aspect at 9 dots", "aspect.ans", withFlags(80, 25, kLegacyAspect), {}, 720, 540},
        {"the legacy aspect at 8 dots", "aspect8.ans", withFlags(80, 25, kLegacyAspect | kEightDots), {}, 640, 480},
        {"a piece of no rows is a blank row", "empty.ans", art_pieces::Of("\x1B[0m"), {}, 720, 16},
    };
    const TempDirectory dir;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        WriteBytes(dir / row.file, row.piece);
        const std::string png = (dir / "drawn.png").string();
        std::vector<std::string> arguments{"render", (dir / row.file).string(), "-o", png};
        arguments.insert(arguments.end(), row.options.begin(), row.options.end());
        const Finished finished = Tool(arguments);
        ASSERT_EQ(finished.exitStatus, 0) << finished.errors;
        const std::optional<PngImage> image = PngImage::Read(png);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->width, row.width);
        EXPECT_EQ(image->height, row.height);
        // The whole piece's image begins with its first screen's.
        if (row.options.empty() && row.width % 720 == 0 && row.height >= 400 && row.height % 16 == 0) {
            ASSERT_EQ(Tool({"render", "--screen", (dir / row.file).string(), "-o", (dir / "screen.png").string()})
                          .exitStatus,
                      0);
            const std::optional<PngImage> screen = PngImage::Read((dir / "screen.png").string());
            ASSERT_TRUE(screen);
            for (uint32_t y = 0; y < 400; y += 37) {
                const auto line = image->Rows(y, 1);
                EXPECT_EQ(std::vector<uint8_t>(line.begin(), line.begin() + 720 * 3), screen->Rows(y, 1)) << y;
            }
        }
    }
}

// A piece that asks for iCE colours, by its SAUCE record or by ESC[?33h, is drawn
// with them without --ice, whole or its first screen, and as ANSI says so.
TEST(PictureToolEndToEnd, APieceThatAsksForIceColoursHasThem) {
    const std::string brightOnBlink = art_pieces::Csi("5;44;33", 'm') + "bright blue ground";
    const struct Row {
        const char* name;
        Bytes piece;
    } rows[] = {
        {"the SAUCE flag", art_pieces::Sauced(art_pieces::Of(brightOnBlink),
                                              art_pieces::AnsiRecord(80, 1, art::sauce::kIceColorsFlag))},
        {"ESC[?33h", art_pieces::Of("\x1B[?33h" + brightOnBlink)},
    };
    const TempDirectory dir;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        WriteBytes(dir / "ice.ans", row.piece);
        for (const std::vector<std::string>& extra : {std::vector<std::string>{}, {"--screen"}}) {
            std::vector<std::string> plain{"render", (dir / "ice.ans").string(), "-o", (dir / "plain.png").string()};
            std::vector<std::string> ice{"render", "--ice", (dir / "ice.ans").string(), "-o",
                                         (dir / "ice.png").string()};
            plain.insert(plain.end(), extra.begin(), extra.end());
            ice.insert(ice.end(), extra.begin(), extra.end());
            ASSERT_EQ(Tool(plain).exitStatus, 0);
            ASSERT_EQ(Tool(ice).exitStatus, 0);
            const std::optional<PngImage> drawn = PngImage::Read((dir / "plain.png").string());
            ASSERT_TRUE(drawn);
            EXPECT_TRUE(drawn == PngImage::Read((dir / "ice.png").string()));
            EXPECT_EQ(std::vector<uint8_t>(drawn->rgb.begin(), drawn->rgb.begin() + 3),
                      (std::vector<uint8_t>{0x55, 0x55, 0xFF}))
                << "the bright blue background";
        }
        ASSERT_EQ(Tool({"export", (dir / "ice.ans").string(), "-o", (dir / "again.ans").string()}).exitStatus, 0);
        EXPECT_TRUE(art::ReadPiece(FileBytes(dir / "again.ans"), art::Format::Ansi).iceColors);
    }
}

// Export converts a piece whole: its ANSI and BIN read back as the piece's cells,
// every row of them.
TEST(PictureToolEndToEnd, ExportConvertsThePieceWhole) {
    const TempDirectory dir;
    WriteBytes(dir / "tall.ans", art_pieces::TallAnsi());
    const art::Piece piece = art::ReadPiece(art_pieces::TallAnsi(), art::Format::Ansi);
    for (const auto& [extension, format] : {std::pair{".ans", art::Format::Ansi}, std::pair{".bin", art::Format::Binary}}) {
        SCOPED_TRACE(extension);
        const std::filesystem::path out = dir / (std::string("out") + extension);
        const Finished finished = Tool({"export", (dir / "tall.ans").string(), "-o", out.string()});
        ASSERT_EQ(finished.exitStatus, 0) << finished.errors;
        EXPECT_TRUE(art::ReadPiece(FileBytes(out), format).cells == piece.cells);
    }
    const Finished text = Tool({"export", "--format", "txt", (dir / "tall.ans").string(), "-o", "-"});
    EXPECT_EQ(std::count(text.output.begin(), text.output.end(), '\n'), 40);
}

// Outputs of a batch: two inputs of one stem keep their extensions in their
// outputs' names; -o - writes to standard output; an output that is an input is
// refused; a bad input, even one that stops the machine, is refused with its
// reason and the others are converted.
TEST(PictureToolEndToEnd, TheOutputsOfABatch) {
    const TempDirectory dir;
    WriteBytes(dir / "A.ANS", art_pieces::FramedScreenAnsi());
    WriteBytes(dir / "A.PCB", art_pieces::PcBoardScreen());
    WriteBytes(dir / "b.ans", art_pieces::NarrowAnsi());
    const Finished imported = Tool({"import", (dir / "A.ANS").string(), (dir / "A.PCB").string(),
                                    (dir / "b.ans").string(), "-o", (dir / "pack/").string()});
    EXPECT_EQ(imported.exitStatus, 0) << imported.errors;
    EXPECT_EQ(Listing(dir / "pack"), (std::vector<std::string>{"A.ANS.pic", "A.PCB.pic", "b.pic"}));

    struct ToStandardOutput {
        std::vector<std::string> arguments;
        std::string begins;
    };
    const std::string piece = (dir / "b.ans").string();
    const ToStandardOutput streams[] = {
        {{"render", piece, "-o", "-"}, "\x89PNG"},
        {{"export", "--format", "apng", piece, "-o", "-"}, "\x89PNG"},
        {{"export", "--format", "ans", piece, "-o", "-"}, " narrow"},
        {{"export", "--format", "bin", piece, "-o", "-"}, std::string(" \x07n\x07", 4)},
        {{"export", "--format", "txt", piece, "-o", "-"}, "\x1B["},
        {{"import", piece, "-o", "-"}, "\xFD"},
    };
    for (const ToStandardOutput& stream : streams) {
        SCOPED_TRACE(stream.arguments[0] + " " + stream.arguments[1] + " " + stream.arguments[2]);
        const Finished finished = Tool(stream.arguments);
        EXPECT_EQ(finished.exitStatus, 0) << finished.errors;
        EXPECT_TRUE(finished.output.starts_with(stream.begins)) << finished.output.substr(0, 16);
    }
    const Bytes picture = FileBytes(dir / "pack" / "b.pic");
    EXPECT_EQ(Tool({"import", piece, "-o", "-"}).output, std::string(picture.begin(), picture.end()));

    const Finished overwrite = Tool({"export", (dir / "b.ans").string(), "-o", (dir / "b.ans").string()});
    EXPECT_EQ(overwrite.exitStatus, 2);
    EXPECT_TRUE(Says(overwrite, "b.ans: not converted: its output " + (dir / "b.ans").string() + " is one of the inputs"))
        << overwrite.errors;
    EXPECT_EQ(FileBytes(dir / "b.ans"), art_pieces::NarrowAnsi());

    // A picture over the vector table, between two good ones.
    dir.Write("vectors.pic", PictureFile(0x0000, 0x0000, 1024, std::string(1024, '\0')));
    for (const char* command : {"render", "export"}) {
        SCOPED_TRACE(command);
        const std::filesystem::path out = dir / (std::string(command) + "/");
        std::vector<std::string> arguments{command, (kPictures / "demo1.pic").string(), (dir / "vectors.pic").string(),
                                           (dir / "b.ans").string(), "-o", out.string()};
        if (std::string(command) == "export") arguments.insert(arguments.begin() + 1, {"--format", "png"});
        const Finished finished = Tool(arguments);
        EXPECT_EQ(finished.exitStatus, 2);
        EXPECT_TRUE(Says(finished, "vectors.pic: it is no picture the show loads: it stops the machine: "))
            << finished.errors;
        EXPECT_FALSE(Says(finished, "internal error")) << finished.errors;
        EXPECT_EQ(Listing(out), (std::vector<std::string>{"b.png", "demo1.png"}));
    }
}

// The pack of three pieces and its cover, as a folder and as a .zip.
struct Packs {
    TempDirectory dir;
    std::filesystem::path folder = dir / "pack";
    std::filesystem::path zip = dir / "pack.zip";

    Packs() {
        std::filesystem::create_directory(folder);
        std::vector<std::pair<std::string, Bytes>> zipped;
        for (const auto& [name, bytes] : viewer_pieces::ThreePieces()) {
            WriteBytes(folder / name, bytes);
            zipped.emplace_back(name, bytes);
        }
        testing_support::WriteZip(zip, zipped);
    }
};

nlohmann::json ViewReport(const std::filesystem::path& pack, const std::string& keys,
                          const std::filesystem::path& screenshot) {
    const Finished finished = Tool(
        {"view", "--headless", "--keys", keys, pack.string(), "--report", "-", "--screenshot", screenshot.string()});
    EXPECT_EQ(finished.exitStatus, 0) << finished.errors;
    return nlohmann::json::parse(finished.output);
}

// The viewer headless: a folder and its .zip give the same screens for the same
// keys; scrolling reaches the last row, Right the last column, n and p move between
// the pieces, i shows the SAUCE title, q ends.
TEST(PictureToolEndToEnd, ViewAPackHeadless) {
    const Packs packs;
    struct Row {
        const char* keys;
        int piece;
        int lastRow;
        int lastColumn;
        const char* shown;
    };
    const Row rows[] = {
        {"", 1, 2, 80, "A pack of three"},
        {"n{End}", 2, 70, 80, "row 70"},
        {"nn{Right}{Right}", 3, 24, 160, "columns 81-160 of 160"},
        {"nnnp", 3, 24, 80, nullptr},
        {"ni", 2, 24, 80, "Title     Tall"},
        {"nnn", 4, 24, 80, "bright grey"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.keys);
        const nlohmann::json folder = ViewReport(packs.folder, row.keys, packs.dir / "folder.png");
        const nlohmann::json zip = ViewReport(packs.zip, row.keys, packs.dir / "zip.png");
        EXPECT_EQ(folder.at("piece").at("index"), row.piece);
        EXPECT_EQ(folder.at("rows").at("last"), row.lastRow);
        EXPECT_EQ(folder.at("columns").at("last"), row.lastColumn);
        EXPECT_EQ(folder.at("stop"), "keys used up");
        if (row.shown) {
            EXPECT_NE(folder.at("text").dump().find(row.shown), std::string::npos) << folder.at("text");
        }
        EXPECT_EQ(folder.at("cells"), zip.at("cells"));
        EXPECT_EQ(folder.at("rows"), zip.at("rows"));
        EXPECT_TRUE(PngImage::Read((packs.dir / "folder.png").string()) ==
                    PngImage::Read((packs.dir / "zip.png").string()));
    }
    const nlohmann::json ice = ViewReport(packs.zip, "nnn", packs.dir / "ice.png");
    EXPECT_EQ(ice.at("blink"), false) << "the SAUCE record's iCE colours";

    // Keys from standard input; q ends the run before the keys do; the last screen
    // goes to standard output as text when no result does.
    const Finished piped = RunProgram(PICTURE_TOOL_BINARY, {"view", "--headless", packs.folder.string()}, "nqn");
    EXPECT_EQ(piped.exitStatus, 0) << piped.errors;
    EXPECT_TRUE(piped.output.starts_with("row 1\nrow 2\n")) << piped.output;
    EXPECT_NE(piped.output.find("a-tall.ans  2/4"), std::string::npos) << piped.output;

    const Finished broken = Tool({"view", "--headless", "--keys", "", (packs.dir / "none.zip").string()});
    EXPECT_EQ(broken.exitStatus, 0) << "a missing piece is shown as such";
    WriteBytes(packs.dir / "bad.zip", art_pieces::Of("no zip"));
    const Finished bad = Tool({"view", "--headless", "--keys", "", (packs.dir / "bad.zip").string()});
    EXPECT_EQ(bad.exitStatus, 2);
    EXPECT_TRUE(Says(bad, "bad.zip: is no .zip that can be read")) << bad.errors;
    EXPECT_EQ(Tool({"view", packs.folder.string()}).exitStatus, 2) << "--headless is needed";
}

// The headless viewer's screen at the size asked: the report's screen and text, and
// a screenshot of 9x16 pixels a cell; a size it cannot take is refused.
TEST(PictureToolEndToEnd, ViewHeadlessAtASize) {
    const Packs packs;
    struct Size {
        const char* size;  // none: the default
        int columns;
        int rows;
    };
    for (const Size& size : {Size{nullptr, 80, 25}, Size{"160x50", 160, 50}, Size{"40x10", 40, 10}, Size{"300x100", 300, 100}}) {
        SCOPED_TRACE(size.size ? size.size : "no --size");
        std::vector<std::string> arguments = {"view", "--headless", "--keys", "n", packs.folder.string(), "--report", "-",
                                              "--screenshot", (packs.dir / "sized.png").string()};
        if (size.size) arguments.insert(arguments.end(), {"--size", size.size});
        const Finished finished = Tool(arguments);
        ASSERT_EQ(finished.exitStatus, 0) << finished.errors;
        const nlohmann::json report = nlohmann::json::parse(finished.output);
        EXPECT_EQ(report.at("screen"), (nlohmann::json{{"rows", size.rows}, {"columns", size.columns}, {"cellWidth", 9}}));
        ASSERT_EQ(report.at("text").size(), static_cast<std::size_t>(size.rows));
        EXPECT_EQ(report.at("text").at(0).get<std::string>().size(), static_cast<std::size_t>(size.columns));
        EXPECT_EQ(report.at("rows").at("last"), std::min(size.rows - 1, 70)) << "all rows but the status line";
        const std::optional<PngImage> image = PngImage::Read((packs.dir / "sized.png").string());
        ASSERT_TRUE(image);
        EXPECT_EQ(image->width, static_cast<uint32_t>(9 * size.columns));
        EXPECT_EQ(image->height, static_cast<uint32_t>(16 * size.rows));
    }
    for (const char* wrong : {"0x25", "80x1", "501x25", "80x201", "80", "80x", "ax25"}) {
        SCOPED_TRACE(wrong);
        const Finished refused = Tool({"view", "--headless", "--keys", "", packs.folder.string(), "--size", wrong});
        EXPECT_EQ(refused.exitStatus, 2);
        EXPECT_TRUE(Says(refused, "it takes COLUMNSxROWS")) << refused.errors;
    }
}

// A contact sheet: each piece's first screen at a quarter of its size with its
// name, four to a row; a file that is no art is left out, and said so.
TEST(PictureToolEndToEnd, ThumbsMakeAContactSheet) {
    const Packs packs;
    WriteBytes(packs.dir / "program", art_pieces::Of(std::string("MZ\0\0\0\1", 6)));
    const std::filesystem::path sheet = packs.dir / "sheet.png";
    const Finished finished = Tool({"thumbs", packs.zip.string(), (packs.dir / "program").string(),
                                    (kPictures / "demo1.pic").string(), "-o", sheet.string()});
    EXPECT_EQ(finished.exitStatus, 2);
    EXPECT_TRUE(Says(finished, "program: left out: it is no picture (it does not start with FDh) and no art")) << finished.errors;
    const std::optional<PngImage> image = PngImage::Read(sheet.string());
    ASSERT_TRUE(image);
    // Five thumbnails of 180x100, a name of 16 lines under each, 8 pixels apart.
    EXPECT_EQ(image->width, 8u + 4 * 188);
    EXPECT_EQ(image->height, 8u + 2 * 124);
    // The demo picture's thumbnail is its frame at a quarter, pixel for pixel the mean.
    const std::optional<PngImage> demo = PngImage::Read((kPictures / "demo1.png").string());
    ASSERT_TRUE(demo);
    for (const auto& [x, y] : {std::pair{0u, 0u}, std::pair{90u, 50u}, std::pair{179u, 99u}}) {
        unsigned sum = 0;
        for (unsigned dy = 0; dy < 4; ++dy) {
            for (unsigned dx = 0; dx < 4; ++dx) sum += demo->rgb[((y * 4 + dy) * 720 + x * 4 + dx) * 3];
        }
        EXPECT_EQ(image->rgb[((8 + 124 + y) * image->width + 8 + x) * 3], sum / 16) << x << "," << y;
    }
}

// A piece taller than the screen: a page a picture, or the screen from a row; what
// is cut or padded is told.
TEST(PictureToolEndToEnd, ImportPagesAndRows) {
    const TempDirectory dir;
    WriteBytes(dir / "tall.ans", art_pieces::TallAnsi());
    const Finished pages = Tool({"import", (dir / "tall.ans").string(), "--pages", "-o", (dir / "tall.pic").string()});
    EXPECT_EQ(pages.exitStatus, 0) << pages.errors;
    EXPECT_EQ(Listing(dir.Path()), (std::vector<std::string>{"tall-1.pic", "tall-2.pic", "tall.ans"}));
    EXPECT_TRUE(Says(pages, "tall-1.pic: shows rows 1-25 of 40")) << pages.errors;
    EXPECT_TRUE(Says(pages, "tall-2.pic: padded from 15 to 25 rows with blanks")) << pages.errors;

    const Finished rows = Tool({"import", (dir / "tall.ans").string(), "--rows", "10", "-o", (dir / "r.pic").string()});
    EXPECT_EQ(rows.exitStatus, 0) << rows.errors;
    EXPECT_TRUE(Says(rows, "shows rows 10-34 of 40")) << rows.errors;
    const art::Piece piece = art::ReadPiece(art_pieces::TallAnsi(), art::Format::Ansi);
    EXPECT_TRUE(PictureCells(FileBytes(dir / "r.pic")).Row(0)[0] == piece.cells.Row(9)[0]);

    const Finished beyond = Tool(
        {"import", (dir / "tall.ans").string(), "--rows", "41", "-o", (dir / "b.pic").string()});
    EXPECT_EQ(beyond.exitStatus, 2);
    EXPECT_FALSE(dir.Exists("b.pic"));
}

// A piece's own font goes beside its picture as a PSF file that --font takes; a
// piece with bright backgrounds is said to need iCE colours; a piece for the
// monochrome adapter goes to its buffer.
TEST(PictureToolEndToEnd, ImportTellsWhatThePieceNeeds) {
    const TempDirectory dir;
    const Bytes font = art_pieces::CodeFont(16);
    art_pieces::XBinParts parts{80, 25, art_pieces::PatternCells(80, 25, true)};
    parts.font = font;
    parts.nonBlink = true;
    WriteBytes(dir / "font.xb", art_pieces::XBinFile(parts));
    const Finished withFont = Tool({"import", (dir / "font.xb").string(), "-o", (dir / "font.pic").string()});
    EXPECT_EQ(withFont.exitStatus, 0) << withFont.errors;
    EXPECT_TRUE(Says(withFont, "its font is written to " + (dir / "font.psf").string())) << withFont.errors;
    EXPECT_TRUE(Says(withFont, ": it needs iCE colours: the show's --ice shows its bright backgrounds instead of blinking"))
        << withFont.errors;
    const display::Font written = display::ParsePsf(FileBytes(dir / "font.psf"), display::Font{}).font;
    for (int code = 0; code < 256; ++code) {
        display::GlyphRows rows;
        rows.fill(static_cast<uint8_t>(code));
        ASSERT_TRUE(std::ranges::equal(written.Glyph(static_cast<uint8_t>(code)), rows)) << "glyph " << code;
    }
    const Finished rendered = Tool({"render", "--font", (dir / "font.psf").string(), (dir / "font.pic").string(), "-o",
                                    (dir / "font.png").string()});
    EXPECT_EQ(rendered.exitStatus, 0) << rendered.errors;

    WriteBytes(dir / "mono.ans", art_pieces::FramedScreenAnsi());
    const Finished mono = Tool(
        {"import", (dir / "mono.ans").string(), "--video-mode", "7", "-o", (dir / "mono.pic").string()});
    EXPECT_EQ(mono.exitStatus, 0) << mono.errors;
    EXPECT_EQ(FileBytes(dir / "mono.pic").at(2), 0xB0) << "segment B000h";
}

// info tells the header, the mode its segment means, the rows used, and the SAUCE
// record that import keeps after the picture.
TEST(PictureToolEndToEnd, InfoDescribesPicturesAndArt) {
    const TempDirectory dir;
    art::Sauce record = art_pieces::AnsiRecord(80, 25);
    record.title = "Framed";
    record.author = "Someone";
    const Bytes piece = art_pieces::Sauced(art_pieces::Of("\x1B[1;33mhello\r\n\r\nworld"), record);
    const std::filesystem::path picture = Imported(dir, "hello.ans", piece);
    const Finished info = Tool({"info", picture.string(), (dir / "hello.ans").string()});
    EXPECT_EQ(info.exitStatus, 0) << info.errors;
    for (const char* line :
         {"a picture, 4225 bytes", "header      FDh, segment B800h, offset 0000h, length 4000 bytes",
          "video mode  3 (or 2; 0 or 1 for 40 columns): B800h is the colour adapter's buffer",
          "rows used   1 to 3 of 25, 80 columns in mode 3", "SAUCE       title \"Framed\", author \"Someone\"",
          "hello.ans: ANSI art", "cells       80 columns, 3 rows: 1 screen of the show",
          "colours     nothing blinks"}) {
        EXPECT_NE(info.output.find(line), std::string::npos) << line << "\nin:\n" << info.output;
    }
    // One row, one cell blinking: a count of one in the singular, and the blink said.
    WriteBytes(dir / "blink.ans", art_pieces::Sauced(art_pieces::Of("\x1B[5mX"), art_pieces::AnsiRecord(80, 1)));
    const Finished blink = Tool({"info", (dir / "blink.ans").string()});
    EXPECT_EQ(blink.exitStatus, 0) << blink.errors;
    for (const char* line : {"cells       80 columns, 1 row: 1 screen of the show", "colours     blinking backgrounds",
                             "data type 1, file type 1, 80 columns, 1 row, "}) {
        EXPECT_NE(blink.output.find(line), std::string::npos) << line << "\nin:\n" << blink.output;
    }
    // The title goes on into an export.
    ASSERT_EQ(Tool({"export", picture.string(), "-o", (dir / "again.ans").string()}).exitStatus, 0);
    EXPECT_EQ(art::ReadPiece(FileBytes(dir / "again.ans"), art::Format::Ansi).sauce->title, "Framed");

    const Finished mono = Tool(
        {"make", "--video-mode", "7", (kPictures / "demo1.txt").string(), "-o", (dir / "mono.pic").string()});
    ASSERT_EQ(mono.exitStatus, 0) << mono.errors;
    Bytes cut = FileBytes(kPictures / "demo1.pic");
    Bytes endMark = cut;
    cut.resize(1000);
    WriteBytes(dir / "cut.pic", cut);
    endMark[128] = 0x1A;
    WriteBytes(dir / "end.pic", endMark);
    const Finished more = Tool(
        {"info", (dir / "mono.pic").string(), (dir / "cut.pic").string(), (dir / "end.pic").string()});
    EXPECT_EQ(more.exitStatus, 0) << more.errors;
    EXPECT_NE(more.output.find("video mode  7: B000h is the monochrome adapter's buffer"), std::string::npos)
        << more.output;
    for (const std::string line :
         {"payload     cut short, and the show stops with \"Input past end\": it ends after 993 of the 4000 bytes "
          "of its picture\n",
          "payload     cut short, and the show stops with \"Input past end\": the loader stops after 121 of the "
          "4000 bytes of its picture: the 128-byte record at byte 128 begins with 1Ah, the run-time's end of "
          "file\n"}) {
        EXPECT_NE(more.output.find(line), std::string::npos) << line << "\nin:\n" << more.output;
    }
    EXPECT_EQ(more.output.find("rows used   none"), std::string::npos) << "no rows of a picture not loaded";
}

// A whole folder at once: each input its output, named after it; a bad input is
// told and the others are still made; no progress line when standard error is no
// terminal.
TEST(PictureToolEndToEnd, ManyFilesIntoAFolder) {
    const TempDirectory dir;
    std::vector<std::string> arguments{"render"};
    for (const char* name : {"demo1", "demo2"})
        arguments.push_back((kPictures / (std::string(name) + ".pic")).string());
    WriteBytes(dir / "broken.pic", art_pieces::Of("no picture"));
    arguments.push_back((dir / "broken.pic").string());
    arguments.insert(arguments.end(), {"-o", (dir / "drawn/").string()});
    const Finished finished = Tool(arguments);
    EXPECT_EQ(finished.exitStatus, 2);
    EXPECT_EQ(finished.errors, "slideshow-picture: " + (dir / "broken.pic").string() +
                                   ": it is no picture: a picture file begins with FDh and three words\n");
    EXPECT_EQ(Listing(dir / "drawn"), (std::vector<std::string>{"demo1.png", "demo2.png"}));
    EXPECT_TRUE(PngImage::Read((dir / "drawn" / "demo2.png").string()) ==
                PngImage::Read((kPictures / "demo2.png").string()));

    // A pack of art, imported and exported again.
    for (const auto& [name, piece] :
         {std::pair{"a.ans", art_pieces::FramedScreenAnsi()}, std::pair{"b.bin", art_pieces::ScreenBinary()},
          std::pair{"c.pcb", art_pieces::PcBoardScreen()}}) {
        WriteBytes(dir / name, piece);
    }
    const Finished imported = Tool({"import", (dir / "a.ans").string(), (dir / "b.bin").string(),
                                    (dir / "c.pcb").string(), "-o", (dir / "pack").string() + "/"});
    EXPECT_EQ(imported.exitStatus, 0) << imported.errors;
    EXPECT_EQ(Listing(dir / "pack"), (std::vector<std::string>{"a.pic", "b.pic", "c.pic"}));
    const Finished exported = Tool({"export", "--format", "txt", (dir / "pack" / "a.pic").string(),
                                    (dir / "pack" / "b.pic").string(), "-o", (dir / "text/").string()});
    EXPECT_EQ(exported.exitStatus, 0) << exported.errors;
    EXPECT_EQ(Listing(dir / "text"), (std::vector<std::string>{"a.txt", "b.txt"}));
}

// On a terminal, a line tells how far the conversion has got, and is gone at the end.
TEST(PictureToolEndToEnd, AProgressLineOnATerminal) {
    const TempDirectory dir;
    const std::string command = std::string("'") + PICTURE_TOOL_BINARY + "' render '" +
                                (kPictures / "demo1.pic").string() + "' '" + (kPictures / "demo2.pic").string() +
                                "' -o '" + (dir / "drawn").string() + "/'";
    // script runs the command on a terminal of its own and copies what it shows.
    const Finished finished = RunProgram("/usr/bin/script", {"-qec", command, "/dev/null"});
    EXPECT_EQ(finished.exitStatus, 0) << finished.output;
    EXPECT_NE(finished.output.find("[0/2] demo1.pic"), std::string::npos) << finished.output;
    EXPECT_NE(finished.output.find("[1/2] demo2.pic"), std::string::npos) << finished.output;
    EXPECT_TRUE(finished.output.ends_with("\r\x1B[K")) << "the line is cleared at the end";
}

// Bad input is refused with exit status 2 and no output, not even a temporary file;
// an output that was there stays as it was.
TEST(PictureToolEndToEnd, BadInputLeavesNoFile) {
    const TempDirectory dir;
    dir.Write("old.png", "the old image");
    dir.Write("empty.pic", "");
    dir.Write("cut.pic", std::string("\xFD\x00\xB8\x00\x00\xA0\x0F", 7) + "ab");
    dir.Write("nul.xb", std::string("XBIN\x1A\x00\x00\x00\x00", 9));
    dir.Write("bad.txt", "glyphs\n");
    struct Case {
        std::vector<std::string> arguments;
        std::string message;
    };
    const std::string old = (dir / "old.png").string();
    const Case cases[] = {
        {{"render", (dir / "empty.pic").string(), "-o", old}, "empty.pic: it is empty: no picture or piece of art"},
        {{"render", (dir / "cut.pic").string(), "-o", old}, "Input past end"},
        {{"render", (dir / "missing.pic").string(), "-o", old}, "missing.pic: no such file"},
        {{"render", dir.Path().string(), "-o", old}, ": it is a directory"},
        {{"export", (dir / "cut.pic").string(), "-o", (dir / "x.ans").string()}, "Input past end"},
        {{"import", (dir / "nul.xb").string(), "-o", (dir / "x.pic").string()}, "nul.xb: "},
        {{"make", (dir / "bad.txt").string(), "-o", (dir / "x.pic").string()}, "glyphs needs 25 rows"},
        {{"info", (dir / "empty.pic").string()}, "empty.pic: it is empty: no picture or piece of art"},
        {{"info", (dir / "nul.xb").string()}, "nul.xb: the file ends inside its header"},
    };
    const std::vector<std::string> before = Listing(dir.Path());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments[0] + " " + c.arguments[1]);
        const Finished finished = Tool(c.arguments);
        EXPECT_EQ(finished.exitStatus, 2);
        EXPECT_TRUE(Says(finished, c.message)) << finished.errors;
        EXPECT_EQ(Listing(dir.Path()), before);
        EXPECT_EQ(dir.Read("old.png"), "the old image");
    }
}

// SIGINT stops a batch between two inputs: the outputs made are whole, no
// temporary file is left, and the exit status is the signal's.
TEST(PictureToolEndToEnd, ASignalStopsBetweenTwoInputs) {
    const TempDirectory dir;
    std::vector<std::string> words{PICTURE_TOOL_BINARY, "import"};
    constexpr int kInputs = 2000;
    for (int i = 0; i < kInputs; ++i) {
        const std::string name = "piece" + std::to_string(i) + ".ans";
        dir.Write(name, "\x1B[1;33mhello");
        words.push_back((dir / name).string());
    }
    words.insert(words.end(), {"-o", (dir / "out/").string()});
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, PICTURE_TOOL_BINARY, nullptr, nullptr, argv.data(), environ), 0);
    // Once the first picture is there, the batch is under way.
    const auto made = [&dir] {
        std::error_code error;
        return std::filesystem::exists(dir / "out" / "piece0.pic", error);
    };
    for (int tries = 0; tries < 5000 && !made(); ++tries) usleep(1000);
    kill(pid, SIGINT);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 128 + SIGINT);
    const std::vector<std::string> outputs = Listing(dir / "out");
    EXPECT_LT(outputs.size(), static_cast<std::size_t>(kInputs));
    for (const std::string& name : outputs) {
        EXPECT_FALSE(name.starts_with(".")) << "a temporary file is left: " << name;
        EXPECT_EQ(std::filesystem::file_size(dir / "out" / name), 4096u) << name;
    }
}

// The tool started with `arguments`, its temporary files in `temporary`, its
// standard output to `output`; the process's id.
pid_t StartTool(const std::vector<std::string>& arguments, const std::filesystem::path& temporary,
                const std::filesystem::path& output) {
    return StartProgram(PICTURE_TOOL_BINARY, arguments, {"TMPDIR=" + temporary.string()}, output);
}

// SIGTERM, SIGINT and SIGHUP stop a command within the reading of a large piece
// (64 MiB of text on one row: each byte read and written on the canvas): at once,
// with the signal's status, nothing made of the input under way, no temporary
// file left, and the pictures' drive, the tool's temporary folder, removed.
TEST(PictureToolEndToEnd, ASignalStopsALongReadingAtOnce) {
    const TempDirectory dir;
    std::string piece;
    piece.reserve(std::size_t{64} << 20);
    while (piece.size() + 2 < (std::size_t{64} << 20)) piece += "a\r";
    dir.Write("long1.ans", piece);
    std::vector<std::string> inputs{(dir / "long1.ans").string()};
    for (int copy = 2; copy <= 8; ++copy) {
        const std::filesystem::path name = dir / ("long" + std::to_string(copy) + ".ans");
        std::filesystem::create_hard_link(dir / "long1.ans", name);
        inputs.push_back(name.string());
    }
    std::filesystem::create_directory(dir / "tmp");
    struct Case {
        const char* command;
        int signal;
    };
    for (const Case& c : {Case{"info", SIGTERM}, Case{"import", SIGINT}, Case{"import", SIGHUP}}) {
        SCOPED_TRACE(std::string(c.command) + ", signal " + std::to_string(c.signal));
        std::vector<std::string> arguments{c.command};
        arguments.insert(arguments.end(), inputs.begin(), inputs.end());
        if (std::string_view(c.command) == "import") arguments.insert(arguments.end(), {"-o", (dir / "out/").string()});
        const pid_t pid = StartTool(arguments, dir / "tmp", dir / "stdout");
        // The drive is made before the first input is read, which takes longer than
        // the 100 ms waited after it.
        for (int tries = 0; tries < 5000 && std::filesystem::is_empty(dir / "tmp"); ++tries) usleep(1000);
        ASSERT_FALSE(std::filesystem::is_empty(dir / "tmp")) << "no drive was made";
        usleep(100'000);
        const auto sent = std::chrono::steady_clock::now();
        kill(pid, c.signal);
        int status = 0;
        waitpid(pid, &status, 0);
        const auto taken = std::chrono::steady_clock::now() - sent;
        EXPECT_LT(taken, std::chrono::milliseconds(500));
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 128 + c.signal);
        EXPECT_TRUE(std::filesystem::is_empty(dir / "tmp")) << "the drive is left";
        // The first input was under way: nothing is made of it, nor of the others.
        if (std::filesystem::exists(dir / "out")) {
            EXPECT_EQ(Listing(dir / "out"), std::vector<std::string>{});
            std::filesystem::remove_all(dir / "out");
        }
    }
}

// info whose standard output's reader goes after the first line, as in
// `slideshow-picture info *.pic | head -1`, ends at once with SIGPIPE's status
// and removes its drive.
TEST(PictureToolEndToEnd, InfoEndsWhenItsReaderGoes) {
    const TempDirectory dir;
    std::filesystem::create_directory(dir / "tmp");
    std::vector<std::string> arguments{"info"};
    for (int copy = 0; copy < 1000; ++copy) arguments.push_back((kPictures / "demo1.pic").string());
    int pipeEnds[2];
    ASSERT_EQ(pipe2(pipeEnds, O_CLOEXEC), 0);
    const pid_t pid = StartTool(arguments, dir / "tmp", "/dev/fd/" + std::to_string(pipeEnds[1]));
    close(pipeEnds[1]);
    char first = 0;
    EXPECT_EQ(read(pipeEnds[0], &first, 1), 1);
    close(pipeEnds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 128 + SIGPIPE);
    EXPECT_TRUE(std::filesystem::is_empty(dir / "tmp")) << "the drive is left";
}

// The names of files, and the text of a piece's record, reach standard output and
// standard error escaped, never as the terminal's controls: ESC, an OSC that sets
// the window's title, BEL, the eight-bit CSI.
TEST(PictureToolEndToEnd, NamesAreEscapedOnEveryStream) {
    const TempDirectory dir;
    const std::string hostile = "a\x1B]0;owned\x07\x9B";
    const std::string escaped = "a\\x1B]0;owned\\x07\\x9B";
    art::Sauce record = art_pieces::AnsiRecord(80, 1);
    record.title = hostile;
    record.comments = {hostile};
    WriteBytes(dir / (hostile + ".ans"), art_pieces::Sauced(art_pieces::Of("hello"), record));
    const std::string piece = (dir / (hostile + ".ans")).string();
    const std::string missing = (dir / (hostile + ".pic")).string();
    const Finished info = Tool({"info", piece, missing});
    const Finished import = Tool({"import", piece, "-o", (dir / "out/").string()});
    for (const Finished& finished : {info, import}) {
        EXPECT_FALSE(HoldsTerminalControls(finished.output)) << finished.output;
        EXPECT_FALSE(HoldsTerminalControls(finished.errors)) << finished.errors;
    }
    EXPECT_TRUE(info.output.starts_with((dir / escaped).string() + ".ans: ANSI art")) << info.output;
    // The record's text is CP437, read as the glyphs of its codes.
    EXPECT_NE(info.output.find("  SAUCE       title \"a"), std::string::npos) << info.output;
    EXPECT_NE(info.output.find("              comment \"a"), std::string::npos) << info.output;
    EXPECT_TRUE(Says(info, (dir / escaped).string() + ".pic: no such file")) << info.errors;
    EXPECT_TRUE(Says(import, (dir / escaped).string() + ".ans: padded from 1 to 25 rows")) << import.errors;
}

TEST(PictureToolEndToEnd, AnOutputIsWrittenWholeOrNotAtAll) {
    struct Row {
        const char* name;
        std::string shell;  // run by sh -c with $0 the tool, $P the first picture, $W a scratch directory
        int exitStatus;
        std::string error;  // standard error, $W for the scratch directory
        std::string file;   // a file of $W afterwards, and what it holds
        std::string holds;
    };
    const Row rows[] = {
        {"a directory that does not exist", "\"$0\" render \"$P\" -o /nonexistent/directory/x.png", 74,
         "slideshow-picture: /nonexistent/directory/x.png: cannot be written: its directory does not exist\n", "",
         ""},
        // Its 10 KB are past the 5 KB that the shell's 512-byte blocks allow; the
        // picture the tool loads on the way, 4 KB, is not.
        {"past the size a file may grow to, the earlier output stays",
         "echo before > \"$W/x.apng\"; ulimit -f 10; \"$0\" export \"$P\" -o \"$W/x.apng\"", 74,
         "slideshow-picture: $W/x.apng: cannot be written: File too large\n", "x.apng", "before\n"},
        {"a read-only output replaced stays read-only",
         "echo before > \"$W/x.bin\"; chmod 444 \"$W/x.bin\"; \"$0\" export \"$P\" -o \"$W/x.bin\" && "
         "stat -c %a \"$W/x.bin\" > \"$W/mode\"",
         0, "", "mode", "444\n"},
        {"a FIFO that no program reads is refused at once",
         "mkfifo \"$W/fifo\"; \"$0\" export --format bin \"$P\" -o \"$W/fifo\"", 74,
         "slideshow-picture: $W/fifo: cannot be written: it is a FIFO that no program reads\n", "", ""},
        {"a FIFO for a font that nothing writes to reads as empty at once, as the show reads it",
         "mkfifo \"$W/fifo\"; \"$0\" render --font \"$W/fifo\" \"$P\" -o \"$W/x.png\"", 2,
         "slideshow-picture: --font: $W/fifo: it is empty: no PSF font\n", "", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const TempDirectory scratch;
        const std::string shell = "P='" + (kPictures / "demo1.pic").string() + "'; W='" + scratch.Path().string() +
                                  "'; " + row.shell;
        const Finished finished = RunProgram("/bin/sh", {"-c", shell, PICTURE_TOOL_BINARY});
        EXPECT_EQ(finished.exitStatus, row.exitStatus) << finished.errors;
        std::string error = row.error;
        if (const std::size_t at = error.find("$W"); at != std::string::npos) error.replace(at, 2, scratch.Path());
        EXPECT_EQ(finished.errors, error);
        if (!row.file.empty()) {
            EXPECT_EQ(scratch.Read(row.file), row.holds);
        }
        for (const std::string& name : Listing(scratch.Path())) {
            EXPECT_FALSE(name.starts_with(".")) << "a temporary file is left: " << name;
        }
    }
}

TEST(PictureToolEndToEnd, CommandLinesThatAreRefused) {
    const std::string picture = (kPictures / "demo1.pic").string();
    struct Case {
        std::vector<std::string> arguments;
        std::string message;
    };
    const Case cases[] = {
        {{}, "A subcommand is required"},
        {{"draw", picture}, "draw: no such command; the commands are make, render, export, import, info, thumbs and view"},
        {{"render", picture}, "--output is required"},
        {{"render", picture, picture, "-o", "x.png"}, "2 inputs need an output folder: -o x.png/"},
        {{"export", picture, "-o", "x.gif"}, "-o x.gif: export writes .ans, .bin, .xb, .png, .apng or .txt files"},
        {{"export", picture, "-o", "out/"}, "export into a folder needs --format"},
        {{"export", picture, "--format", "gif", "-o", "x"}, "--format"},
        {{"import", "x.ans", "--pages", "--rows", "2", "-o", "x.pic"},
         "--pages makes every screenful: it takes no --rows"},
        {{"import", "x.ans", "--width", "0", "-o", "x.pic"}, "--width: \"0\": it takes a number from 1 to 1024"},
        {{"make", "--video-mode", "4", "x.txt", "-o", "x.pic"},
         "--video-mode: 4: not a text mode; use 0, 1, 2, 3 or 7"},
        {{"render", "--font", "/nonexistent.psf", picture, "-o", "x.png"}, "--font: /nonexistent.psf: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        const Finished finished = Tool(c.arguments);
        EXPECT_EQ(finished.exitStatus, 2);
        EXPECT_TRUE(Says(finished, c.message)) << finished.errors;
    }
}

TEST(PictureToolEndToEnd, HelpAndVersion) {
    const Finished help = Tool({"--help"});
    EXPECT_EQ(help.exitStatus, 0);
    std::istringstream helpLines(help.output);
    for (std::string line; std::getline(helpLines, line);) EXPECT_LE(line.size(), 80u) << line;
    for (const char* command : {"make", "render", "export", "import", "info"}) {
        EXPECT_NE(help.output.find(std::string("  ") + command + " "), std::string::npos) << command;
        const Finished commandHelp = Tool({command, "--help"});
        EXPECT_EQ(commandHelp.exitStatus, 0) << command;
        std::istringstream lines(commandHelp.output);
        for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 80u) << line;
    }
    const Finished version = Tool({"--version"});
    EXPECT_EQ(version.output, "slideshow-picture " SLIDESHOW_VERSION "\n");
}

}  // namespace
}  // namespace end_to_end
