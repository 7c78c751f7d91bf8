// Where a run's results go, how a run ends when they cannot go there, and the
// drives' files that it may read: the real program, headless, started by a shell
// that sets its descriptors and files up as each case needs.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "end_to_end/run_program.h"
#include "support/temp_directory.h"

namespace end_to_end {
namespace {

// A picture of one white-on-blue "A" at the top left.
const std::string kPicture = PictureFile(0xB800, 0, 2, "A\x1F");

TEST(OutputFilesEndToEnd, EachCommandLineEndsAsItShould) {
    struct Row {
        const char* name;
        std::string shell;  // run by sh -c with $0 the program, $D the drive, $W a scratch directory
        int exitStatus;
        std::string error;        // a line on standard error, when one is expected
        std::string outputStart;  // how standard output begins, when it matters
        std::string file;         // a file of $W afterwards, and how it begins
        std::string fileStart;
        std::string gone;  // a file of $W that is not there afterwards
    };
    const Row rows[] = {
        {"with standard output closed, the report to it does not land in the sound file",
         "exec 1>&-; \"$0\" --dir \"$D\" --keys '{Enter}{Enter}' --report - --wav \"$W/sound.wav\"", 0, "", "",
         "sound.wav", "RIFF", ""},
        {"--report and --wav name the same file", "\"$0\" --dir \"$D\" --report \"$W/out\" --wav \"$W/out\"", 2,
         "slideshow: --report and --wav name the same file", "", "", "", ""},
        {"--report and --wav both standard output", "\"$0\" --dir \"$D\" --report - --wav -", 2,
         "slideshow: --report and --wav name the same file", "", "", "", ""},
        {"--wav - is standard output", "\"$0\" --dir \"$D\" --keys '{Enter}{Enter}' --wav -", 0, "", "RIFF", "", "",
         ""},
        {"a report over the first picture leaves it whole for the load (an empty one fails it), then holds the report",
         "cp \"$D\"/*.pic \"$W\"; \"$0\" --dir \"$W\" --keys '{Enter}{Enter}' --report \"$W/demo1.pic\"", 0, "", "",
         "demo1.pic", "{", ""},
        {"a final screen that cannot be written", "\"$0\" --dir \"$D\" --keys '{Enter}{Enter}' > /dev/full", 74,
         "slideshow: cannot write the screen to standard output: No space left on device", "", "", "", ""},
        {"a final screen to a pipe whose reader went away",
         "{ sleep 0.3; \"$0\" --dir \"$D\" --keys '{Enter}{Enter}'; echo $? > \"$W/status\"; } | :; "
         "exit $(cat \"$W/status\")",
         74, "slideshow: cannot write the screen to standard output: Broken pipe", "", "", "", ""},
        {"a report past the size a file may grow to is a write that failed, not a death by SIGXFSZ, and leaves "
         "the earlier report as it was",
         "echo before > \"$W/report.json\"; ulimit -f 1; \"$0\" --dir \"$D\" --keys '{Enter}{Enter}' --report "
         "\"$W/report.json\"",
         74, "slideshow: cannot write the report to $W/report.json: File too large", "", "report.json", "before\n",
         ""},
        {"a screenshot past the size a file may grow to leaves no file where there was none",
         "ulimit -f 1; \"$0\" --dir \"$D\" --keys '{Enter}{Enter}' --screenshot \"$W/shot.png\"", 74,
         "slideshow: cannot write the screenshot to $W/shot.png: File too large", "", "", "", "shot.png"},
        {"a sound whose samples cannot be kept meanwhile leaves no file where there was none",
         "ulimit -f 1; \"$0\" --dir \"$D\" --keys '{Up}{Enter}{Enter}' --wav \"$W/sound.wav\"", 74,
         "slideshow: cannot write the sound to $W/sound.wav: its samples could not be kept: File too large", "", "",
         "", "sound.wav"},
        {"a sound to a full device", "\"$0\" --dir \"$D\" --keys '{Enter}{Enter}' --wav /dev/full", 74,
         "slideshow: cannot write the sound to /dev/full: No space left on device", "", "", "", ""},
        {"a report replacing a read-only one keeps it read-only",
         "echo before > \"$W/report.json\"; chmod 444 \"$W/report.json\"; \"$0\" --dir \"$D\" --keys "
         "'{Enter}{Enter}' --report \"$W/report.json\" && stat -c %a \"$W/report.json\" > \"$W/mode\"",
         0, "", "", "mode", "444", ""},
        {"a report to a FIFO that no program reads is refused at once, not waited on",
         "mkfifo \"$W/fifo\"; \"$0\" --dir \"$D\" --report \"$W/fifo\"", 2,
         "slideshow: --report: cannot write $W/fifo: it is a FIFO that no program reads", "", "", "", ""},
        {"a report to a FIFO that a program reads goes through it",
         "mkfifo \"$W/fifo\"; exec 3<> \"$W/fifo\"; \"$0\" --dir \"$D\" --keys '{Enter}{Enter}' --report "
         "\"$W/fifo\" && head -c 1 <&3 > \"$W/read\"",
         0, "", "", "read", "{", ""},
        {"a report through a link replaces the file it leads to",
         "echo before > \"$W/real.json\"; ln -s real.json \"$W/report.json\"; \"$0\" --dir \"$D\" --keys "
         "'{Enter}{Enter}' --report \"$W/report.json\" && readlink \"$W/report.json\" > \"$W/link\"",
         0, "", "", "link", "real.json", ""},
        {"a run refused after its files were opened leaves none of them",
         "\"$0\" --dir \"$D\" --report \"$W/made.json\" --wav \"$W/made.json\"", 2,
         "slideshow: --report and --wav name the same file", "", "", "", "made.json"},
        {"a run refused for a file that cannot be written leaves none where the one before it goes",
         "\"$0\" --dir \"$D\" --report \"$W/made.json\" --wav /nonexistent/sound.wav", 2,
         "slideshow: --wav: cannot write /nonexistent/sound.wav: its directory does not exist", "", "", "",
         "made.json"},
        {"a run refused leaves a file that was there before",
         "echo before > \"$W/old.json\"; \"$0\" --dir \"$D\" --report \"$W/old.json\" --wav \"$W/old.json\"", 2,
         "slideshow: --report and --wav name the same file", "", "old.json", "before", ""},
        {"a window refused for want of a display leaves no file it was to write",
         "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER \"$0\" --window --dir \"$D\" --report "
         "\"$W/made.json\" --screenshot \"$W/made.png\"",
         69, "slideshow: cannot open a window", "", "", "", "made.png"},
        {"a first picture that links to a file beside it",
         "mv \"$D/demo1.pic\" \"$D/real.pic\"; ln -s real.pic \"$D/demo1.pic\"; \"$0\" --dir \"$D\" --keys "
         "'{Enter}{Enter}'",
         0, "", "", "", "", ""},
        {"a first picture that links out of the drive's directory is not found",
         "mv \"$D/demo1.pic\" \"$W/real.pic\"; ln -s \"$W/real.pic\" \"$D/demo1.pic\"; \"$0\" --dir \"$D\"", 3,
         "demo1.pic: it is a symbolic link that leads to no file in its directory", "", "", "", ""},
        {"a drive letter given twice", "\"$0\" --dir \"$D\" --drive D=\"$D\" --drive d=\"$W\"", 2,
         "slideshow: --drive: drive D: is given twice", "", "", "", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const testing_support::TempDirectory drive;
        const testing_support::TempDirectory scratch;
        drive.Write("demo1.pic", kPicture);
        drive.Write("demo2.pic", kPicture);
        const std::string shell = "D='" + drive.Path().string() + "'; W='" + scratch.Path().string() + "'; " +
                                  row.shell;
        const Finished finished = RunProgram("/bin/sh", {"-c", shell, SLIDESHOW_BINARY});
        EXPECT_EQ(finished.exitStatus, row.exitStatus) << finished.errors;
        if (!row.error.empty()) {
            std::string error = row.error;
            if (const std::size_t at = error.find("$W"); at != std::string::npos) {
                error.replace(at, 2, scratch.Path().string());
            }
            EXPECT_NE(finished.errors.find(error), std::string::npos) << finished.errors;
        }
        EXPECT_TRUE(finished.output.starts_with(row.outputStart)) << finished.output.substr(0, 40);
        if (!row.file.empty()) {
            ASSERT_TRUE(scratch.Exists(row.file));
            EXPECT_TRUE(scratch.Read(row.file).starts_with(row.fileStart)) << scratch.Read(row.file).substr(0, 40);
        }
        if (!row.gone.empty()) {
            EXPECT_FALSE(scratch.Exists(row.gone)) << row.gone;
        }
        for (const auto& entry : std::filesystem::directory_iterator(scratch.Path())) {
            EXPECT_FALSE(entry.path().filename().string().starts_with(".")) << "left behind: " << entry.path();
        }
    }
}

}  // namespace
}  // namespace end_to_end
