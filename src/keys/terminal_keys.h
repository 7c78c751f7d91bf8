#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "display/glyph_set.h"
#include "keys/key_forms.h"
#include "text/utf8_decoder.h"
#include "platform/keystroke.h"

namespace keys {

// Turns what an xterm-compatible terminal in raw mode sends into PC keys:
// UTF-8 text, control characters, CSI and SS3 sequences for the cursor and
// function keys with their modifier parameters (ESC [ 1 ; 5 C, ESC [ 15 ; 2 ~,
// and after ESC O as older terminals send them, ESC O 2 P and ESC O 1 ; 2 P), ESC
// as the Alt prefix of a key or a sequence (ESC a, ESC ESC O P) where the PC has
// that Alt combination and as the Esc key before any other, and bracketed paste.
// What each key gives with its modifiers is KeyWith's, as for every front end.
// The bytes may come in any pieces; a sequence split between two Feed calls
// decodes as if it had come whole.
//
// A lone ESC cannot be told from the start of a sequence until a moment has
// passed without more bytes: when Pending() is true after a Feed, the caller
// waits a short while (50 ms) for more input and calls Flush() if none came.
//
// Sequences the decoder does not know are dropped whole, so their bytes never
// arrive as keys. So are keys the PC keyboard's BIOS would not deliver, such as
// Ctrl-Up or F11, and characters that CP437 lacks.
class TerminalKeyDecoder {
public:
    // Bytes above 7Fh are UTF-8, unless `eightBitCodes` says what each types.
    explicit TerminalKeyDecoder(std::optional<display::EightBitCodes> eightBitCodes = std::nullopt)
        : eightBitCodes_(std::move(eightBitCodes)) {}

    // Decodes `bytes` and appends the keys they complete to `keys`.
    void Feed(std::span<const uint8_t> bytes, std::vector<platform::KeyStroke>& keys);

    // True when the input so far ends inside an escape sequence or a UTF-8
    // character. Inside a paste it is false: the end marker always follows.
    [[nodiscard]] bool Pending() const;

    // Settles what Pending() reported, as a terminal user meant it: a lone ESC
    // is the Esc key and ESC O is Alt-O; the rest of an unfinished sequence is
    // dropped.
    void Flush(std::vector<platform::KeyStroke>& keys);

private:
    enum class State : uint8_t {
        Ground,         // between keys
        Escape,         // after ESC
        Csi,            // after ESC [, collecting parameters up to the final byte
        Ss3,            // after ESC O, likewise
        LinuxFunction,  // after ESC [ [, which the Linux console puts before F1-F5
    };

    // Parameter and intermediate bytes of a sequence; longer ones are dropped.
    static constexpr std::size_t kMaxParameterBytes = 16;

    void Step(uint8_t byte, std::vector<platform::KeyStroke>& keys);
    void GroundStep(uint8_t byte, std::vector<platform::KeyStroke>& keys);
    void EscapeStep(uint8_t byte, std::vector<platform::KeyStroke>& keys);
    void SequenceStep(uint8_t byte, std::vector<platform::KeyStroke>& keys);
    void PasteStep(uint8_t byte, std::vector<platform::KeyStroke>& keys);
    void PasteText(uint8_t byte, std::vector<platform::KeyStroke>& keys);
    // Feeds a byte of a non-ASCII character. False when the byte cannot continue
    // the character held: the character is dropped and the byte is not taken.
    bool CharacterStep(uint8_t byte, std::vector<platform::KeyStroke>& keys);
    // A byte above 7Fh, begun as a character of the terminal's charset.
    void NonAsciiStep(uint8_t byte, std::vector<platform::KeyStroke>& keys);
    void FinishSequence(uint8_t finalByte, std::vector<platform::KeyStroke>& keys);
    // The key a finished sequence named (nothing for one without a PC key), after
    // the ESC before it if one came: then the key with Alt where the PC has that
    // combination, and otherwise the Esc key, typed just before the key.
    void PushNamedKey(std::optional<PcKey> key, KeyModifiers held, std::vector<platform::KeyStroke>& keys);

    State state_ = State::Ground;
    std::array<uint8_t, kMaxParameterBytes> parameters_{};
    std::size_t parameterLength_ = 0;
    bool parametersOverflowed_ = false;
    bool altPrefix_ = false;  // an ESC came before the one that began this sequence

    std::optional<display::EightBitCodes> eightBitCodes_;
    text::Utf8Decoder utf8_;

    bool inPaste_ = false;
    std::size_t pasteEndMatched_ = 0;  // bytes of the end marker seen so far
    bool pasteAfterCr_ = false;        // so that a pasted CR LF is one Enter
};

}  // namespace keys
