#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "display/font.h"
#include "display/pixel_renderer.h"
#include "display/screen_changes.h"
#include "display/shown_screen.h"
#include "keys/physical_keys.h"
#include "platform/clock.h"
#include "platform/host.h"
#include "platform/keystroke.h"
#include "session/person_input.h"
#include "session/scripted_typist.h"
#include "sound/speaker_synthesizer.h"

namespace web {

// The page's keyboard events, made PC keys by the key table the window uses, as
// they come between two looks of the machine's wait.
class PageKeys {
public:
    // The keys held at an event, as bits, as the page's script sends them.
    static constexpr int kShift = 1;
    static constexpr int kCtrl = 2;
    static constexpr int kAlt = 4;
    static constexpr int kNumLock = 8;

    // A key event of the page: `code` names the key by its place
    // (KeyboardEvent.code), `down` tells whether it went down, `text` is the
    // character it types (UTF-8, empty for none) and `modifiers` the keys held.
    // True when the event is the PC's, so that the page keeps it from the browser.
    [[nodiscard]] bool Event(std::string_view code, bool down, std::string_view text, int modifiers);

    // The keys taken since the last call, in order.
    [[nodiscard]] std::vector<platform::KeyStroke> Take();

private:
    keys::KeyEventMapper mapper_;
    std::vector<platform::KeyStroke> taken_;
};

// What the web page does for the machine. The page's script owns the browser's side
// (the canvas, the keyboard events, the timers, the audio); the machine reaches it
// only here.
class Page {
public:
    virtual ~Page() = default;

    // Puts `frame` on the canvas, where it differs from the frame before only in
    // `changed`: a browser draws a small change for little.
    virtual void ShowFrame(const display::Framebuffer& frame, display::PixelRect changed) = 0;

    // Queues the speaker's samples from sample `firstSample` on (counted from
    // power-on at `sampleRate`), to play after those queued before.
    virtual void PlaySamples(std::span<const int16_t> samples, uint64_t firstSample, uint32_t sampleRate) = 0;

    // Hands control back to the browser until the page has a key or `milliseconds`
    // (possibly infinite) have passed, so that a waiting machine costs the page
    // nothing. False when the page ends the run instead.
    [[nodiscard]] virtual bool WaitForKeys(double milliseconds) = 0;

    // The keys the page took since the last call, in order, as PC keys.
    [[nodiscard]] virtual std::vector<platform::KeyStroke> TakeKeys() = 0;

    // The screen's rows as text (CP437 glyphs in UTF-8), for those who read the page
    // rather than see it: at the first frame and whenever a character changes.
    virtual void ShowText(const std::vector<std::string>& rows) = 0;

    // Whether the page shows the screen's blink now. The page tells the machine when
    // that changes by ending its wait.
    [[nodiscard]] virtual bool ShowsBlink() const = 0;

    // The rows the page's wheel turned since the last call, down when positive.
    [[nodiscard]] virtual int TakeScroll() = 0;

    // The viewer's status line (UTF-8), which the page shows as the screen's caption.
    virtual void ShowStatus(const std::string& status) = 0;

    // The shape the page gives the screen, `width` to `height`, in place of the
    // monitor's 4:3 of the machine's screen.
    virtual void ShowShape(int width, int height) = 0;
};

// What the page shows of a screen: its pixels on the canvas and its text beside
// them, each handed over only where it changed.
class PageScreen {
public:
    // The canvas shows the glyphs of `font`.
    PageScreen(Page& page, const display::Font& font) : page_(page), frame_(font) {}

    void Show(const display::ShownScreen& screen, display::BlinkPhase phase);

    // What the canvas shows, once it shows anything.
    [[nodiscard]] const std::optional<display::ShownScreen>& Shown() const { return frame_.Screen(); }
    [[nodiscard]] const display::Framebuffer& Pixels() const { return frame_.Pixels(); }

private:
    Page& page_;
    display::ShownFrame frame_;      // what the canvas shows
    std::vector<std::string> text_;  // the rows the page has as text
};

// The front end for a person at the web page: the adapter's pixels on the page's
// canvas with their blink, the screen's text beside them, the speaker through the
// page's audio, keys from the page's keyboard events. While the program waits the
// machine yields to the browser until the next key, timer interrupt or blink edge.
// The page ending the run before the program did (the person chose other pictures)
// ends it as Ending::Abandoned; a Ctrl-Break that the program has not acted on within
// a second, or a second one, ends it too (BreakRequests).
//
// The screen blinks only while the page shows the blink; otherwise it rests in the
// still look of a screenshot, and nothing but a key wakes the machine at a prompt.
class PageHost final : public platform::Host {
public:
    // A run on a script's keys: the typist that presses them, each as the program is
    // ready for it, and the run's virtual clock, which moves only as the program
    // waits, to the end of each wait as the page has waited it out. The run is then
    // the native --keys run, to the tick, while the page shows and plays it as it goes.
    struct Script {
        session::ScriptedTypist typist;
        platform::VirtualClock& clock;
    };

    // The canvas shows the glyphs of `font`; with `script`, its keys are typed too.
    PageHost(Page& page, const display::Font& font, std::optional<Script> script = std::nullopt)
        : page_(page), script_(std::move(script)), screen_(page, font) {}

    // Shows the screen when it, or the phase of something blinking on it, changed.
    void Present(const platform::Machine& machine) override;

    // Presses a key the page took when the BIOS key buffer is empty; otherwise
    // yields to the browser until a key comes, `deadline` is reached (unless the
    // ticks pass unseen) or a blink changes. The sound played since the last look
    // goes to the page first.
    void Wait(platform::Machine& machine, uint64_t deadline) override;

    // The end of the run: the rest of the sound goes to the page.
    void Close(const platform::Machine& machine);

private:
    // Hands the page the samples from where the last stretch ended up to `until`.
    void PlaySound(const platform::Machine& machine, uint64_t until);

    // Whether `screen` blinks on the page now.
    [[nodiscard]] bool Blinks(const display::ShownScreen& screen) const;

    Page& page_;
    std::optional<Script> script_;
    session::PersonInput person_;  // the keys taken from the page and the breaks asked for

    PageScreen screen_;

    sound::SpeakerSynthesizer synthesizer_;
    uint64_t soundFrom_ = 0;  // the first sample not yet handed to the page
    std::vector<platform::Sound> sounding_;
    std::vector<int16_t> samples_;
};

}  // namespace web
