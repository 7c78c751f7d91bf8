#pragma once

#include <optional>
#include <ostream>
#include <string>

#include "display/font.h"
#include "display/glyph_set.h"
#include "display/pixel_renderer.h"
#include "session/ending.h"
#include "session/picture_note.h"
#include "session/show.h"

namespace session {

// What a run leaves, made from the machine as the run left it, for every front end:
// for scripts the report, the screenshot and the sound, for a person the last screen
// as text and what went wrong.
class RunResults {
public:
    // `font` draws the last frame and the screenshot.
    RunResults(Show& show, Ending ending, const display::Font& font = display::kVgaFont)
        : show_(show), ending_(std::move(ending)), font_(font) {}

    [[nodiscard]] const Ending& HowItEnded() const { return ending_; }
    // The machine's default drive, 0 = A:.
    [[nodiscard]] uint8_t DefaultDrive() const { return show_.Machine().Config().defaultDrive; }
    [[nodiscard]] int ExitStatus() const;

    // The report as --report writes it: BuildReport's JSON, indented, and a newline.
    [[nodiscard]] std::string Report() const;
    // The shown screen as the adapter draws it, with what blinks in its visible half.
    [[nodiscard]] display::Framebuffer LastFrame() const;
    // Writes LastFrame as a PNG image to `out`. Why not, when it could not (a failure
    // of `out` shows on `out`); none when it was written.
    [[nodiscard]] std::optional<std::string> WriteScreenshot(std::ostream& out) const;
    // Writes the speaker's sound as a WAV file to `out` as it goes, so that a sound
    // of any length takes the same memory; why not, as WriteScreenshot.
    [[nodiscard]] std::optional<std::string> WriteSound(std::ostream& out) const;
    // The shown screen as the run left it.
    [[nodiscard]] display::ShownScreen LastScreen() const;
    // What a person is told of a picture that ended the run.
    [[nodiscard]] std::optional<PictureNote> NoteOnPictures() const;
    // What a person is told of pictures the run's adapter did not show.
    [[nodiscard]] std::optional<std::string> NoteOnUnseenPictures() const {
        return session::NoteOnUnseenPictures(show_.Machine());
    }

private:
    Show& show_;
    Ending ending_;
    const display::Font& font_;
};

}  // namespace session
