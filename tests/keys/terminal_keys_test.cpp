#include "keys/terminal_keys.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "keys/key_forms.h"
#include "keys/private/text_keys.h"
#include "support/modified_function_keys.h"

namespace keys {
namespace {

using platform::KeyStroke;

std::span<const uint8_t> Bytes(std::string_view text) {
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

// What a user typed, as the terminal sent it; when `flush` is set the input
// ends with the pause after which the caller flushes.
struct DecodeCase {
    std::string_view name;
    std::string_view input;
    bool flush;
    std::vector<KeyStroke> keys;
};

constexpr KeyStroke kX = KeyStroke::Key('x', 0x2D);
constexpr KeyStroke kA = KeyStroke::Key('a', 0x1E);

const DecodeCase kCases[] = {
    // Text and control characters.
    {"printable characters",
     "aZ1 ~",
     false,
     {kA, KeyStroke::Key('Z', 0x2C), KeyStroke::Key('1', 0x02), KeyStroke::Key(' ', 0x39), KeyStroke::Key('~', 0x29)}},
    {"carriage return is Enter", "\r", false, {pc_key::kEnter}},
    {"line feed is Ctrl-J", "\n", false, {KeyStroke::Key(0x0A, 0x24)}},
    {"DEL is Backspace", "\x7F", false, {pc_key::kBackspace}},
    {"BS is Backspace", "\x08", false, {pc_key::kBackspace}},
    {"tab", "\t", false, {pc_key::kTab}},
    {"Ctrl-letters",
     "\x01\x03\x1A",
     false,
     {KeyStroke::Key(0x01, 0x1E), KeyStroke::Key(0x03, 0x2E), KeyStroke::Key(0x1A, 0x2C)}},
    {"two-byte character in CP437", "é", false, {KeyStroke::Key(0x82, 0x00)}},
    {"three-byte character in CP437", "─", false, {KeyStroke::Key(0xC4, 0x00)}},
    {"character CP437 lacks", "€x", false, {kX}},
    {"four-byte character", "\xF0\x9F\x98\x80x", false, {kX}},
    {"invalid byte", "\xFFx", false, {kX}},
    {"stray continuation byte", "\x80x", false, {kX}},
    {"character cut short by text", "\xC3x", false, {kX}},
    {"character cut short by a sequence", "\xC3\x1B[A", false, {pc_key::kUp}},

    // Esc and Alt.
    {"lone Esc after the pause", "\x1B", true, {pc_key::kEsc}},
    {"Esc twice", "\x1B\x1B", true, {pc_key::kEsc, pc_key::kEsc}},
    {"Alt-letter",
     "\x1B"
     "a"
     "\x1B"
     "z",
     false,
     {AltLetterKey('A'), AltLetterKey('Z')}},
    {"Alt-capital letter",
     "\x1B"
     "A",
     false,
     {KeyStroke::Key(0x00, 0x1E)}},
    {"ESC O after the pause is Alt-O", "\x1BO", true, {KeyStroke::Key(0x00, 0x18)}},
    {"ESC [ after the pause is no key", "\x1B[", true, {}},
    {"Alt with the top row",
     "\x1B"
     "1"
     "\x1B"
     "0"
     "\x1B"
     "-"
     "\x1B"
     "=",
     false,
     {KeyStroke::Key(0x00, 0x78), KeyStroke::Key(0x00, 0x81), KeyStroke::Key(0x00, 0x82), KeyStroke::Key(0x00, 0x83)}},
    // What makes no Alt combination on the PC is Esc, then that key.
    {"Esc then Ctrl-C", "\x1B\x03", false, {pc_key::kEsc, KeyStroke::Key(0x03, 0x2E)}},
    {"Esc then Enter", "\x1B\rx", false, {pc_key::kEsc, pc_key::kEnter, kX}},
    {"Esc then a sign", "\x1B.", false, {pc_key::kEsc, KeyForAscii('.')}},
    {"Esc then Backspace", "\x1B\x7F", false, {pc_key::kEsc, pc_key::kBackspace}},
    {"Esc then a non-ASCII character", "\x1B\xC3\xA9x", false, {pc_key::kEsc, KeyStroke::Key(0x82, 0x00), kX}},

    // Cursor and editing keys.
    {"arrows", "\x1B[A\x1B[B\x1B[C\x1B[D", false, {pc_key::kUp, pc_key::kDown, pc_key::kRight, pc_key::kLeft}},
    {"arrows in application mode",
     "\x1BOA\x1BOB\x1BOC\x1BOD",
     false,
     {pc_key::kUp, pc_key::kDown, pc_key::kRight, pc_key::kLeft}},
    {"Home and End", "\x1B[H\x1B[F\x1BOH\x1BOF", false, {pc_key::kHome, pc_key::kEnd, pc_key::kHome, pc_key::kEnd}},
    {"numbered Home and End",
     "\x1B[1~\x1B[4~\x1B[7~\x1B[8~",
     false,
     {pc_key::kHome, pc_key::kEnd, pc_key::kHome, pc_key::kEnd}},
    {"Ins, Del, PgUp, PgDn",
     "\x1B[2~\x1B[3~\x1B[5~\x1B[6~",
     false,
     {pc_key::kIns, pc_key::kDel, pc_key::kPgUp, pc_key::kPgDn}},
    {"Shift-Tab", "\x1B[Z", false, {KeyStroke::Key(0x00, 0x0F)}},
    {"Ctrl-arrows", "\x1B[1;5D\x1B[1;5C", false, {KeyStroke::Key(0x00, 0x73), KeyStroke::Key(0x00, 0x74)}},
    {"Ctrl-Home and Ctrl-End",
     "\x1B[1;5H\x1B[1;5F\x1B[1;5~\x1B[4;5~",
     false,
     {pc_key::kCtrlHome, pc_key::kCtrlEnd, pc_key::kCtrlHome, pc_key::kCtrlEnd}},
    {"Ctrl-PgDn and Ctrl-PgUp", "\x1B[6;5~\x1B[5;5~", false, {KeyStroke::Key(0x00, 0x76), KeyStroke::Key(0x00, 0x84)}},
    {"Shift leaves cursor keys as they are",
     "\x1B[1;2A\x1B[1;2D\x1B[3;2~",
     false,
     {pc_key::kUp, pc_key::kLeft, pc_key::kDel}},
    {"explicit default parameters", "\x1B[1;1C\x1B[;C\x1B[0C", false, {pc_key::kRight, pc_key::kRight, pc_key::kRight}},

    // Function keys.
    {"F1-F4",
     "\x1BOP\x1BOQ\x1BOR\x1BOS",
     false,
     {pc_key::FunctionKey(1), pc_key::FunctionKey(2), pc_key::FunctionKey(3), pc_key::FunctionKey(4)}},
    {"F1-F4 as CSI", "\x1B[P\x1B[S", false, {pc_key::FunctionKey(1), pc_key::FunctionKey(4)}},
    {"F1-F5 numbered",
     "\x1B[11~\x1B[12~\x1B[13~\x1B[14~\x1B[15~",
     false,
     {pc_key::FunctionKey(1), pc_key::FunctionKey(2), pc_key::FunctionKey(3), pc_key::FunctionKey(4),
      pc_key::FunctionKey(5)}},
    {"F6-F10",
     "\x1B[17~\x1B[18~\x1B[19~\x1B[20~\x1B[21~",
     false,
     {KeyStroke::Key(0x00, 0x40), KeyStroke::Key(0x00, 0x41), KeyStroke::Key(0x00, 0x42), KeyStroke::Key(0x00, 0x43),
      KeyStroke::Key(0x00, 0x44)}},
    {"Linux console F1-F5", "\x1B[[A\x1B[[E", false, {KeyStroke::Key(0x00, 0x3B), KeyStroke::Key(0x00, 0x3F)}},

    // Modifiers: one decides, Alt before Ctrl before Shift, as for every face of the
    // machine; the function keys with each are in ModifiedFunctionKeysAsTerminalsSendThem.
    {"Ctrl+Shift arrow is the Ctrl arrow", "\x1B[1;6D", false, {pc_key::kCtrlLeft}},
    {"SS3 with a lone modifier, and with 1 before it",
     "\x1BO5C\x1BO1;5D",
     false,
     {pc_key::kCtrlRight, pc_key::kCtrlLeft}},

    // ESC before a sequence is Alt where the PC has that Alt combination, and
    // otherwise the Esc key, typed just before the key.
    {"Esc prefix with a function key",
     "\x1B\x1BOP\x1B\x1B[15~\x1B\x1B[[B",
     false,
     {KeyStroke::Key(0x00, 0x68), KeyStroke::Key(0x00, 0x6C), KeyStroke::Key(0x00, 0x69)}},
    {"Esc prefix with a key that has no Alt form",
     "\x1B\x1B[A\x1B\x1B[1;5C",
     false,
     {pc_key::kEsc, pc_key::kUp, pc_key::kEsc, pc_key::kCtrlRight}},
    {"Esc before an unknown sequence", "\x1B\x1B[Ix", false, {pc_key::kEsc, kX}},
    {"Esc before a paste", "\x1B\x1B[200~a\x1B[201~", false, {pc_key::kEsc, kA}},
    {"Esc before a sequence cut short", "\x1B\x1B[1\r", false, {pc_key::kEsc, pc_key::kEnter}},
    {"Esc three times", "\x1B\x1B\x1B", true, {pc_key::kEsc, pc_key::kEsc, pc_key::kEsc}},
    {"Esc, then ESC O after the pause", "\x1B\x1BO", true, {pc_key::kEsc, KeyStroke::Key(0x00, 0x18)}},
    {"Esc, then ESC [ after the pause", "\x1B\x1B[", true, {pc_key::kEsc}},

    // Sequences without a PC key are dropped whole.
    {"Ctrl-Up", "\x1B[1;5Ax", false, {kX}},
    {"Alt-Left", "\x1B[1;3Dx", false, {kX}},
    {"Ctrl+Alt-Left: Alt decides", "\x1B[1;7Dx", false, {kX}},
    {"Ctrl-Del", "\x1B[3;5~x", false, {kX}},
    {"Meta, which the PC lacks", "\x1B[1;9Px\x1B[1;10C", false, {kX}},
    {"F11 and F12", "\x1B[23~\x1B[24~\x1B[23;2~x", false, {kX}},
    {"number without a key", "\x1B[16~\x1B[99~x", false, {kX}},
    {"letter with a number other than 1", "\x1B[2Ax", false, {kX}},
    {"unknown final byte", "\x1B[1;5Yx", false, {kX}},
    {"SGR mouse report", "\x1B[<0;10;5Mx", false, {kX}},
    {"focus report", "\x1B[Ix", false, {kX}},
    {"private parameters", "\x1B[?1;2cx", false, {kX}},
    {"three parameters", "\x1B[27;5;97~x", false, {kX}},
    {"sub-parameters", "\x1B[1:5Cx", false, {kX}},
    {"intermediate byte", "\x1B[1 qx", false, {kX}},
    {"SS3 with a number other than 1", "\x1BO2;5Cx", false, {kX}},
    {"Linux console sequence without a key", "\x1B[[Zx", false, {kX}},
    {"very long sequence", "\x1B[1111111111111111111111111111111111111111;5~x", false, {kX}},
    {"long sequence dropped, not cut short", "\x1B[0000000000000000;5Dx", false, {kX}},
    {"huge number", "\x1B[99999999999999~x", false, {kX}},
    {"paste end outside a paste", "\x1B[201~x", false, {kX}},
    {"sequence cut short by a control key", "\x1B[1;\r", false, {pc_key::kEnter}},
    {"sequence cut short by another", "\x1B[1\x1B[B", false, {pc_key::kDown}},
    {"sequence cut short by a character", "\x1B[\xC3\xA9", false, {KeyStroke::Key(0x82, 0x00)}},

    // Bracketed paste.
    {"paste", "\x1B[200~ab\x1B[201~", false, {kA, KeyStroke::Key('b', 0x30)}},
    {"no Alt inside a paste",
     "\x1B[200~\x1B"
     "a\x1B[201~",
     false,
     {kA}},
    {"sequences inside a paste are text",
     "\x1B[200~\x1B[A\x1B[201~",
     false,
     {KeyStroke::Key('[', 0x1A), KeyStroke::Key('A', 0x1E)}},
    {"an end marker cut short is text",
     "\x1B[200~\x1B[20x\x1B[201~",
     false,
     {KeyStroke::Key('[', 0x1A), KeyStroke::Key('2', 0x03), KeyStroke::Key('0', 0x0B), kX}},
    {"end marker after a cut-short one",
     "\x1B[200~\x1B[2\x1B[201~x",
     false,
     {KeyStroke::Key('[', 0x1A), KeyStroke::Key('2', 0x03), kX}},
    {"line ends inside a paste",
     "\x1B[200~1\r2\n3\r\n4\r\r\x1B[201~",
     false,
     {KeyStroke::Key('1', 0x02), pc_key::kEnter, KeyStroke::Key('2', 0x03), pc_key::kEnter, KeyStroke::Key('3', 0x04),
      pc_key::kEnter, KeyStroke::Key('4', 0x05), pc_key::kEnter, pc_key::kEnter}},
    {"tab inside a paste, other controls dropped", "\x1B[200~\t\x03\x7F\x08\x1B[201~", false, {pc_key::kTab}},
    {"characters inside a paste", "\x1B[200~é€\x1B[201~", false, {KeyStroke::Key(0x82, 0x00)}},
    {"keys again after a paste",
     "\x1B[200~a\x1B[201~\x1B[A\x1B"
     "a",
     false,
     {kA, pc_key::kUp, AltLetterKey('A')}},
    {"empty paste", "\x1B[200~\x1B[201~\r", false, {pc_key::kEnter}},
    {"pause inside a paste changes nothing", "\x1B[200~\x1B", true, {}},
};

std::vector<KeyStroke> Decode(const DecodeCase& c, std::span<const std::string_view> pieces) {
    TerminalKeyDecoder decoder;
    std::vector<KeyStroke> keys;
    for (const std::string_view piece : pieces) {
        decoder.Feed(Bytes(piece), keys);
    }
    if (c.flush) {
        decoder.Flush(keys);
    }
    return keys;
}

TEST(TerminalKeysTest, DecodesWholeInput) {
    for (const DecodeCase& c : kCases) {
        const std::string_view pieces[] = {c.input};
        EXPECT_EQ(Decode(c, pieces), c.keys) << c.name;
    }
}

TEST(TerminalKeysTest, DecodesInputSplitAnywhere) {
    for (const DecodeCase& c : kCases) {
        for (std::size_t split = 1; split < c.input.size(); ++split) {
            const std::string_view pieces[] = {c.input.substr(0, split), c.input.substr(split)};
            EXPECT_EQ(Decode(c, pieces), c.keys) << c.name << ", split after byte " << split;
        }
    }
}

TEST(TerminalKeysTest, DecodesInputByteByByte) {
    for (const DecodeCase& c : kCases) {
        std::vector<std::string_view> pieces;
        for (std::size_t i = 0; i < c.input.size(); ++i) {
            pieces.push_back(c.input.substr(i, 1));
        }
        EXPECT_EQ(Decode(c, pieces), c.keys) << c.name;
    }
}

// The sequences a terminal may send for F`number` with modifier parameter
// `modifier`: xterm's, the numbered ones of the older terminals, SS3 with the
// modifier as older terminals send it, and with Alt held, an ESC before the key
// without Alt, as terminals that send Alt as a prefix do.
std::vector<std::string> FunctionKeySequences(int number, int modifier) {
    constexpr int kNumbers[] = {11, 12, 13, 14, 15, 17, 18, 19, 20, 21};  // F1-F10 before "~"
    const std::string m = std::to_string(modifier);
    const std::string numbered = std::to_string(kNumbers[number - 1]);
    std::vector<std::string> sequences = {"\x1B[" + numbered + ";" + m + "~"};
    if (modifier == 1) sequences.push_back("\x1B[" + numbered + "~");
    if (number <= 4) {
        const char final = static_cast<char>('P' + number - 1);
        for (const std::string prefix : {"\x1B[1;", "\x1BO", "\x1BO1;"}) sequences.push_back(prefix + m + final);
        if (modifier == 1) sequences.push_back(std::string("\x1BO") + final);
    }
    constexpr int kAltBit = 2;
    if (((modifier - 1) & kAltBit) != 0) {
        for (const std::string& sequence : FunctionKeySequences(number, modifier - kAltBit)) {
            sequences.push_back("\x1B" + sequence);
        }
    }
    return sequences;
}

TEST(TerminalKeysTest, ModifiedFunctionKeysAsTerminalsSendThem) {
    for (const testing_support::ModifiedFunctionKeys& row : testing_support::kModifiedFunctionKeys) {
        const int modifier = 1 + (row.shift ? 1 : 0) + (row.alt ? 2 : 0) + (row.ctrl ? 4 : 0);
        for (int number = 1; number <= pc_key::kFunctionKeys; ++number) {
            for (const std::string& sequence : FunctionKeySequences(number, modifier)) {
                SCOPED_TRACE(std::string(row.held) + " F" + std::to_string(number) + " as ESC" + sequence.substr(1));
                TerminalKeyDecoder decoder;
                std::vector<KeyStroke> keys;
                decoder.Feed(Bytes(sequence), keys);
                EXPECT_FALSE(decoder.Pending());
                EXPECT_EQ(keys, std::vector<KeyStroke>{row.Key(number)});
            }
        }
    }
}

struct PendingCase {
    std::string_view name;
    std::string_view input;
    bool pending;
};

TEST(TerminalKeysTest, ReportsIncompleteInput) {
    const PendingCase cases[] = {
        {"nothing", "", false},
        {"a key", "a", false},
        {"ESC", "\x1B", true},
        {"ESC ESC", "\x1B\x1B", true},
        {"ESC ESC [", "\x1B\x1B[", true},
        {"ESC [", "\x1B[", true},
        {"parameters", "\x1B[1;5", true},
        {"ESC O", "\x1BO", true},
        {"ESC [ [", "\x1B[[", true},
        {"a whole sequence", "\x1B[A", false},
        {"part of a character", "\xE2\x94", true},
        {"part of a character after Alt", "\x1B\xC3", true},
        {"in a paste", "\x1B[200~ab", false},
        {"end marker begun in a paste", "\x1B[200~\x1B[20", false},
        {"character begun in a paste", "\x1B[200~\xC3", false},
        {"after a paste", "\x1B[200~a\x1B[201~\x1B", true},
    };
    for (const PendingCase& c : cases) {
        TerminalKeyDecoder decoder;
        std::vector<KeyStroke> keys;
        decoder.Feed(Bytes(c.input), keys);
        EXPECT_EQ(decoder.Pending(), c.pending) << c.name;
        if (!c.input.starts_with("\x1B[200~")) {
            decoder.Flush(keys);
            EXPECT_FALSE(decoder.Pending()) << c.name << ", after the flush";
        }
    }
}

TEST(TerminalKeysTest, FlushDropsPartOfACharacter) {
    TerminalKeyDecoder decoder;
    std::vector<KeyStroke> keys;
    decoder.Feed(Bytes("\xC3"), keys);
    decoder.Flush(keys);
    decoder.Feed(Bytes("\xA9x"), keys);  // the rest comes too late, and stands alone
    EXPECT_EQ(keys, std::vector<KeyStroke>{kX});
}

TEST(TerminalKeysTest, FlushInsideAPasteWaitsForItsEnd) {
    TerminalKeyDecoder decoder;
    std::vector<KeyStroke> keys;
    decoder.Feed(Bytes("\x1B[200~a\x1B[20"), keys);
    decoder.Flush(keys);
    decoder.Feed(Bytes("1~\x1B"), keys);
    decoder.Flush(keys);
    EXPECT_EQ(keys, (std::vector<KeyStroke>{kA, pc_key::kEsc}));
}

// A terminal whose charset has eight bits sends a byte a character, in that charset.
TEST(TerminalKeysTest, EightBitCharsetsTypeTheirOwnCharacters) {
    struct Case {
        const char* charset;
        std::string_view typed;
        std::vector<KeyStroke> keys;
    };
    for (const Case& c : {
             Case{"ISO-8859-1", "\xE9\xA4x", {AltKeypadKey(0x82), kX}},  // é, then ¤, which CP437 lacks
             Case{"KOI8-R", "\x80\xC1", {AltKeypadKey(0xC4)}},           // ─, then Cyrillic а, which CP437 lacks
             Case{"ISO-8859-1", "\x1B[200~\xE9\x1B[201~", {AltKeypadKey(0x82)}},  // pasted as well
             Case{"ISO-8859-1", "\x1B\xE9", {pc_key::kEsc, AltKeypadKey(0x82)}},
         }) {
        SCOPED_TRACE(c.charset);
        TerminalKeyDecoder decoder(display::GlyphSet::ForCharset(c.charset).TypedCodes());
        std::vector<KeyStroke> keys;
        decoder.Feed(Bytes(c.typed), keys);
        EXPECT_FALSE(decoder.Pending()) << "a byte is a whole character";
        EXPECT_EQ(keys, c.keys);
    }
}

}  // namespace
}  // namespace keys
