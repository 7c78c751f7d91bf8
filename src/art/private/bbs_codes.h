#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "art/piece.h"

// The colour and cursor codes that the BBS world's text formats put among their
// characters: PCBoard's @X, Wildcat's @XX@, Renegade's pipes, WWIV's hearts, Ctrl-A
// codes and Avatar/0. Each format is a table of how its codes are spelt and what
// each does; one matcher reads them all, and the stream reader acts on what it
// finds.
namespace art::codes {

// What a code does to the colours and the canvas of the stream reader.
struct Action {
    enum class Kind : uint8_t {
        Attribute,      // value: the whole attribute, blink in bit 7
        Foreground,     // value: a colour 0-15, a bright one asked no longer
        Background,     // value: a colour 0-7
        Hue,            // value: a colour 0-7, the foreground keeping its brightness
        Bright,         // the foreground bright
        Blink,          // bit 7 of the attribute
        Normal,         // light grey on black, nothing bright, nothing blinking
        SaveColors,     // the colours kept for RestoreColors
        RestoreColors,  //
        Clear,          // the canvas blank, the cursor at its start; value: the attribute after it, or -1
        Column,         // value: the column, from 1
        Position,       // value: the row, second: the column, both from 1
        Move,           // value: rows down, second: columns right
        EraseToEnd,     // of the row
        CarriageReturn,
        LineFeed,
        Repeat,         // value: a character, second: how many times
        Character,      // value: a character shown as it is, such as the code's own introducer
        End,            // of the text: what follows is not shown
        Nothing,        // shows nothing here, such as a pause or a delay
    };
    Kind kind = Kind::Nothing;
    int value = 0;
    int second = 0;
};

// What begins at a place of the text.
struct Match {
    enum class Kind : uint8_t {
        Text,     // no code: the bytes are characters
        Code,     // a code, `length` bytes, doing `action`
        Unknown,  // a control character that begins codes, with what no code has: `length` bytes to pass over
        CutOff,   // a code that the end of the text cuts off
    };
    Kind kind = Kind::Text;
    Action action;
    std::size_t length = 0;
    bool showsFormat = false;  // a code that plain text does not hold, such as a colour code
};

// The codes of `format` (none for ANSI and plain text).
class Codes {
public:
    explicit Codes(Format format);

    [[nodiscard]] bool Empty() const { return spellings_.empty(); }
    // Whether a code of the format may begin with `byte`, which is quick to ask.
    [[nodiscard]] bool MayBegin(uint8_t byte) const { return begins_[byte]; }
    [[nodiscard]] Match At(std::span<const uint8_t> text, std::size_t at) const;
    // Whether `text` holds a code that shows its format (Match::showsFormat).
    [[nodiscard]] bool Shown(std::span<const uint8_t> text) const;

    struct Spelling;

private:
    std::span<const Spelling> spellings_;
    std::array<bool, 256> begins_{};
};

// The bytes of a code as a person reads them: control characters as ^A to ^_.
[[nodiscard]] std::string Spelt(std::span<const uint8_t> code);

}  // namespace art::codes
