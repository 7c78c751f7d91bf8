// slideshow: the two-picture slide show on a small PC of its own.

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>

#include <CLI/CLI.hpp>

#include "host/headless.h"
#include "host/key_notation.h"
#include "host/picture_directory.h"
#include "host/pixel_renderer.h"
#include "host/png_writer.h"
#include "host/report.h"
#include "host/show.h"
#include "host/terminal_host.h"
#include "host/wav_writer.h"
#include "platform/clock.h"
#include "platform/fault.h"
#include "runtime/low_memory.h"
#include "script/script.h"

namespace {

constexpr int kUsageError = 2;
constexpr int kPlatformFault = 70;
// The report or the sound could not be written at the end.
constexpr int kOutputError = 74;
// A run ended by a signal exits as a shell reports a process killed by it.
constexpr int kSignalExitBase = 128;

struct Options {
    bool headless = false;
    std::optional<std::string> dir;
    std::vector<std::string> drives;
    std::optional<std::string> keys;
    std::string typeahead;
    int videoMode = 3;
    int memoryKb = 640;
    int printers = 0;
    std::optional<std::string> report;
    bool mute = false;
    std::optional<std::string> wav;
    std::optional<std::string> screenshot;
};

// "LETTER=DIR" of --drive: the drive, 0 = A:, and its host directory.
std::optional<std::pair<std::size_t, std::filesystem::path>> DriveOption(const std::string& text) {
    const char letter = static_cast<char>(text.empty() ? 0 : text[0] & ~0x20);
    if (text.size() < 3 || letter < 'A' || letter > 'Z' || text[1] != '=') return std::nullopt;
    return std::pair{static_cast<std::size_t>(letter - 'A'), std::filesystem::path(text.substr(2))};
}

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

// Keys for a headless run without --keys: standard input, a byte a key, read as the
// program asks for them.
std::optional<platform::KeyStroke> NextInputKey() {
    const int byte = std::getchar();
    if (byte == EOF) return std::nullopt;
    return host::KeyForInputByte(static_cast<uint8_t>(byte));
}

void PrintScreen(const platform::Machine& machine, const host::GlyphSet& glyphs) {
    for (std::string row : host::ScreenText(host::ReadShownScreen(machine.memory), glyphs)) {
        row.erase(row.find_last_not_of(' ') + 1);
        std::cout << row << '\n';
    }
}

// Opens an output file named on the command line before the show runs, so that a
// path that cannot be written is a usage error rather than a lost result.
std::optional<std::ofstream> OpenOutput(const std::string& path, std::ios::openmode mode) {
    std::ofstream file(path, mode);
    if (!file) {
        std::cerr << "slideshow: cannot write " << path << '\n';
        return std::nullopt;
    }
    return file;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    CLI::App app{"The two-picture slide show, on a small PC of its own.\n\n"
                 "It loads demo1.pic from the default drive, asks \"press any key? \" on row 24,\n"
                 "loads demo2.pic, asks again and ends. Answer each prompt with a line and Enter.",
                 "slideshow"};
    app.set_version_flag("--version", SLIDESHOW_VERSION);
    app.add_flag("--headless", options.headless,
                 "no terminal: scripted keys, virtual clock; implied when standard input or standard "
                 "output is not a terminal, and by --keys");
    app.add_option("--dir", options.dir,
                   "host directory of the default drive (default: the current directory, or the "
                   "pictures installed with the program when it holds none)")
        ->check(CLI::Validator(CLI::ExistingDirectory).description(""))
        ->type_name("DIR");
    app.add_option("--drive", options.drives,
                   "LETTER=DIR: drive LETTER: is the host directory DIR (repeatable; C:, the default "
                   "drive, is --dir unless named here); a directory that is missing when the program "
                   "reads it is a drive that is not ready")
        ->check(CLI::Validator(
            [](std::string& text) { return DriveOption(text) ? std::string{} : "expected LETTER=DIR, such as D=pictures"; },
            ""))
        ->type_name("LETTER=DIR");
    app.add_option("--keys", options.keys,
                   "keys typed at the prompts: each is pressed when the program waits for a key and "
                   "the BIOS key buffer is empty; {Enter}, {Esc}, {F1}, {Ctrl-Break}... name keys, {{ is {")
        ->type_name("TEXT");
    app.add_option("--typeahead", options.typeahead,
                   "keys pressed during the program's first DOS call (while the first picture loads)")
        ->type_name("TEXT");
    app.add_option("--video-mode", options.videoMode, "the BIOS video mode found at start, 0-7 (default 3)")
        ->check(CLI::Range(0, 7).description(""))
        ->type_name("N");
    app.add_option("--memory", options.memoryKb, "conventional memory in KB, 64 to 640 (default 640)")
        ->check(CLI::Range(64, 640).description(""))
        ->type_name("KB");
    app.add_option("--printers", options.printers,
                   "printer ports listed in the BIOS data area, 0-3 (default 0)")
        ->check(CLI::Range(0, 3).description(""))
        ->type_name("N");
    app.add_option("--report", options.report,
                   "at the end, write a JSON report of the machine to FILE (\"-\": standard output)")
        ->type_name("FILE");
    app.add_flag("--mute", options.mute, "in a terminal, no bell when a tone starts");
    app.add_option("--wav", options.wav,
                   "at the end, write the speaker's sound to FILE as a mono 16-bit PCM WAV file (44100 Hz)")
        ->type_name("FILE");
    app.add_option("--screenshot", options.screenshot,
                   "at the end, write the shown screen to FILE as a 720x400 PNG image, as the display "
                   "adapter draws it")
        ->type_name("FILE");
    // The current directory is looked at only when help is asked for, or when a run
    // names no --dir.
    const std::optional<std::filesystem::path> installed = host::InstalledPictures(SLIDESHOW_PICTURES_FROM_PROGRAM);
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
        return app.exit(e);
    } catch (const CLI::CallForVersion& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        std::cerr << "slideshow: " << e.what() << " (see --help)\n";
        return kUsageError;
    }

    host::ShowOptions show;
    show.machine.videoMode = static_cast<uint8_t>(options.videoMode);
    show.machine.memoryKb = static_cast<uint16_t>(options.memoryKb);
    show.machine.printerPorts = static_cast<uint8_t>(options.printers);
    show.machine.drives[show.machine.defaultDrive] =
        options.dir ? std::filesystem::path(*options.dir) : host::ChooseDefaultDrive(".", installed).directory;
    for (const std::string& drive : options.drives) {
        const auto [index, directory] = *DriveOption(drive);
        show.machine.drives[index] = directory;
    }
    std::vector<platform::KeyStroke> keys;
    try {
        show.typeahead = host::ParseKeyNotation(options.typeahead);
        if (options.keys) keys = host::ParseKeyNotation(*options.keys);
    } catch (const host::KeyNotationError& e) {
        std::cerr << "slideshow: " << e.what() << '\n';
        return kUsageError;
    }

    std::optional<std::ofstream> reportFile;
    std::optional<std::ofstream> wavFile;
    if (options.report && *options.report != "-") {
        reportFile = OpenOutput(*options.report, std::ios::out | std::ios::trunc);
        if (!reportFile) return kUsageError;
    }
    if (options.wav) {
        wavFile = OpenOutput(*options.wav, std::ios::out | std::ios::binary | std::ios::trunc);
        if (!wavFile) return kUsageError;
    }
    std::optional<std::ofstream> screenshotFile;
    if (options.screenshot) {
        screenshotFile = OpenOutput(*options.screenshot, std::ios::out | std::ios::binary | std::ios::trunc);
        if (!screenshotFile) return kUsageError;
    }

    std::size_t nextKey = 0;
    host::HeadlessHost::KeySource source = NextInputKey;
    if (options.keys) {
        source = [&]() -> std::optional<platform::KeyStroke> {
            if (nextKey == keys.size()) return std::nullopt;
            return keys[nextKey++];
        };
    }
    // A person at a terminal gets the terminal; scripts and pipes the headless front end,
    // and so does a person at a terminal that cannot be drawn on.
    bool onTerminal = !options.headless && !options.keys && isatty(STDIN_FILENO) && isatty(STDOUT_FILENO);
    const host::TerminalChoice terminal = onTerminal ? host::ChooseCapabilitiesOfProcess() : host::TerminalChoice{};
    const bool notDrawnOn = onTerminal && !terminal.capabilities;
    if (notDrawnOn) {
        std::cerr << "slideshow: " << terminal.notDrawn << "; the screen is shown at the end\n";
        onTerminal = false;
    }
    platform::VirtualClock virtualClock;
    platform::RealClock realClock;
    std::optional<host::HeadlessHost> headlessHost;
    std::optional<host::TerminalHost> terminalHost;
    platform::Clock* clock = &virtualClock;
    platform::Host* frontEnd = nullptr;
    if (onTerminal) {
        clock = &realClock;
        frontEnd = &terminalHost.emplace(
            realClock, host::TerminalOptions{*terminal.capabilities, host::GlyphSet::ForLocale(), options.mute});
    } else {
        frontEnd = &headlessHost.emplace(virtualClock, source);
    }
    host::Show run(show, *clock, *frontEnd);
    platform::Machine& machine = run.Machine();
    const host::Outcome outcome = run.Run();
    if (terminalHost) terminalHost->Close(machine);

    int status = machine.memory.Read8(0, runtime::low_memory::kEndStatus);
    if (outcome.stop == host::Outcome::Stop::Fault) status = kPlatformFault;
    if (outcome.stop == host::Outcome::Stop::Signal) status = kSignalExitBase + outcome.signal;
    if (options.report) {
        std::ostream& out = reportFile ? *reportFile : std::cout;
        out << host::BuildReport(machine, outcome).dump(2) << '\n';
        if (!out.flush()) {
            std::cerr << "slideshow: cannot write the report to " << *options.report << '\n';
            status = kOutputError;
        }
    }
    if (wavFile && !host::WriteSpeakerWav(*wavFile, machine.speaker.Sounds())) {
        std::cerr << "slideshow: cannot write the sound to " << *options.wav << '\n';
        status = kOutputError;
    }
    if (screenshotFile) {
        host::Framebuffer frame;
        host::RenderPixels(host::ReadShownScreen(machine.memory), host::kBlinkShown, frame);
        if (!host::WritePng(*screenshotFile, frame)) {
            std::cerr << "slideshow: cannot write the screenshot to " << *options.screenshot << '\n';
            status = kOutputError;
        }
    }
    const bool reportOnStdout = options.report && *options.report == "-";
    // A terminal not drawn on gets the last screen in its own charset, a pipe in UTF-8.
    if (notDrawnOn && !reportOnStdout) PrintScreen(machine, host::GlyphSet::ForLocale());
    else if (!isatty(STDOUT_FILENO) && !reportOnStdout) PrintScreen(machine, host::GlyphSet());
    if (outcome.stop == host::Outcome::Stop::Fault) std::cerr << "slideshow: platform fault: " << outcome.fault << '\n';
    return status;
}
