#include "text/utf8_decoder.h"

#include <gtest/gtest.h>

#include <optional>
#include <string_view>
#include <vector>

namespace text {
namespace {

struct Utf8Case {
    std::string_view name;
    std::string_view bytes;
    std::vector<Utf8Decoder::Status> statuses;  // one per byte
    char32_t codePoint;                         // when the last status is Complete
};

TEST(Utf8DecoderTest, DecodesByteByByte) {
    using enum Utf8Decoder::Status;
    const Utf8Case cases[] = {
        {"ASCII", "A", {Complete}, U'A'},
        {"two bytes", "\xC3\xA9", {NeedMore, Complete}, U'é'},
        {"three bytes", "\xE2\x94\x80", {NeedMore, NeedMore, Complete}, U'─'},
        {"four bytes", "\xF0\x9F\x98\x80", {NeedMore, NeedMore, NeedMore, Complete}, U'\U0001F600'},
        {"largest code point", "\xF4\x8F\xBF\xBF", {NeedMore, NeedMore, NeedMore, Complete}, U'\U0010FFFF'},
        {"continuation without lead", "\x80", {Invalid}, 0},
        {"no lead byte", "\xF8", {Invalid}, 0},
        {"overlong two bytes", "\xC1\xBF", {NeedMore, Invalid}, 0},
        {"overlong three bytes", "\xE0\x9F\xBF", {NeedMore, NeedMore, Invalid}, 0},
        {"surrogate", "\xED\xA0\x80", {NeedMore, NeedMore, Invalid}, 0},
        {"beyond Unicode", "\xF4\x90\x80\x80", {NeedMore, NeedMore, NeedMore, Invalid}, 0},
        {"cut short by ASCII",
         "\xC3"
         "A",
         {NeedMore, Interrupted},
         0},
        {"cut short by a lead byte", "\xE2\x94\xC3", {NeedMore, NeedMore, Interrupted}, 0},
    };
    for (const Utf8Case& c : cases) {
        SCOPED_TRACE(c.name);
        Utf8Decoder decoder;
        ASSERT_EQ(c.bytes.size(), c.statuses.size());
        for (std::size_t i = 0; i < c.bytes.size(); ++i) {
            EXPECT_EQ(decoder.Step(static_cast<uint8_t>(c.bytes[i])), c.statuses[i]) << "byte " << i;
        }
        if (c.statuses.back() == Complete) {
            EXPECT_EQ(decoder.CodePoint(), c.codePoint);
        }
        EXPECT_FALSE(decoder.InCharacter());
    }
}

TEST(Utf8DecoderTest, TakesTheByteAfterAnInterruption) {
    Utf8Decoder decoder;
    EXPECT_EQ(decoder.Step(0xC3), Utf8Decoder::Status::NeedMore);
    EXPECT_TRUE(decoder.InCharacter());
    EXPECT_EQ(decoder.Step('A'), Utf8Decoder::Status::Interrupted);
    EXPECT_EQ(decoder.Step('A'), Utf8Decoder::Status::Complete);
    EXPECT_EQ(decoder.CodePoint(), U'A');
}

// Text read a character at a time: each malformed run is skipped as far as the byte
// that shows it, and the text goes on from there.
TEST(Utf8DecoderTest, CharactersOfText) {
    struct CharacterCase {
        std::string_view name;
        std::string_view text;
        std::vector<Utf8Character> characters;
    };
    const CharacterCase cases[] = {
        {"ASCII and beyond", "a\xC3\xA9\xE2\x94\x80", {{U'a', 1}, {U'é', 2}, {U'─', 3}}},
        {"a byte that begins nothing", "\xFF" "b", {{std::nullopt, 1}, {U'b', 1}}},
        {"overlong", "\xC1\xBF" "b", {{std::nullopt, 2}, {U'b', 1}}},
        {"a byte that cannot continue begins the next", "\xE2\x94" "b", {{std::nullopt, 2}, {U'b', 1}}},
        {"cut short by the end", "b\xF0\x9F\x98", {{U'b', 1}, {std::nullopt, 3}}},
    };
    for (const CharacterCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Utf8Character> characters;
        for (std::size_t at = 0; at < c.text.size(); at += characters.back().length) {
            characters.push_back(Utf8CharacterAt(c.text, at));
        }
        ASSERT_EQ(characters.size(), c.characters.size());
        for (std::size_t i = 0; i < characters.size(); ++i) {
            EXPECT_EQ(characters[i].codePoint, c.characters[i].codePoint) << "character " << i;
            EXPECT_EQ(characters[i].length, c.characters[i].length) << "character " << i;
        }
    }
}

}  // namespace
}  // namespace text
