#include "frontend/headless/headless_host.h"

#include <unistd.h>

#include <cstdio>
#include <utility>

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

std::optional<display::GlyphSet> HeadlessHost::ScreenForStandardOutput() {
    if (isatty(STDOUT_FILENO)) return std::nullopt;
    return display::GlyphSet();
}

}  // namespace headless
