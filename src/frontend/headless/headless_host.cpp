/*
 * Feeds a program keys and time without a display, and chooses how its last screen is written out.
 * Waiting goes to the scripted host, after signals taken from the input have been turned into a
 * Ctrl-Break key press.
 */
#include "frontend/headless/headless_host.h"

#include <unistd.h>

#include <utility>

#include "ansi/terminal_capabilities.h"
#include "ansi/terminal_renderer.h"
#include "display/glyph_set.h"
#include "platform/machine.h"
#include "session/scripted_keys.h"

namespace headless {

// An empty key list still counts as a script, so standard input is then not read for keys.
// Otherwise the key source captures `this`, which ties it to this object's address.
HeadlessHost::HeadlessHost(platform::VirtualClock& clock, std::optional<std::vector<platform::KeyStroke>> keys)
    : input_(STDIN_FILENO),
      scripted_(clock, keys ? session::ScriptedKeys(std::move(*keys))
                            : session::ScriptedHost::KeySource([this] { return input_.NextKey(); })) {}

void HeadlessHost::Wait(platform::Machine& machine, uint64_t deadline) {
    Notice(machine);
    scripted_.Wait(machine, deadline);
}

void HeadlessHost::Notice(platform::Machine& machine) {
    if (input_.TakeSignals()) machine.PressKey(platform::KeyStroke::CtrlBreak());
}

session::ScreenWriting HeadlessHost::ScreenForStandardOutput() {
    const auto asText = [](display::GlyphSet glyphs) {
        return [glyphs](const display::ShownScreen& screen) { return session::ScreenLines(screen, glyphs); };
    };
    // Tested first, so redirected output does not depend on the locale or terminal.
    if (!isatty(STDOUT_FILENO)) return asText(display::GlyphSet());
    const ansi::TerminalChoice terminal = ansi::ChooseCapabilitiesOfProcess();
    if (!terminal.capabilities) return asText(display::GlyphSet::ForLocale());
    return [renderer = ansi::TerminalRenderer(*terminal.capabilities, display::GlyphSet::ForLocale())](
               const display::ShownScreen& screen) mutable { return renderer.Lines(screen); };
}

}  // namespace headless
