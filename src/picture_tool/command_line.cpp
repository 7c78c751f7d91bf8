#include "picture_tool/private/command_line.h"

#include <charconv>
#include <exception>
#include <filesystem>
#include <iostream>
#include <map>
#include <optional>
#include <string>
#include <system_error>
#include <tuple>
#include <utility>
#include <vector>

#include <CLI/CLI.hpp>

#include "art/piece.h"
#include "display/font_file.h"
#include "picture_tool/private/batch.h"
#include "picture_tool/private/commands.h"
#include "picture_tool/private/host_files.h"
#include "picture_tool/private/thumbs.h"
#include "picture_tool/private/view.h"
#include "platform/text_modes.h"
#include "session/host_text.h"

namespace picture_tool {
namespace {

// A check of an option's value whose message, empty when the value is right, says
// what was wrong and what is allowed.
CLI::Validator Rule(std::function<std::string(const std::string&)> check) {
    return CLI::Validator([check = std::move(check)](std::string& value) { return check(value); }, "");
}

std::optional<int> Number(const std::string& text) {
    int number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (text.empty() || error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return number;
}

CLI::Validator NumberIn(int least, int most) {
    return Rule([least, most](const std::string& text) -> std::string {
        const std::optional<int> number = Number(text);
        if (number && *number >= least && *number <= most) return {};
        return "\"" + text + "\": it takes a number from " + std::to_string(least) + " to " + std::to_string(most);
    });
}

CLI::Validator TextMode() {
    return Rule([](const std::string& text) -> std::string {
        const std::optional<int> mode = Number(text);
        if (mode && *mode >= 0 && *mode <= UINT8_MAX && platform::TextModeOf(static_cast<uint8_t>(*mode))) return {};
        return text + ": not a text mode; use 0, 1, 2, 3 or 7";
    });
}

// The most columns and rows of a headless viewer's screen: more than a large
// terminal shows, and a screenshot of it still a picture of tens of megabytes.
constexpr int kMostViewColumns = 500;
constexpr int kMostViewRows = 200;

// "COLUMNSxROWS" as the viewer's screen takes it, or nothing.
std::optional<std::pair<int, int>> ScreenSize(const std::string& text) {
    const std::size_t by = text.find('x');
    if (by == std::string::npos) return std::nullopt;
    const std::optional<int> columns = Number(text.substr(0, by));
    const std::optional<int> rows = Number(text.substr(by + 1));
    if (!columns || !rows || *columns < 1 || *columns > kMostViewColumns || *rows < 2 || *rows > kMostViewRows) {
        return std::nullopt;
    }
    return std::pair{*columns, *rows};
}

// The fastest line --baud takes, a serial port's fastest.
constexpr int kMostBaud = 115200;

// The options that several commands share.
struct Common {
    std::vector<std::filesystem::path> inputs;
    std::string output;
};

CLI::App* AddCommand(CLI::App& app, const std::string& name, const std::string& description, Common& common,
                     const std::string& inputs) {
    CLI::App* command = app.add_subcommand(name, description);
    command->add_option("inputs", common.inputs, inputs)->required()->type_name("FILE");
    command->add_option("-o,--output", common.output, "the output, - for standard output, a folder DIR/")
        ->required()
        ->type_name("OUT");
    return command;
}

void AddVideoMode(CLI::App* command, std::optional<int>& mode, const std::string& description) {
    command->add_option("--video-mode", mode, description)->type_name("N")->check(TextMode());
}

std::optional<display::Font> FontOf(const std::optional<std::string>& path) {
    if (!path) return std::nullopt;
    try {
        const display::PsfFont read = display::ReadFontFile(*path);
        if (!read.lacking.empty()) {
            const std::string note = display::LackingNote(read.lacking);
            std::cerr << session::MessageLine(kProgram, "--font: " + *path + ": " + note);
        }
        return read.font;
    } catch (const display::FontError& e) {
        throw UsageError("--font: " + *path + ": " + e.what());
    }
}

// The format of export: --format's, or the output file's extension's.
ExportFormat ExportFormatOf(const std::optional<std::string>& named, const Batch& batch) {
    if (named) return *ExportFormatFor("." + *named);
    if (batch.IntoFolder()) throw UsageError("export into a folder needs --format: ans, bin, xb, png, apng or txt");
    if (batch.ToStandardOutput()) {
        throw UsageError("export to standard output needs --format: ans, bin, xb, png, apng or txt");
    }
    if (const std::optional<ExportFormat> format = ExportFormatFor(batch.Output().extension())) return *format;
    throw UsageError("-o " + batch.Output().string() +
                     ": export writes .ans, .bin, .xb, .png, .apng or .txt files; --format names one for another name");
}

}  // namespace

int RunCommandLine(int argc, char** argv) {
    CLI::App app{
        "slideshow-picture: the slide show's pictures, memory images of the text screen,\n"
        "made from their sources and from art files, drawn, converted and described.",
        "slideshow-picture"};
    app.set_version_flag("--version", "slideshow-picture " SLIDESHOW_VERSION);
    app.require_subcommand(1);
    app.footer(
        "Each command takes --help; man slideshow-picture tells more. Several inputs\n"
        "need an output folder, -o DIR/, where each output is named after its input;\n"
        "-o - writes one to standard output. A folder or a .zip given to thumbs or\n"
        "view is a pack, its files in name order, its FILE_ID.DIZ first.\n"
        "Exit status: 0 done; 2 the command line was wrong, or an input was refused (the\n"
        "others are still converted); 69 view --window found no display to open on; 74\n"
        "an output could not be written; 70 a fault of the program itself.");

    Common make, render, exported, imported;
    std::optional<int> makeMode, renderMode, exportMode, importMode;
    std::optional<std::string> renderFont, exportFont, exportFormat;
    std::optional<int> firstRow, width;
    bool pages = false;
    bool renderIce = false, exportIce = false;
    bool renderScreen = false, exportScreen = false;
    bool renderAnimated = false;
    int renderBaud = 0, exportBaud = 0;
    std::vector<std::filesystem::path> described;
    const char* const kShownMode = "the mode shown: default 7 for B000h, else 3";
    const char* const kFont = "the glyphs: a PSF font file, 8x16, 8x14 or 8x8";
    const char* const kIce = "bit 7 as bright backgrounds, not blink (iCE)";
    const char* const kScreen = "of a piece, its first screen, not the whole";
    const char* const kMadeMode = "3 (default), 2; 1, 0 (40 columns); 7 (mono)";
    const char* const kBaud = "animate a piece arriving at N bits a second";

    CLI::App* makeCommand = AddCommand(app, "make", "pictures from picture sources", make, "picture sources");
    AddVideoMode(makeCommand, makeMode, kMadeMode);

    CLI::App* renderCommand = AddCommand(app, "render", "pictures and pieces of art drawn into PNG images", render,
                                         "pictures or art files");
    renderCommand->add_option("--font", renderFont, kFont)->type_name("FILE");
    renderCommand->add_flag("--ice", renderIce, kIce);
    renderCommand->add_flag("--screen", renderScreen, kScreen);
    renderCommand->add_flag("--apng", renderAnimated, "an animated PNG (.apng): the blink, or --baud's");
    renderCommand->add_option("--baud", renderBaud, kBaud)->type_name("N")->check(NumberIn(1, kMostBaud));
    AddVideoMode(renderCommand, renderMode, kShownMode);

    CLI::App* exportCommand = AddCommand(app, "export", "pictures and art as ANSI, BIN, XBin, PNG or text", exported,
                                         "pictures or art files");
    exportCommand->add_option("--format", exportFormat, "the output's: ans, bin, xb, png, apng or txt")
        ->type_name("FORMAT")
        ->check(CLI::IsMember({"ans", "bin", "xb", "png", "apng", "txt"}));
    exportCommand->add_option("--font", exportFont, kFont)->type_name("FILE");
    exportCommand->add_flag("--ice", exportIce, kIce);
    exportCommand->add_flag("--screen", exportScreen, kScreen);
    exportCommand->add_option("--baud", exportBaud, kBaud)->type_name("N")->check(NumberIn(1, kMostBaud));
    AddVideoMode(exportCommand, exportMode, kShownMode);

    CLI::App* importCommand = AddCommand(app, "import", "pictures from art files", imported, "art files");
    importCommand->add_option("--rows", firstRow, "the piece's row (from 1) at the screen's top")
        ->type_name("FIRST")
        ->check(NumberIn(1, art::kMaxHeight));
    importCommand->add_flag("--pages", pages, "every screenful: OUT-1.pic, OUT-2.pic, ...");
    importCommand->add_option("--width", width, "the piece's width, where its format wraps")
        ->type_name("N")
        ->check(NumberIn(1, art::kMaxWidth));
    AddVideoMode(importCommand, importMode, kMadeMode);

    CLI::App* infoCommand = app.add_subcommand("info", "what pictures and art files hold");
    infoCommand->add_option("files", described, "pictures or art files")->required()->type_name("FILE");

    Common thumbs;
    CLI::App* thumbsCommand = AddCommand(app, "thumbs", "a contact sheet of pieces: each one's first screen",
                                         thumbs, "pieces, folders or .zip packs");

    ViewOptions view;
    CLI::App* viewCommand =
        app.add_subcommand("view", "pieces whole, in the terminal or a window");
    viewCommand->add_option("inputs", view.inputs, "pieces, folders or .zip packs")->required()->type_name("FILE");
    CLI::Option* headless =
        viewCommand->add_flag("--headless", view.headless, "keys from --keys or standard input; results to files");
    CLI::Option* inWindow =
        viewCommand->add_flag("--window", view.window, "in a window: its keys and mouse wheel")->excludes(headless);
    viewCommand->add_option("--scale", view.scale, "the window's first size: times the screen's")
        ->type_name("N")
        ->check(NumberIn(1, 8))
        ->needs(inWindow);
    viewCommand->add_option("--keys", view.keys, "the keys, in the show's key notation")
        ->type_name("KEYS")
        ->needs(headless);
    viewCommand
        ->add_option_function<std::string>(
            "--size",
            [&view](const std::string& text) {
                std::tie(view.columns, view.rows) = ScreenSize(text).value();
            },
            "the screen's columns and rows, 80x25 unless given")
        ->type_name("COLUMNSxROWS")
        ->check(Rule([](const std::string& text) -> std::string {
            if (ScreenSize(text)) return {};
            return "\"" + text + "\": it takes COLUMNSxROWS, 1 to " + std::to_string(kMostViewColumns) +
                   " columns and 2 to " + std::to_string(kMostViewRows) + " rows";
        }))
        ->needs(headless);
    viewCommand->add_flag("--wide", view.wide, "headless, the window's screen: up to 160 columns")->needs(headless);
    viewCommand->add_option("--report", view.report, "at the end, what is shown, as JSON")->type_name("FILE");
    viewCommand->add_option("--screenshot", view.screenshot, "at the end, the screen as a PNG image")
        ->type_name("FILE");
    viewCommand->add_option("--wav", view.wav, "at the end, the music's sound as a WAV file")
        ->type_name("FILE")
        ->needs(headless);
    viewCommand->add_option("--baud", view.baud, "pieces arrive at N bits a second (0: at once)")
        ->type_name("N")
        ->check(NumberIn(0, kMostBaud));

    const auto isCommand = [&app](const std::string& name) {
        return !app.get_subcommands([&name](CLI::App* command) { return command->get_name() == name; }).empty();
    };
    if (argc > 1 && argv[1][0] != '-' && !isCommand(argv[1])) {
        std::cerr << session::MessageLine(kProgram, std::string(argv[1]) +
                                                        ": no such command; the commands are make, render, export, "
                                                        "import, info, thumbs and view");
        return kRefused;
    }
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForVersion& e) {
        return app.exit(e);
    } catch (const CLI::ValidationError& e) {
        // The check's message says what is allowed.
        std::cerr << session::MessageLine(kProgram, e.what());
        return kRefused;
    } catch (const CLI::ParseError& e) {
        std::cerr << session::MessageLine(kProgram,
                                          std::string(e.what()) + "; --help tells the commands and their options");
        return kRefused;
    }

    StopOnSignals();
    try {
        PictureDrive drive;
        if (makeCommand->parsed()) {
            const platform::TextMode mode = *platform::TextModeOf(static_cast<uint8_t>(makeMode.value_or(3)));
            return Batch(make.inputs, make.output)
                .Run(".pic", [&](const auto& input, const auto& output, const OutputFiles& files, Messages& messages) {
                    MakePicture(drive, mode, input, output, files, messages);
                });
        }
        if (renderCommand->parsed() || exportCommand->parsed()) {
            const bool rendering = renderCommand->parsed();
            const Common& files = rendering ? render : exported;
            const bool ice = rendering ? renderIce : exportIce;
            const ShowingOptions showing{rendering ? renderMode : exportMode,
                                         FontOf(rendering ? renderFont : exportFont), ice,
                                         rendering ? renderScreen : exportScreen, rendering ? renderBaud : exportBaud};
            const Batch batch(files.inputs, files.output);
            const ExportFormat format = rendering ? (renderAnimated ? ExportFormat::Animated : ExportFormat::Png)
                                                  : ExportFormatOf(exportFormat, batch);
            if (showing.baud > 0) {
                if (format != ExportFormat::Animated) {
                    throw UsageError(rendering ? "--baud makes an animated PNG: it needs --apng"
                                               : "--baud makes an animated PNG: it needs --format apng or OUT.apng");
                }
                if (showing.screenOnly || showing.videoMode) {
                    throw UsageError("--baud shows the whole piece arriving: it takes no --screen or --video-mode");
                }
            }
            return batch.Run(ExtensionOf(format), [&](const auto& input, const auto& output, const OutputFiles& outputs,
                                                      Messages& messages) {
                ExportFile(drive, showing, format, input, output, outputs, messages);
            });
        }
        if (importCommand->parsed()) {
            if (pages && firstRow) throw UsageError("--pages makes every screenful: it takes no --rows");
            const Batch batch(imported.inputs, imported.output);
            if (pages && batch.ToStandardOutput()) throw UsageError("--pages makes a file a screenful: it takes no -o -");
            const ImportOptions options{*platform::TextModeOf(static_cast<uint8_t>(importMode.value_or(3))),
                                        firstRow.value_or(1) - 1, pages, width};
            return batch.Run(".pic", [&](const auto& input, const auto& output, const OutputFiles& files,
                                         Messages& messages) {
                    ImportArt(drive, options, input, output, files, messages);
                });
        }
        if (thumbsCommand->parsed()) {
            if (thumbs.output.empty()) throw UsageError("-o names no output");
            return MakeContactSheet(drive, thumbs.inputs, thumbs.output);
        }
        if (viewCommand->parsed()) return View(view);
        int status = 0;
        Messages messages(false);
        for (const std::filesystem::path& file : described) {
            StopIfSignalled();
            try {
                std::cout << DescribeFile(drive, file) << std::flush;
            } catch (const RefusedInput& e) {
                messages.Say(file, e.what());
                status = kRefused;
            }
        }
        StopIfSignalled();  // standard output's reader may have gone at the last write
        if (!std::cout) {
            std::cerr << session::MessageLine(kProgram, "standard output cannot be written");
            return kOutputFailed;
        }
        return status;
    } catch (const Stopped& stop) {
        if (stop.ToBeTold()) std::cerr << session::MessageLine(kProgram, stop.Text());
        return stop.ExitStatus();
    } catch (const UsageError& e) {
        std::cerr << session::MessageLine(kProgram, e.what());
        return kRefused;
    } catch (const OutputError& e) {
        std::cerr << session::MessageLine(kProgram, e.Path().string() + ": " + e.what());
        return kOutputFailed;
    } catch (const std::exception& e) {
        // A fault of the program itself, told rather than left to end it.
        std::cerr << session::MessageLine(kProgram, std::string("internal error: ") + e.what());
        return kInternalError;
    }
}

}  // namespace picture_tool
