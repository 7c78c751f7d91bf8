// slideshow: the two-picture slide show on a small PC of its own.
//
// main() takes the run in its steps: the command line, the files for the results,
// the front end, the run, and the results with the exit status.

#include <iostream>
#include <optional>
#include <stdexcept>

#include "app/private/command_line.h"
#include "app/private/front_end.h"
#include "pictures/picture_directory.h"
#include "session/ending.h"
#include "session/host_text.h"
#include "session/result_files.h"
#include "session/results.h"
#include "session/show.h"

int main(int argc, char** argv) {
    session::HoldStandardDescriptors();
    session::IgnoreSignalsOfFailedWrites();

    const app::CommandLine commandLine = app::ParseCommandLine(
        argc, argv, pictures::InstalledPictures(SLIDESHOW_PICTURES_FROM_PROGRAM));
    if (!commandLine.options) return commandLine.exitStatus;
    session::ShowOptions show = commandLine.options->show;

    // A run refused from here on removes the files that opening created.
    std::optional<session::ResultFiles> files = session::ResultFiles::Open(commandLine.options->results);
    if (!files) return session::exit_status::kUsageError;
    show.soundFile = files->SoundFile();

    const auto tellNotes = [&commandLine] {
        for (const std::string& note : commandLine.options->notes) {
            std::cerr << session::MessageLine("slideshow", note);
        }
    };
    tellNotes();
    std::optional<app::FrontEnd> frontEnd;
    try {
        frontEnd.emplace(*commandLine.options);
    } catch (const std::runtime_error& e) {
        std::cerr << "slideshow: " << e.what() << '\n';
        return session::exit_status::kNoWindow;
    }
    // A person may leave the show waiting at a prompt for as long as they like.
    if (frontEnd->ForAPerson()) show.machine.runaway.cyclesSinceKey = std::nullopt;

    session::Show run(show, frontEnd->Clock(), frontEnd->Host());
    const session::RunResults results(run, run.Run(), commandLine.options->font);
    frontEnd->Close(run.Machine(), results.HowItEnded());
    const int exitStatus = session::FinishRun(*files, results, frontEnd->ScreenForStandardOutput());
    // Again after a show a person watched, whose first picture covered them; a
    // headless run's standard error holds them once, as a script reads it.
    if (frontEnd->ForAPerson()) tellNotes();
    return exitStatus;
}
