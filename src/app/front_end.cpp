#include "app/private/front_end.h"

#include <unistd.h>

#include <iostream>
#include <string>
#include <vector>

namespace app {

FrontEnd::FrontEnd(const Options& options) {
    if (options.frontEnd == FrontEndChoice::Window) {
        clock_ = &realClock_;
        const Sound sound = options.sound.value_or(Sound::Speaker);
        OpenAudio(sound);
        host_ = &window_.emplace(realClock_,
                                 window::WindowOptions{options.shape, options.scale, audio_.get(), options.font,
                                                       options.keys.value_or(std::vector<platform::KeyStroke>{})});
        return;
    }
    bool onTerminal = options.frontEnd == FrontEndChoice::ForThePerson && isatty(STDIN_FILENO) && isatty(STDOUT_FILENO);
    const ansi::TerminalChoice terminal = onTerminal ? ansi::ChooseCapabilitiesOfProcess()
                                                         : ansi::TerminalChoice{};
    if (onTerminal && !terminal.capabilities) {
        std::cerr << "slideshow: " << terminal.notDrawn << "; the show goes on line by line\n";
        host_ = &lineMode_.emplace(virtualClock_, display::GlyphSet::ForLocale());
        return;
    }
    if (onTerminal) {
        clock_ = &realClock_;
        const Sound sound = options.sound.value_or(Sound::Bell);
        OpenAudio(sound);
        std::vector<ansi::NoticeText> notices;
        if (terminal.notice) notices.push_back(*terminal.notice);
        host_ = &terminal_.emplace(realClock_,
                                   terminal::TerminalOptions{*terminal.capabilities, display::GlyphSet::ForLocale(),
                                                             sound == Sound::Off, audio_.get(), notices});
        return;
    }
    host_ = &headless_.emplace(virtualClock_, options.keys);
}

std::optional<session::ScreenWriting> FrontEnd::ScreenForStandardOutput() const {
    if (headless_) return headless_->ScreenForStandardOutput();
    return std::nullopt;
}

void FrontEnd::Close(const platform::Machine& machine, const session::Ending& ending) {
    if (terminal_) terminal_->Close(machine);
    if (lineMode_) lineMode_->Close(machine);
    const bool byItself = ending.stop == session::Ending::Stop::Exit || ending.stop == session::Ending::Stop::Fault;
    if (window_ && byItself) window_->Close(machine);
}

void FrontEnd::OpenAudio(Sound sound) {
    if (sound == Sound::Speaker) audio_ = std::make_unique<sound::SpeakerAudio>(realClock_);
}

}  // namespace app
