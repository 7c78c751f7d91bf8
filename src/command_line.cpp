#include "command_line.h"

#include <iostream>

#include <CLI/CLI.hpp>

#include "host/picture_directory.h"
#include "script/script.h"

namespace slideshow {
namespace {

// The --help footer's note on which directory is drive C: without --dir.
std::string DefaultDriveNote(const host::DefaultDrive& drive, const std::optional<std::filesystem::path>& installed) {
    if (drive.source == host::DefaultDrive::Source::Installed) {
        return "Without --dir, drive C: is " + drive.directory.string() +
               ", the pictures installed with\nthe program, as the current directory holds neither " +
               script::kFirstPicture + " nor " + script::kSecondPicture + ".";
    }
    std::string note = "Without --dir, drive C: is the current directory";
    if (installed) {
        note += ", which holds the show's pictures;\nthe pictures installed with the program are in " +
                installed->string();
    }
    return note + ".";
}

}  // namespace

std::optional<std::pair<std::size_t, std::filesystem::path>> DriveOption(const std::string& text) {
    const char letter = static_cast<char>(text.empty() ? 0 : text[0] & ~0x20);
    if (text.size() < 3 || letter < 'A' || letter > 'Z' || text[1] != '=') return std::nullopt;
    return std::pair{static_cast<std::size_t>(letter - 'A'), std::filesystem::path(text.substr(2))};
}

CommandLine ParseCommandLine(int argc, char** argv, const std::optional<std::filesystem::path>& installed) {
    Options parsed;
    CLI::App app{"The two-picture slide show, on a small PC of its own.\n\n"
                 "It loads demo1.pic from the default drive, asks \"press any key? \" on row 24,\n"
                 "loads demo2.pic, asks again and ends. Answer each prompt with a line and Enter.",
                 "slideshow"};
    app.set_version_flag("--version", SLIDESHOW_VERSION);
    app.add_flag("--headless", parsed.headless,
                 "no terminal: scripted keys, virtual clock; implied when standard input or standard "
                 "output is not a terminal, and by --keys");
    app.add_option("--dir", parsed.dir,
                   "host directory of the default drive (default: the current directory, or the "
                   "pictures installed with the program when it holds none)")
        ->check(CLI::Validator(CLI::ExistingDirectory).description(""))
        ->type_name("DIR");
    app.add_option("--drive", parsed.drives,
                   "LETTER=DIR: drive LETTER: is the host directory DIR (repeatable; C:, the default "
                   "drive, is --dir unless named here); a directory that is missing when the program "
                   "reads it is a drive that is not ready")
        ->check(CLI::Validator(
            [](std::string& text) { return DriveOption(text) ? std::string{} : "expected LETTER=DIR, such as D=pictures"; },
            ""))
        ->type_name("LETTER=DIR");
    app.add_option("--keys", parsed.keys,
                   "keys typed at the prompts: each is pressed when the program waits for a key and "
                   "the BIOS key buffer is empty; {Enter}, {Esc}, {F1}, {Ctrl-Break}... name keys, {{ is {")
        ->type_name("TEXT");
    app.add_option("--typeahead", parsed.typeahead,
                   "keys pressed during the program's first DOS call (while the first picture loads)")
        ->type_name("TEXT");
    app.add_option("--video-mode", parsed.videoMode, "the BIOS video mode found at start, 0-7 (default 3)")
        ->check(CLI::Range(0, 7).description(""))
        ->type_name("N");
    app.add_option("--memory", parsed.memoryKb, "conventional memory in KB, 64 to 640 (default 640)")
        ->check(CLI::Range(64, 640).description(""))
        ->type_name("KB");
    app.add_option("--printers", parsed.printers,
                   "printer ports listed in the BIOS data area, 0-3 (default 0)")
        ->check(CLI::Range(0, 3).description(""))
        ->type_name("N");
    app.add_option("--report", parsed.report,
                   "at the end, write a JSON report of the machine to FILE (\"-\": standard output)")
        ->type_name("FILE");
    app.add_flag("--mute", parsed.mute, "in a terminal, no bell when a tone starts");
    app.add_option("--wav", parsed.wav,
                   "at the end, write the speaker's sound to FILE as a mono 16-bit PCM WAV file (44100 Hz)")
        ->type_name("FILE");
    app.add_option("--screenshot", parsed.screenshot,
                   "at the end, write the shown screen to FILE as a 720x400 PNG image, as the display "
                   "adapter draws it")
        ->type_name("FILE");
    // The current directory is looked at only when help is asked for.
    app.footer([&installed] {
        return DefaultDriveNote(host::ChooseDefaultDrive(".", installed), installed) + "\n";
    });
    app.footer(
        "Exit status: the program's end status (0 normal end, 3 after an error report or a break,\n"
        "4 after an internal error); 70 after a platform fault; 2 for a usage error or an output\n"
        "file that cannot be opened; 74 when the report, the sound or the screenshot could not be\n"
        "written.\n"
        "Headless without --keys, standard input supplies the keys, a byte a key (CR and LF are\n"
        "Enter, 03h is Ctrl-C); Ctrl-Break is pressed once the keys are used up, so every run ends.\n"
        "In a terminal a tone rings the bell. A terminal has no Ctrl-Break key: SIGINT sent from\n"
        "outside (kill -INT PID) is Ctrl-Break. Ctrl-C typed in the terminal is the program's own\n"
        "Ctrl-C key (03h), which stops the show at a prompt too. SIGTERM, SIGHUP and SIGQUIT end the\n"
        "run with the terminal restored and exit status 128 + the signal's number (143 for SIGTERM);\n"
        "SIGTSTP sent from outside gives the terminal back until SIGCONT.");

    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return {std::nullopt, app.exit(e)};
    } catch (const CLI::CallForVersion& e) {
        return {std::nullopt, app.exit(e)};
    } catch (const CLI::ParseError& e) {
        std::cerr << "slideshow: " << e.what() << " (see --help)\n";
        return {std::nullopt, kUsageError};
    }
    return {parsed, 0};
}

}  // namespace slideshow
