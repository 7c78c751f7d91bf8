// The show on two files of the art world given on its command line: its screen holds
// the very cells that the art floor makes of each piece, and it says what was cut,
// padded or mapped before it starts.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "art/editor_pieces.h"
#include "art/picture.h"
#include "art/readers.h"
#include "end_to_end/run_program.h"
#include "picture_file/picture_file.h"
#include "support/temp_directory.h"

namespace end_to_end {
namespace {

using art_pieces::Bytes;
using testing_support::TempDirectory;

void WriteFile(const std::filesystem::path& path, const Bytes& bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(file) << path;
}

// What the art floor makes of the piece in `path`, for the show's screen.
art::Picture PictureOf(const std::filesystem::path& path, const art::PictureOptions& options = {}) {
    std::ifstream file(path, std::ios::binary);
    const Bytes bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    return art::MakePicture(art::ReadPieceNamed(path.filename().string(), bytes), options);
}

// The lines, each ended.
std::string Lines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

// A picture file of the colour adapter's 80 columns as the art floor's picture.
art::Picture PictureFile(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    const Bytes bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    art::Picture picture;
    for (std::size_t at = 7; at + 1 < 7 + 4000 && at + 1 < bytes.size(); at += 2) {
        picture.cells.push_back({bytes[at], bytes[at + 1]});
    }
    return picture;
}

// Row `row` (from 0) of `picture` as the report writes cells: four hex digits each.
std::string ReportRow(const art::Picture& picture, int row) {
    std::string cells;
    for (int column = 0; column < picture.columns; ++column) {
        char hex[5];
        std::snprintf(hex, sizeof hex, "%02X%02X", picture.At(row, column).character,
                      picture.At(row, column).attribute);
        cells += hex;
    }
    return cells;
}

// The run's last screen holds `picture` as the show leaves it at its end: the prompt
// and the line after the answer have scrolled rows 1-24 up by two, the prompt
// stands on row 22 over the start of the picture's row 24, and row 25 never
// scrolls.
void ExpectShows(const ShowRun& run, const art::Picture& picture) {
    constexpr std::size_t kPromptCells = 4 * std::string_view("press any key? ").size();
    const auto shown = [&](int row) {
        return run.report.at("cells").at(static_cast<std::size_t>(row)).get<std::string>();
    };
    for (int row = 0; row < 21; ++row) EXPECT_EQ(shown(row), ReportRow(picture, row + 2)) << "screen row " << row + 1;
    EXPECT_EQ(shown(21).substr(kPromptCells), ReportRow(picture, 23).substr(kPromptCells));
    EXPECT_EQ(shown(24), ReportRow(picture, 24));
}

struct Pieces {
    TempDirectory directory;
    std::filesystem::path wide = directory / "wide.ANS";       // 160 columns, cut
    std::filesystem::path palette = directory / "palette.xb";  // its own palette, mapped
    Pieces() {
        WriteFile(wide, art_pieces::WideAnsi());
        WriteFile(palette, art_pieces::PaletteXBin());
    }
};

TEST(ArtShowEndToEnd, TheReportsCellsAreWhatTheArtFloorMakesOfEachPiece) {
    const Pieces pieces;
    const std::vector<std::string> given = {pieces.wide.string(), pieces.palette.string()};
    std::vector<std::string> first = given;
    first.insert(first.end(), {"--keys", ""});  // a break at the first prompt
    const ShowRun atFirst = RunSlideshow(first);
    ExpectShows(atFirst, PictureOf(pieces.wide));
    std::vector<std::string> second = given;
    second.insert(second.end(), {"--keys", "{Enter}{Enter}"});
    const ShowRun atSecond = RunSlideshow(second);
    EXPECT_EQ(atSecond.finished.exitStatus, 0) << atSecond.finished.errors;
    ExpectShows(atSecond, PictureOf(pieces.palette));
    const std::string wide = pieces.wide.string(), palette = pieces.palette.string();
    // The piece with iCE colours turns them on for the show; a headless run tells
    // the notes once, before it.
    const std::string notes = Lines(
        {"slideshow: " + wide + " is C:\\DEMO1.PIC: cut from 160 to 80 columns",
         "slideshow: " + palette + " is C:\\DEMO2.PIC: its own palette is shown in the nearest of the adapter's colours",
         "slideshow: " + palette + " needs iCE colours: the show, as with --ice, shows its bright backgrounds instead of blinking"});
    EXPECT_EQ(atSecond.finished.errors, notes);
    EXPECT_EQ(atSecond.report.at("blink"), false);
}

// The same pieces imported by slideshow-picture and given as pictures make the same
// run, report for report, and the tool tells the same of them.
TEST(ArtShowEndToEnd, APieceShowsAsThePictureToolImportsIt) {
    const Pieces pieces;
    const std::filesystem::path ice = pieces.directory / "ice.ans";
    WriteFile(ice, art_pieces::IceColorsAnsi());
    for (const char* mode : {"3", "7", "1"}) {
        SCOPED_TRACE(std::string("mode ") + mode);
        std::vector<std::string> given, imported;
        std::string told;
        for (const std::filesystem::path& piece : {pieces.wide, ice}) {
            std::filesystem::path picture = piece;
            picture.replace_extension(std::string(".") + mode + ".pic");
            const Finished import = RunProgram(
                PICTURE_TOOL_BINARY, {"import", "--video-mode", mode, piece.string(), "-o", picture.string()});
            ASSERT_EQ(import.exitStatus, 0) << import.errors;
            given.push_back(piece.string());
            imported.push_back(picture.string());
            told += import.errors;
        }
        for (const char* keys : {"", "{Enter}{Enter}"}) {
            SCOPED_TRACE(std::string("keys ") + keys);
            std::vector<std::string> common = {"--video-mode", mode, "--keys", keys};
            std::vector<std::string> ofPieces = given, ofPictures = imported;
            ofPieces.insert(ofPieces.end(), common.begin(), common.end());
            ofPictures.insert(ofPictures.end(), common.begin(), common.end());
            const ShowRun run = RunSlideshow(ofPieces);
            EXPECT_EQ(run.report, RunSlideshow(ofPictures).report);
            // Each phrase the show tells of a piece the tool tells too.
            std::istringstream lines(run.finished.errors);
            for (std::string line; std::getline(lines, line);) {
                if (line.find(" needs iCE colours") != std::string::npos) continue;
                const std::size_t notes = line.find(".PIC: ");
                ASSERT_NE(notes, std::string::npos) << line;
                std::istringstream phrases(line.substr(notes + 6));
                for (std::string phrase; std::getline(phrases, phrase, ';');) {
                    if (phrase.starts_with(" ")) phrase.erase(0, 1);
                    EXPECT_NE(told.find(": " + phrase + "\n"), std::string::npos) << phrase << " is not in:\n" << told;
                }
            }
        }
    }
}

// A piece whose attribute 1Ah (bright green on blue) falls where a 128-byte record
// of the picture's file begins, which the run-time would take for the end of the
// file: at each record's start of the screen, under a letter, a blank and a full
// block. The show loads it whole (exit 0) and tells the one change, which the tool's
// import tells and makes alike.
TEST(ArtShowEndToEnd, AnEndMarkWhereARecordBeginsIsMadeAnotherAttributeAlike) {
    const TempDirectory directory;
    constexpr std::size_t kFirstRecordStart = picture_file::kRecordBytes - picture_file::kHeaderBytes;
    const char characters[] = {'X', ' ', '\xDB'};
    const uint8_t mended[] = {0x1B, 0x1B, 0x0A};
    int index = 0;
    for (std::size_t at = kFirstRecordStart; at < 4000; at += picture_file::kRecordBytes, ++index) {
        const int row = static_cast<int>(at / 2) / 80, column = static_cast<int>(at / 2) % 80;
        SCOPED_TRACE("row " + std::to_string(row + 1) + ", column " + std::to_string(column + 1));
        const std::string text = "\x1B[" + std::to_string(row + 1) + ";" + std::to_string(column + 1) +
                                 "H\x1B[1;32;44m" + characters[index % 3] + "\x1B[0m\r\n";
        const std::filesystem::path piece = directory / "mark.ans", picture = directory / "mark.pic";
        WriteFile(piece, Bytes(text.begin(), text.end()));
        const art::Picture made = PictureOf(piece);
        EXPECT_EQ(made.At(row, column).attribute, mended[index % 3]);

        const ShowRun whole = RunSlideshow({piece.string(), piece.string(), "--keys", "{Enter}{Enter}"});
        EXPECT_EQ(whole.finished.exitStatus, 0) << whole.finished.errors;
        const Finished import = RunProgram(PICTURE_TOOL_BINARY, {"import", piece.string(), "-o", picture.string()});
        ASSERT_EQ(import.exitStatus, 0) << import.errors;
        const std::string note = "row " + std::to_string(row + 1) + ", column " + std::to_string(column + 1) +
                                 ": attribute 1Ah, which would end the file for the show's run-time, is ";
        const auto count = [&note](const std::string& text) {
            int found = 0;
            for (std::size_t at = text.find(note); at != std::string::npos; at = text.find(note, at + 1)) ++found;
            return found;
        };
        EXPECT_EQ(count(whole.finished.errors), 2) << "once for each picture:\n"
                                                   << whole.finished.errors;
        EXPECT_EQ(count(import.errors), 1) << import.errors;

        const ShowRun ofPiece = RunSlideshow({piece.string(), piece.string(), "--keys", ""});
        ExpectShows(ofPiece, made);
        EXPECT_EQ(ofPiece.report, RunSlideshow({picture.string(), picture.string(), "--keys", ""}).report);
    }
}

TEST(ArtShowEndToEnd, EachTextModeAndTheMachinesBit7) {
    const TempDirectory directory;
    const std::filesystem::path ice = directory / "ice.ans";
    const std::filesystem::path narrow = directory / "narrow.ans";
    WriteFile(ice, art_pieces::IceColorsAnsi());
    WriteFile(narrow, art_pieces::NarrowAnsi());
    const std::string narrowNote = "slideshow: " + narrow.string() +
                                   " is C:\\DEMO2.PIC: padded from 40 to 80 columns with blanks; padded from 11 to 25 "
                                   "rows with blanks";
    struct Row {
        const char* name;
        std::vector<std::string> options;
        art::PictureOptions picture;
        std::optional<std::string> notes;  // standard error, when the row tells it
    };
    const Row rows[] = {
        {"the piece's iCE colours turn them on",
         {},
         {.bit7 = platform::AttributeBit7::BackgroundIntensity},
         Lines({"slideshow: " + ice.string() + " needs iCE colours: the show, as with --ice, shows its bright backgrounds instead of blinking",
                narrowNote})},
        {"--ice shows them", {"--ice"}, {.bit7 = platform::AttributeBit7::BackgroundIntensity}, Lines({narrowNote})},
        {"the monochrome adapter", {"--video-mode", "7"}, {.videoMode = 7}, std::nullopt},
        {"a graphics mode shows the text mode of its width", {"--video-mode", "4"}, {.videoMode = 0}, std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<std::string> arguments = {ice.string(), narrow.string(), "--keys", ""};
        arguments.insert(arguments.end(), row.options.begin(), row.options.end());
        const ShowRun run = RunSlideshow(arguments);
        const art::Picture picture = PictureOf(ice, row.picture);
        EXPECT_EQ(run.report.at("width"), picture.columns);
        ExpectShows(run, picture);
        if (row.notes) {
            EXPECT_EQ(run.finished.errors, *row.notes) << "once, before the show";
        }
    }
}

TEST(ArtShowEndToEnd, APictureGivenIsLoadedAsItIsAndTheDrivesOtherFilesStay) {
    const Pieces pieces;
    const TempDirectory drive;
    drive.Write("demo1.pic", "not the one shown");
    // The bundled picture as it is, and a piece; the drive's own DEMO1.PIC is passed by.
    const std::vector<std::string> given = {std::string(PICTURES_DIR) + "/demo2.pic", pieces.wide.string(), "--dir",
                                            drive.Path().string(), "--keys"};
    std::vector<std::string> first = given;
    first.push_back("");
    ExpectShows(RunSlideshow(first), PictureFile(std::string(PICTURES_DIR) + "/demo2.pic"));
    std::vector<std::string> second = given;
    second.push_back("{Enter}{Enter}");
    const ShowRun run = RunSlideshow(second);
    EXPECT_EQ(run.finished.exitStatus, 0) << run.finished.errors;
    ExpectShows(run, PictureOf(pieces.wide));
    const std::string note = "slideshow: " + pieces.wide.string() + " is C:\\DEMO2.PIC: cut from 160 to 80 columns\n";
    EXPECT_EQ(run.finished.errors, note) << "nothing is said of a picture taken as it is";
}

TEST(ArtShowEndToEnd, APictureThatIsNoneIsToldByTheFileGiven) {
    const Pieces pieces;
    const TempDirectory directory;
    directory.Write("bad.pic", "not a picture");
    const ShowRun bad = RunSlideshow({(directory / "bad.pic").string(), pieces.palette.string(), "--keys", ""});
    EXPECT_EQ(bad.finished.exitStatus, 3);
    EXPECT_NE(bad.finished.errors.find("slideshow: C:\\DEMO1.PIC is " + (directory / "bad.pic").string() +
                                       ": it does not start with FDh: it is no picture\n"),
              std::string::npos)
        << bad.finished.errors;
    EXPECT_NE(bad.RowWith("Bad file mode in line 10"), 0);

    // A drive whose directory is gone is not ready, whatever it holds in memory.
    const ShowRun gone = RunSlideshow(
        {pieces.wide.string(), pieces.palette.string(), "--drive", "C=" + (directory / "gone").string(), "--keys", ""});
    EXPECT_EQ(gone.finished.exitStatus, 3);
    EXPECT_NE(gone.finished.errors.find("its directory cannot be read"), std::string::npos) << gone.finished.errors;
}

TEST(ArtShowEndToEnd, BrokenArtIsAUsageErrorBeforeTheShow) {
    const Pieces pieces;
    const TempDirectory directory;
    directory.Write("broken.xb", "XBIN\x1A");
    const Finished finished = RunProgram(SLIDESHOW_BINARY,
                                         {pieces.wide.string(), (directory / "broken.xb").string(), "--keys", ""});
    EXPECT_EQ(finished.exitStatus, 2);
    EXPECT_EQ(finished.errors,
              "slideshow: " + (directory / "broken.xb").string() + ": the file ends inside its header\n");
    EXPECT_EQ(finished.output, "") << "the show did not run";
}

// A name that a terminal would take for its controls: ESC and an OSC that sets the
// window's title, ended by BEL, and the eight-bit CSI.
const std::string kHostileName = "a\x1B]0;owned\x07\x9B";
const std::string kHostileNameEscaped = "a\\x1B]0;owned\\x07\\x9B";

// A file's name reaches standard error escaped in every line before the run and
// after it: a piece that cannot be one, a piece made a picture, a picture that is
// none.
TEST(ArtShowEndToEnd, TheNamesOfTheFilesGivenAreEscapedInEveryLine) {
    const Pieces pieces;
    const TempDirectory directory;
    const std::filesystem::path piece = directory / (kHostileName + ".ans");
    WriteFile(piece, art_pieces::WideAnsi());
    const std::filesystem::path broken = directory / (kHostileName + ".xb");
    directory.Write(broken.filename().string(), "XBIN\x1A");
    const std::filesystem::path notAPicture = directory / (kHostileName + ".pic");
    directory.Write(notAPicture.filename().string(), "not a picture");
    const Finished refused = RunProgram(SLIDESHOW_BINARY, {pieces.wide.string(), broken.string(), "--keys", ""});
    const ShowRun noted = RunSlideshow({piece.string(), notAPicture.string(), "--keys", "{Enter}"});
    for (const std::string& errors : {refused.errors, noted.finished.errors}) {
        EXPECT_FALSE(HoldsTerminalControls(errors)) << errors;
        EXPECT_NE(errors.find(kHostileNameEscaped), std::string::npos) << errors;
    }
    EXPECT_NE(noted.finished.errors.find(kHostileNameEscaped + ".ans is C:\\DEMO1.PIC: cut from 160"),
              std::string::npos)
        << noted.finished.errors;
    EXPECT_NE(noted.finished.errors.find(kHostileNameEscaped + ".pic: it does not start with FDh"), std::string::npos)
        << noted.finished.errors;
}

// SIGTERM, SIGINT and SIGHUP while the show reads the pieces given (each 64 MiB of
// text on one row: every byte read and written on the canvas) end it at once, as
// the signal does, before any result file is made.
TEST(ArtShowEndToEnd, AStopWhileThePiecesAreReadEndsTheShowAtOnce) {
    const TempDirectory directory;
    std::string piece;
    piece.reserve(std::size_t{64} << 20);
    while (piece.size() + 2 < (std::size_t{64} << 20)) piece += "a\r";
    directory.Write("long.ans", piece);
    const std::string given = (directory / "long.ans").string();
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(signal);
        const pid_t pid = StartProgram(SLIDESHOW_BINARY,
                                       {"--headless", "--report", (directory / "report.json").string(), given, given},
                                       {}, directory / "stdout");
        // Reading the two takes longer than this.
        usleep(100'000);
        const auto sent = std::chrono::steady_clock::now();
        kill(pid, signal);
        int status = 0;
        waitpid(pid, &status, 0);
        EXPECT_LT(std::chrono::steady_clock::now() - sent, std::chrono::milliseconds(500));
        ASSERT_TRUE(WIFSIGNALED(status)) << "the show ran on to exit " << WEXITSTATUS(status);
        EXPECT_EQ(WTERMSIG(status), signal);
        EXPECT_FALSE(directory.Exists("report.json")) << "a result file is made";
    }
}

}  // namespace
}  // namespace end_to_end
