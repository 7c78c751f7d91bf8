#include "app/private/command_line.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

#include <CLI/CLI.hpp>

#include "app/private/help_text.h"
#include "display/font_file.h"
#include "display/psf_font.h"
#include "keys/key_notation.h"
#include "pictures/given_pictures.h"
#include "pictures/picture_directory.h"
#include "script/script.h"
#include "session/ending.h"
#include "session/host_text.h"

namespace app {
namespace {

constexpr std::size_t kHelpWidth = 80;

// An option that takes a value: its name, the value's name in the help, and what the
// value may be, in the words of the error that a wrong or missing value gets.
struct ValueOption {
    std::string_view name;
    const char* value;
    const char* allowed;
};

constexpr ValueOption kValueOptions[] = {
    {"--dir", "DIR", "a directory"},
    {"--drive", "LETTER=DIR", "a drive letter and a directory, such as D=pictures"},
    {"--keys", "TEXT", "keys in the notation that man slideshow lists"},
    {"--typeahead", "TEXT", "keys in the notation that man slideshow lists"},
    {"--video-mode", "N", "a number from 0 to 7"},
    {"--memory", "KB", "a number from 64 to 640"},
    {"--printers", "N", "a number from 0 to 3"},
    {"--report", "FILE", "a file to write, or - for standard output"},
    {"--wav", "FILE", "a file to write"},
    {"--screenshot", "FILE", "a file to write"},
    {"--scale", "N", "a number from 1 to 8"},
    {"--sound", "MODE", "speaker, bell or off"},
    {"--font", "FILE", "a PSF font file"},
};

const ValueOption& ValueOptionNamed(std::string_view name) {
    return *std::find_if(std::begin(kValueOptions), std::end(kValueOptions),
                         [name](const ValueOption& option) { return option.name == name; });
}

// A check of an option's value whose message, empty when the value is right, says
// what was wrong and what is allowed; CLI11 puts the option's name before it.
CLI::Validator Rule(std::function<std::string(const std::string&)> check) {
    return CLI::Validator([check = std::move(check)](std::string& value) { return check(value); }, "");
}

CLI::Validator NumberIn(int least, int most) {
    return Rule([least, most](const std::string& text) -> std::string {
        int number = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
        const std::string allowed = "; it takes a number from " + std::to_string(least) + " to " + std::to_string(most);
        if (text.empty() || error == std::errc::invalid_argument || end != text.data() + text.size()) {
            return "\"" + text + "\" is not a number" + allowed;
        }
        if (error == std::errc::result_out_of_range || number < least || number > most) {
            return text + " is out of range" + allowed;
        }
        return {};
    });
}

CLI::Validator ExistingDirectory() {
    return Rule([](const std::string& path) -> std::string {
        std::error_code error;
        const auto status = std::filesystem::status(path, error);
        if (!std::filesystem::exists(status)) return path + ": no such directory";
        if (!std::filesystem::is_directory(status)) return path + " is not a directory; it takes a directory";
        return {};
    });
}

// An option whose value `take` parses into its type as CLI11 checks it, once: its
// message, empty when the value was right and is taken, says what was wrong and what
// is allowed.
CLI::Option* ParsedOption(CLI::App& app, std::string_view name, std::function<std::string(const std::string&)> take) {
    return app.add_option(std::string(name))->type_name(ValueOptionNamed(name).value)->check(Rule(std::move(take)));
}

// Takes the keys of --keys or --typeahead into `keys`, or says what is wrong with them.
template <typename Keys>
std::string TakeKeys(const std::string& text, Keys& keys) {
    try {
        keys = keys::ParseKeyNotation(text);
    } catch (const keys::KeyNotationError& e) {
        return std::string(e.what()) + "; man slideshow lists the key names";
    }
    return {};
}

// "LETTER=DIR" of --drive: the drive, 0 = A:, and its host directory.
std::optional<std::pair<std::size_t, std::filesystem::path>> DriveOption(const std::string& text) {
    const char letter = static_cast<char>(text.empty() ? 0 : text[0] & ~0x20);
    if (text.size() < 3 || letter < 'A' || letter > 'Z' || text[1] != '=') return std::nullopt;
    return std::pair{static_cast<std::size_t>(letter - 'A'), std::filesystem::path(text.substr(2))};
}

// Takes a drive of --drive into `machine`, or says what is wrong with it; `named`
// holds the letters taken before, as the last of two directories for one letter
// would silently win.
std::string TakeDrive(const std::string& text, std::array<bool, 26>& named, platform::MachineConfig& machine) {
    const auto drive = DriveOption(text);
    if (!drive) return "\"" + text + "\" is no LETTER=DIR: " + ValueOptionNamed("--drive").allowed;
    const auto [index, directory] = *drive;
    if (std::exchange(named[index], true)) {
        return std::string("drive ") + static_cast<char>('A' + index) + ": is given twice";
    }
    machine.drives[index] = directory;
    return {};
}

// `text` broken into lines of at most `width` columns at its spaces; a word longer
// than that stands on a line of its own.
std::string Wrap(std::string_view text, std::size_t width) {
    std::string wrapped;
    std::size_t lineLength = 0;
    std::istringstream words{std::string(text)};
    for (std::string word; words >> word;) {
        if (lineLength > 0 && lineLength + 1 + word.size() > width) {
            wrapped += '\n';
            lineLength = 0;
        } else if (lineLength > 0) {
            wrapped += ' ';
            ++lineLength;
        }
        wrapped += word;
        lineLength += word.size();
    }
    return wrapped;
}

// The help's note on which directory is drive C: without --dir.
std::string DefaultDriveNote(const pictures::DefaultDrive& drive,
                             const std::optional<std::filesystem::path>& installed) {
    if (drive.source == pictures::DefaultDrive::Source::Installed) {
        return "Without --dir, drive C: is " + drive.directory.string() +
               ", the pictures installed with the program, as the current directory holds neither " +
               script::kFirstPicture + " nor " + script::kSecondPicture + ".";
    }
    std::string note = "Without --dir, drive C: is the current directory";
    if (installed) {
        note += ", which holds the show's pictures; the pictures installed with the program are in " +
                installed->string();
    }
    return note + ".";
}

// The help, with the note on drive C: for the current directory.
std::string HelpText(const std::optional<std::filesystem::path>& installed) {
    std::string help(kHelpText);
    const std::size_t mark = help.find(kDefaultDriveMark);
    const std::string note = DefaultDriveNote(pictures::ChooseDefaultDrive(".", installed), installed);
    return help.replace(mark, kDefaultDriveMark.size(), Wrap(note, kHelpWidth));
}

// A parse error in the program's own words: which option, what was wrong, what is
// allowed.
std::string Explain(const CLI::ParseError& error, const CLI::App& app, int argc, char** argv) {
    if (dynamic_cast<const CLI::ArgumentMismatch*>(&error) == nullptr) {
        // A check's message already names the option and says what is allowed.
        return error.what();
    }
    // A value option given more than once holds every value given.
    for (const ValueOption& option : kValueOptions) {
        const CLI::Option* given = app.get_option_no_throw(std::string(option.name));
        if (given != nullptr && given->count() > 1) {
            return std::string(option.name) + " is given " + std::to_string(given->count()) + " times; it takes one " +
                   option.value;
        }
    }
    // Otherwise the value is missing, which only the last argument can lack.
    const std::string last = argc > 1 ? std::string(argv[argc - 1]).substr(0, std::string(argv[argc - 1]).find('='))
                                      : std::string();
    const CLI::Option* missing = app.get_option_no_throw(last);
    const auto named = std::find_if(std::begin(kValueOptions), std::end(kValueOptions),
                                    [&](const ValueOption& option) { return option.name == last; });
    if (missing == nullptr || named == std::end(kValueOptions)) return error.what();
    return last + " needs " + named->value + ": " + named->allowed;
}

// The viewer, as a person runs it: in the terminal, or with --window in a window.
constexpr char kViewer[] = "the viewer (in the terminal, or --window): slideshow-picture view ";

// The files given as the show's pictures, ART1 and ART2, in the program's words
// when they are not two or none; "" when they are.
std::string ExplainPictureCount(const std::vector<std::string>& files) {
    if (files.size() == 1) {
        return files.front() + ": the show is two pictures, ART1 and ART2, or none; to look at one piece, use " +
               kViewer + files.front();
    }
    if (files.size() > pictures::kShowPictures) {
        return files[pictures::kShowPictures] + ": the show is two pictures, ART1 and ART2, and " +
               std::to_string(files.size()) + " files are given; to look at them all, use " + kViewer + "FILE...";
    }
    return {};
}

// Makes the files given the show's two pictures, DEMO1.PIC and DEMO2.PIC of the
// default drive, with what making them changed in `notes`; the first that cannot be
// one is told, and false returned. A piece whose bright backgrounds (iCE colours)
// would blink turns the machine's iCE colours on, as --ice does, for both.
bool TakePictures(const std::vector<std::string>& files, platform::MachineConfig& machine,
                  std::vector<std::string>& notes) {
    std::vector<pictures::GivenPicture> given;
    const auto make = [&]() {
        given.clear();
        for (const std::string& file : files) {
            try {
                given.push_back(pictures::ReadGivenPicture(file, machine));
            } catch (const pictures::GivenPictureError& e) {
                std::cerr << session::MessageLine("slideshow", file + ": " + e.what());
                return false;
            }
        }
        return true;
    };
    if (!make()) return false;
    std::vector<std::string> needIce;
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (given[i].needsIceColors) needIce.push_back(files[i]);
    }
    if (!needIce.empty()) {
        machine.attributeBit7 = platform::AttributeBit7::BackgroundIntensity;
        if (!make()) return false;
    }
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (!given[i].notes.empty()) {
            notes.push_back(pictures::PictureLine(given[i], files[i], pictures::ShowPicturePath(machine, i)));
        }
        if (std::find(needIce.begin(), needIce.end(), files[i]) != needIce.end()) {
            notes.push_back(pictures::IceColoursLine(files[i], "the show, as with --ice,"));
        }
        const std::string origin = std::filesystem::absolute(files[i]).lexically_normal().string();
        pictures::PutOnDefaultDrive(machine, i, std::move(given[i]), origin);
    }
    return true;
}

// Options given together that cannot be, in the program's words; "" when all go.
std::string_view OptionsThatDoNotGo(const CLI::App& app) {
    const bool window = app.count("--window") > 0;
    if (!window && app.count("--square-pixels") > 0) return "--square-pixels is for the window: add --window";
    if (!window && app.count("--scale") > 0) return "--scale is for the window: add --window";
    if (app.count("--mute") > 0 && app.count("--sound") > 0) return "--mute is --sound off: give one of them";
    if (app.count("--font") > 0 && !window && app.count("--screenshot") == 0) {
        return "--font is for the window and the screenshot: add --window or --screenshot";
    }
    if (window && app.count("--headless") > 0) return "--window shows the show to a person: it takes no --headless";
    return {};
}

}  // namespace

CommandLine ParseCommandLine(int argc, char** argv, const std::optional<std::filesystem::path>& installed) {
    Options parsed;
    platform::MachineConfig& machine = parsed.show.machine;
    bool help = false;
    bool version = false;
    bool headless = false;
    bool window = false;
    bool squarePixels = false;
    bool mute = false;
    bool ice = false;
    std::optional<std::string> dir;
    std::vector<std::string> pictureFiles;
    int videoMode = machine.videoMode;
    int memoryKb = machine.memoryKb;
    int printers = machine.printerPorts;
    CLI::App app{"", "slideshow"};
    // The help is the program's own text; unknown arguments are reported in its words.
    app.set_help_flag();
    app.allow_extras();
    app.add_flag("-h,--help", help);
    app.add_flag("--version", version);
    app.add_flag("--headless", headless);
    app.add_flag("--mute", mute);
    app.add_flag("--window", window);
    app.add_flag("--square-pixels", squarePixels);
    app.add_flag("--ice", ice);
    app.add_option("pictures", pictureFiles)->type_name("ART");
    const auto option = [&app](std::string_view name, auto& field) {
        return app.add_option(std::string(name), field)->type_name(ValueOptionNamed(name).value);
    };
    option("--dir", dir)->check(ExistingDirectory());
    std::array<bool, 26> drivesNamed{};
    ParsedOption(app, "--drive", [&](const std::string& text) {
        return TakeDrive(text, drivesNamed, machine);
    })->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    ParsedOption(app, "--keys", [&](const std::string& text) { return TakeKeys(text, parsed.keys); });
    ParsedOption(app, "--typeahead", [&](const std::string& text) { return TakeKeys(text, parsed.show.typeahead); });
    option("--video-mode", videoMode)->check(NumberIn(0, 7));
    option("--memory", memoryKb)->check(NumberIn(64, 640));
    option("--printers", printers)->check(NumberIn(0, 3));
    option("--report", parsed.results.report);
    option("--wav", parsed.results.sound);
    option("--screenshot", parsed.results.screenshot);
    option("--scale", parsed.scale)->check(NumberIn(1, 8));
    std::optional<std::string> font;
    option("--font", font);
    static const std::map<std::string, Sound> kSounds = {
        {"speaker", Sound::Speaker}, {"bell", Sound::Bell}, {"off", Sound::Off}};
    ParsedOption(app, "--sound", [&](const std::string& text) -> std::string {
        const auto sound = kSounds.find(text);
        if (sound == kSounds.end())
            return "\"" + text + "\" is no MODE: it takes " + ValueOptionNamed("--sound").allowed;
        parsed.sound = sound->second;
        return {};
    });

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        std::cerr << session::MessageLine("slideshow", Explain(e, app, argc, argv));
        return {std::nullopt, session::exit_status::kUsageError};
    }
    // Only options are left over: every other argument is a picture.
    if (!app.remaining().empty()) {
        std::cerr << session::MessageLine("slideshow",
                                          app.remaining().front() + ": no such option; --help lists the options");
        return {std::nullopt, session::exit_status::kUsageError};
    }
    if (const std::string problem = ExplainPictureCount(pictureFiles); !problem.empty()) {
        std::cerr << session::MessageLine("slideshow", problem);
        return {std::nullopt, session::exit_status::kUsageError};
    }
    if (const std::string_view problem = OptionsThatDoNotGo(app); !problem.empty()) {
        std::cerr << "slideshow: " << problem << '\n';
        return {std::nullopt, session::exit_status::kUsageError};
    }
    // Read once the options are known to go together, so that a font given where it
    // is no use is told as that.
    if (font) {
        try {
            const display::PsfFont read = display::ReadFontFile(*font);
            parsed.font = read.font;
            if (!read.lacking.empty()) {
                parsed.notes.push_back("--font: " + *font + ": " + display::LackingNote(read.lacking));
            }
        } catch (const display::FontError& e) {
            std::cerr << "slideshow: --font: " << *font << ": " << e.what() << '\n';
            return {std::nullopt, session::exit_status::kUsageError};
        }
    }
    if (help) {
        std::cout << HelpText(installed);
        return {std::nullopt, 0};
    }
    if (version) {
        std::cout << "slideshow " << SLIDESHOW_VERSION << '\n';
        return {std::nullopt, 0};
    }
    if (mute) parsed.sound = Sound::Off;
    if (headless || parsed.keys) parsed.frontEnd = FrontEndChoice::Headless;
    // A window's keys may come from a script as well as from the person at it.
    if (window) parsed.frontEnd = FrontEndChoice::Window;
    if (squarePixels) parsed.shape = display::FrameShape::SquarePixels;
    machine.videoMode = static_cast<uint8_t>(videoMode);
    machine.memoryKb = static_cast<uint16_t>(memoryKb);
    machine.printerPorts = static_cast<uint8_t>(printers);
    if (ice) machine.attributeBit7 = platform::AttributeBit7::BackgroundIntensity;
    // The current directory is looked at only when a run names no --dir, and not when
    // the pictures are given; a --drive for C: overrides either.
    if (!machine.drives[machine.defaultDrive]) {
        machine.drives[machine.defaultDrive] = dir ? std::filesystem::path(*dir)
                                               : pictureFiles.empty()
                                                   ? pictures::ChooseDefaultDrive(".", installed).directory
                                                   : std::filesystem::path(".");
    }
    if (!TakePictures(pictureFiles, machine, parsed.notes)) {
        return {std::nullopt, session::exit_status::kUsageError};
    }
    return {std::move(parsed), 0};
}

}  // namespace app
