#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace text {

// Decodes UTF-8 one byte at a time. The front ends take their characters as UTF-8
// text, the key notation is UTF-8, and the terminal's arrives in pieces.
class Utf8Decoder {
public:
    enum class Status : uint8_t {
        NeedMore,     // the byte began or continued a character
        Complete,     // CodePoint() holds the character the byte completed
        Invalid,      // the byte starts no character, or completed a malformed one
        Interrupted,  // the byte cannot continue the character held; that character
                      // is dropped and the byte is not taken: feed it again
    };

    [[nodiscard]] Status Step(uint8_t byte);
    [[nodiscard]] char32_t CodePoint() const { return codePoint_; }
    // True while part of a character is held.
    [[nodiscard]] bool InCharacter() const { return remaining_ != 0; }
    void Reset() { remaining_ = 0; }

private:
    char32_t codePoint_ = 0;
    char32_t minimum_ = 0;  // the least code point of this length; below it is overlong
    uint8_t remaining_ = 0;
};

// A character of UTF-8 text, or bytes that are none.
struct Utf8Character {
    std::optional<char32_t> codePoint;  // none: the bytes are no character
    // The bytes it takes: the character's, or the malformed ones up to the byte that
    // shows them so (at least one), where the text goes on with the next character:
    // a byte that cannot continue a character begins the next.
    std::size_t length = 1;
};

// The character of `text` that begins at byte `at`, which is inside the text. One cut
// short by the end of the text is none, of the bytes left.
[[nodiscard]] Utf8Character Utf8CharacterAt(std::span<const uint8_t> text, std::size_t at);
[[nodiscard]] inline Utf8Character Utf8CharacterAt(std::string_view text, std::size_t at) {
    return Utf8CharacterAt(std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()), at);
}

// The CP437 codes of the characters of UTF-8 text, each character that CP437 lacks
// and each run of bytes that is no UTF-8 as '?': for names and words shown in cells.
[[nodiscard]] std::vector<uint8_t> Cp437Codes(std::string_view utf8);

}  // namespace text
