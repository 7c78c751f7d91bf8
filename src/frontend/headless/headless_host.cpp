#include "frontend/headless/headless_host.h"

#include <unistd.h>

#include <cstdio>
#include <utility>

#include "ansi/terminal_capabilities.h"
#include "ansi/terminal_renderer.h"
#include "display/glyph_set.h"
#include "keys/key_notation.h"
#include "session/scripted_keys.h"

namespace headless {
namespace {

// Keys of standard input, a byte a key, read as the program asks for them.
std::optional<platform::KeyStroke> NextInputKey() {
    const int byte = std::getchar();
    if (byte == EOF) return std::nullopt;
    return keys::KeyForInputByte(static_cast<uint8_t>(byte));
}

session::ScriptedHost::KeySource KeysOf(std::optional<std::vector<platform::KeyStroke>> keys) {
    if (keys) return session::ScriptedKeys(std::move(*keys));
    return NextInputKey;
}

}  // namespace

HeadlessHost::HeadlessHost(platform::VirtualClock& clock, std::optional<std::vector<platform::KeyStroke>> keys)
    : scripted_(clock, KeysOf(std::move(keys))) {}

session::ScreenWriting HeadlessHost::ScreenForStandardOutput() {
    const auto asText = [](display::GlyphSet glyphs) {
        return [glyphs](const display::ShownScreen& screen) { return session::ScreenLines(screen, glyphs); };
    };
    if (!isatty(STDOUT_FILENO)) return asText(display::GlyphSet());
    const ansi::TerminalChoice terminal = ansi::ChooseCapabilitiesOfProcess();
    if (!terminal.capabilities) return asText(display::GlyphSet::ForLocale());
    return [renderer = ansi::TerminalRenderer(*terminal.capabilities, display::GlyphSet::ForLocale())](
               const display::ShownScreen& screen) mutable { return renderer.Lines(screen); };
}

}  // namespace headless
