// The command line as a person meets it: the help, the version, and what each
// mistake is told.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "end_to_end/run_program.h"

namespace end_to_end {
namespace {

// The options in one screen of 80 columns, with the usage first; the rest is the
// manual's, which the help names.
TEST(CommandLineEndToEnd, HelpIsTheOptionsInOneScreenWithTheUsageFirst) {
    const Finished finished = RunProgram(SLIDESHOW_BINARY, {"--help"});
    EXPECT_EQ(finished.exitStatus, 0);
    EXPECT_TRUE(finished.output.starts_with("Usage: slideshow [OPTION]... [ART1 ART2]\n")) << finished.output;
    std::istringstream lines(finished.output);
    int number = 0;
    for (std::string line; std::getline(lines, line);) {
        ++number;
        EXPECT_LE(line.size(), 80u) << "line " << number << ": " << line;
    }
    EXPECT_LE(number, 28) << finished.output;
    for (const char* option : {"--dir", "--drive", "--window", "--square-pixels", "--scale", "--font", "--sound",
                               "--mute", "--headless", "--keys", "--typeahead", "--report", "--wav", "--screenshot",
                               "--video-mode", "--ice", "--memory", "--printers", "--help", "--version"}) {
        EXPECT_NE(finished.output.find(option), std::string::npos) << option;
    }
    EXPECT_NE(finished.output.find("man slideshow"), std::string::npos) << "the help names the manual";
    EXPECT_EQ(finished.output.find("%DEFAULT_DRIVE%"), std::string::npos) << "the note on drive C: is filled in";
    EXPECT_EQ(RunProgram(SLIDESHOW_BINARY, {"-h"}).output, finished.output);
}

TEST(CommandLineEndToEnd, VersionIsTheProgramsNameAndVersion) {
    const Finished finished = RunProgram(SLIDESHOW_BINARY, {"--version"});
    EXPECT_EQ(finished.exitStatus, 0);
    EXPECT_EQ(finished.output, "slideshow " SLIDESHOW_VERSION "\n");
}

struct BadArguments {
    std::vector<std::string> arguments;
    std::string message;
};

// Each says which option, what was wrong and what is allowed, and the run ends at once.
const BadArguments kBadArguments[] = {
    {{"--video-mode", "x"}, "--video-mode: \"x\" is not a number; it takes a number from 0 to 7"},
    {{"--video-mode", "8"}, "--video-mode: 8 is out of range; it takes a number from 0 to 7"},
    {{"--video-mode", "3.5"}, "--video-mode: \"3.5\" is not a number; it takes a number from 0 to 7"},
    {{"--video-mode"}, "--video-mode needs N: a number from 0 to 7"},
    {{"--memory", "63"}, "--memory: 63 is out of range; it takes a number from 64 to 640"},
    {{"--memory", "99999999999"}, "--memory: 99999999999 is out of range; it takes a number from 64 to 640"},
    {{"--printers", "-1"}, "--printers: -1 is out of range; it takes a number from 0 to 3"},
    {{"--dir", "/nonexistent"}, "--dir: /nonexistent: no such directory"},
    {{"--dir", "/dev/null"}, "--dir: /dev/null is not a directory; it takes a directory"},
    {{"--dir"}, "--dir needs DIR: a directory"},
    {{"--dir", ".", "--dir", "."}, "--dir is given 2 times; it takes one DIR"},
    {{"--drive", "pictures"},
     "--drive: \"pictures\" is no LETTER=DIR: a drive letter and a directory, such as D=pictures"},
    {{"--keys", "{Foo}"}, "--keys: unknown key name \"{Foo}\" at position 1; man slideshow lists the key names"},
    {{"--typeahead", "a{"},
     "--typeahead: \"{\" at position 2 has no closing \"}\" (write \"{{\" for a \"{\"); man slideshow "
     "lists the key names"},
    {{"--report"}, "--report needs FILE: a file to write, or - for standard output"},
    {{"--report", "/"}, "--report: cannot write /: it is a directory"},
    {{"--wav", "/nonexistent/sound.wav"}, "--wav: cannot write /nonexistent/sound.wav: its directory does not exist"},
    {{"--font"}, "--font needs FILE: a PSF font file"},
    {{"--font", "/nonexistent.psf"}, "--font is for the window and the screenshot: add --window or --screenshot"},
    {{"--font", "/nonexistent.psf", "--screenshot", "-"}, "--font: /nonexistent.psf: no such file"},
    {{"--font", "/", "--screenshot", "-"}, "--font: /: it is a directory"},
    {{"--font", "/dev/null", "--screenshot", "-"}, "--font: /dev/null: it is a device, not a file"},
    {{"--font", PICTURES_DIR "/demo1.txt", "--screenshot", "-"},
     "--font: " PICTURES_DIR "/demo1.txt: it is no PSF font: it starts with neither 36 04, the mark of PSF1, nor 72 "
     "B5 4A 86, the mark of PSF2"},
    {{"--colour"}, "--colour: no such option; --help lists the options"},
    {{"--window", "--headless"}, "--window shows the show to a person: it takes no --headless"},
    {{"a.ans"},
     "a.ans: the show is two pictures, ART1 and ART2, or none; to look at one piece, use the viewer (in the "
     "terminal, or --window): slideshow-picture view a.ans"},
    {{"a.ans", "b.xb", "c.bin"},
     "c.bin: the show is two pictures, ART1 and ART2, and 3 files are given; to look at them all, use the viewer "
     "(in the terminal, or --window): slideshow-picture view FILE..."},
    {{"/nonexistent/a.ans", PICTURES_DIR "/demo2.pic"}, "/nonexistent/a.ans: no such file"},
    {{PICTURES_DIR "/demo1.pic", PICTURES_DIR}, PICTURES_DIR ": it is a directory"},
    {{PICTURES_DIR "/demo1.txt", "/dev/null"}, "/dev/null: it is a device, not a file"},
    {{"--video-mode", "9", "a.ans", "b.ans"}, "--video-mode: 9 is out of range; it takes a number from 0 to 7"},
};

TEST(CommandLineEndToEnd, EachMistakeIsToldInTheProgramsWords) {
    for (const BadArguments& c : kBadArguments) {
        std::vector<std::string> arguments = c.arguments;
        arguments.insert(arguments.begin(), {"--keys", "{Enter}{Enter}"});
        SCOPED_TRACE(testing::PrintToString(c.arguments));
        const Finished finished = RunProgram(SLIDESHOW_BINARY, arguments);
        EXPECT_EQ(finished.exitStatus, 2);
        EXPECT_EQ(finished.errors, "slideshow: " + c.message + "\n");
        EXPECT_EQ(finished.output, "") << "the show did not run";
    }
}

}  // namespace
}  // namespace end_to_end
