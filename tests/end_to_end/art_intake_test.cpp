// Every way in for a file of the art world gives it the same verdict: the show's
// command line, the page's chosen files, slideshow-picture import and info. Each
// takes it (as a picture or a piece of some format) or refuses it with the same
// message after the file's name.

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "art/editor_pieces.h"
#include "end_to_end/run_program.h"
#include "frontend/web/private/chosen_pictures.h"
#include "support/temp_directory.h"

namespace end_to_end {
namespace {

using art_pieces::Bytes;
using testing_support::TempDirectory;

// Bytes as noise is: a linear congruential generator's high bytes.
Bytes Noise(std::size_t size) {
    Bytes bytes(size);
    uint32_t state = 12345;
    for (uint8_t& byte : bytes) {
        state = state * 1103515245u + 12345u;
        byte = static_cast<uint8_t>(state >> 24);
    }
    return bytes;
}

// The message after "PROGRAM: PATH: " when a program refused the file with exit
// status 2 (and said nothing else), none when it took the file.
std::optional<std::string> Refusal(const Finished& finished, const std::string& program, const std::string& path) {
    const std::string prefix = program + ": " + path + ": ";
    if (finished.exitStatus != 2) return std::nullopt;
    EXPECT_TRUE(finished.errors.starts_with(prefix) && finished.errors.ends_with("\n")) << finished.errors;
    EXPECT_EQ(finished.errors.find('\n'), finished.errors.size() - 1) << "one line: " << finished.errors;
    return finished.errors.substr(prefix.size(), finished.errors.size() - prefix.size() - 1);
}

// What the page tells of a file chosen alone: "NAME is left out: MESSAGE." for one
// it refused, before the sentences of the bundled pictures that it takes instead.
std::optional<std::string> PageRefusal(const std::filesystem::path& folder, const std::string& name) {
    platform::MachineConfig machine;
    machine.drives[machine.defaultDrive] = folder;
    const web::ChosenPictures chosen = web::ChoosePictures(folder, {name}, PICTURES_DIR, machine);
    if (chosen.shown == std::vector<std::string>{name}) return std::nullopt;
    EXPECT_TRUE(chosen.shown.empty());
    const std::string leftOut = name + " is left out: ";
    const std::string bundled = ". C:\\DEMO1.PIC is the bundled picture.";
    const std::size_t end = chosen.told.find(bundled);
    EXPECT_TRUE(chosen.told.starts_with(leftOut) && end != std::string::npos) << chosen.told;
    if (!chosen.told.starts_with(leftOut) || end == std::string::npos) return chosen.told;
    return chosen.told.substr(leftOut.size(), end - leftOut.size());
}

TEST(ArtIntakeEndToEnd, TheShowThePageImportAndInfoGiveOneVerdict) {
    const TempDirectory folder;
    const std::string nothing =
        "it is no picture (it does not start with FDh) and no art that its name or content shows: the name of a "
        "piece ends in .ans, .ice, .pcb, .bin, .xb, .xbin, .adf, .idf, .tnd, .txt, .asc, .nfo, .diz, .avt or .bbs";
    const std::string empty = "it is empty: no picture or piece of art";
    const Bytes noise = Noise(4096);
    ASSERT_NE(noise[0], 0xFD) << "noise that would be a picture";
    struct Row {
        const char* name;
        std::string fileName;
        std::function<void(const std::filesystem::path&)> make;
        std::optional<std::string> refusal;  // none: taken
    };
    const auto bytes = [&folder](const Bytes& content) {
        return [&folder, text = std::string(content.begin(), content.end())](const std::filesystem::path& path) {
            folder.Write(path.filename().string(), text);
        };
    };
    const Row rows[] = {
        {"ANSI", "wide.ans", bytes(art_pieces::WideAnsi()), std::nullopt},
        {"ANSI known by its escapes", "framed", bytes(art_pieces::FramedScreenAnsi()), std::nullopt},
        {"PCBoard", "bbs.pcb", bytes(art_pieces::PcBoardScreen()), std::nullopt},
        {"BIN", "wide.bin", bytes(art_pieces::WideBinary()), std::nullopt},
        {"BIN known by its SAUCE record", "screen", bytes(art_pieces::ScreenBinary()), std::nullopt},
        {"XBin", "palette.xb", bytes(art_pieces::PaletteXBin()), std::nullopt},
        {"XBin known by its signature", "plain", bytes(art_pieces::PlainXBin()), std::nullopt},
        {"ADF", "artworx.adf", bytes(art_pieces::ArtworxScreen(art_pieces::CodeFont(16))), std::nullopt},
        {"IDF known by its signature", "icedraw", bytes(art_pieces::IceDrawScreen(art_pieces::CodeFont(16))),
         std::nullopt},
        {"TundraDraw known by its signature", "tundra", bytes(art_pieces::TundraScreen()), std::nullopt},
        {"text", "release.nfo", bytes(art_pieces::NfoText()), std::nullopt},
        {"a picture of the show", "mine.pic",
         [](const std::filesystem::path& path) { std::filesystem::copy_file(PICTURES_DIR "/demo1.pic", path); },
         std::nullopt},
        {"broken XBin", "broken.xb", bytes(art_pieces::Of("XBIN\x1A")), "the file ends inside its header"},
        {"text without a name or record that says so", "notes", bytes(art_pieces::NfoText()), nothing},
        {"noise", "noise.dat", bytes(noise), nothing},
        {"Avatar", "logo.avt", bytes(art_pieces::Of("\x16\x01\x1FHello\x16\x01\x0E world\r\n")), std::nullopt},
        {"Avatar known by its codes", "logo", bytes(art_pieces::CodesScreen(art::Format::Avatar)), std::nullopt},
        {"Wildcat", "welcome1.bbs", bytes(art_pieces::CodesScreen(art::Format::Wildcat)), std::nullopt},
        {"Renegade known by its codes", "menu", bytes(art_pieces::CodesScreen(art::Format::Renegade)), std::nullopt},
        {"Ctrl-A known by its codes", "logon.msg", bytes(art_pieces::CodesScreen(art::Format::CtrlA)), std::nullopt},
        {"WWIV known by its hearts", "gfile.msg", bytes(art_pieces::CodesScreen(art::Format::Wwiv)), std::nullopt},
        {"a format no row has", "logo.rip", bytes(art_pieces::Of("!|*|c0F|L00001111|#|#|#\r\n")), nothing},
        {"an empty file", "empty.ans", bytes({}), empty},
        {"a FIFO that nothing writes to", "pipe.ans",
         [](const std::filesystem::path& path) { ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); }, empty},
        {"a directory", "folder.ans",
         [](const std::filesystem::path& path) { std::filesystem::create_directory(path); }, "it is a directory"},
        {"a missing file", "missing.ans", [](const std::filesystem::path&) {}, "no such file"},
    };
    const std::string second = (std::filesystem::path(PICTURES_DIR) / "demo2.pic").string();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::filesystem::path path = folder / row.fileName;
        row.make(path);
        const std::string given = path.string();
        const std::optional<std::string> show = Refusal(RunProgram(SLIDESHOW_BINARY, {given, second, "--keys", ""}),
                                                        "slideshow", given);
        const std::optional<std::string> imported = Refusal(
            RunProgram(PICTURE_TOOL_BINARY, {"import", given, "-o", (folder / "out.pic").string()}),
            "slideshow-picture", given);
        const std::optional<std::string> described = Refusal(RunProgram(PICTURE_TOOL_BINARY, {"info", given}),
                                                             "slideshow-picture", given);
        EXPECT_EQ(show, row.refusal) << "the show";
        EXPECT_EQ(PageRefusal(folder.Path(), row.fileName), row.refusal) << "the page";
        EXPECT_EQ(imported, row.refusal) << "import";
        EXPECT_EQ(described, row.refusal) << "info";
        std::filesystem::remove(folder / "out.pic");
    }
}

}  // namespace
}  // namespace end_to_end
