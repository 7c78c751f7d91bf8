#include "art/private/bbs_codes.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <string_view>

#include "display/ansi_color.h"

namespace art::codes {

// One way a format spells a code: an introducer, an operand of `fewest` to `most`
// characters of one kind, then a terminator, and what the code does.
struct Codes::Spelling {
    enum class Operand : uint8_t { None, Hex, Decimal, Byte };
    std::string_view introducer;
    Operand operand = Operand::None;
    std::size_t fewest = 0;
    std::size_t most = 0;
    std::string_view terminator;
    // What the code does; none for an operand that makes no code of this spelling.
    std::optional<Action> (*act)(std::span<const uint8_t> operand) = nullptr;
    // Whether a code of this spelling in a file shows the file's format.
    bool showsFormat = false;
};

namespace {

using Kind = Action::Kind;
using Spelling = Codes::Spelling;
using Operand = Spelling::Operand;

int NumberOf(std::span<const uint8_t> digits, int base) {
    int number = 0;
    for (const uint8_t digit : digits) number = number * base + (digit <= '9' ? digit - '0' : (digit | 0x20) - 'a' + 10);
    return number;
}

template <Kind kind, int value = 0>
std::optional<Action> Always(std::span<const uint8_t>) {
    return Action{kind, value};
}

// PCBoard: @X and the attribute in hexadecimal, background first; @X00 keeps the
// colours and @XFF brings them back.
std::optional<Action> PcBoardColors(std::span<const uint8_t> operand) {
    const int attribute = NumberOf(operand, 16);
    if (attribute == 0x00) return Action{Kind::SaveColors};
    if (attribute == 0xFF) return Action{Kind::RestoreColors};
    return Action{Kind::Attribute, attribute};
}

std::optional<Action> PcBoardColumn(std::span<const uint8_t> operand) {
    return Action{Kind::Column, NumberOf(operand, 10)};
}

constexpr Spelling kPcBoard[] = {
    {"@X", Operand::Hex, 2, 2, "", PcBoardColors, true},
    {"@CLS@", Operand::None, 0, 0, "", Always<Kind::Clear, -1>},
    {"@POS:", Operand::Decimal, 1, 3, "@", PcBoardColumn},
};

// Wildcat: the attribute in hexadecimal between two @, background first.
std::optional<Action> WildcatColors(std::span<const uint8_t> operand) {
    return Action{Kind::Attribute, NumberOf(operand, 16)};
}

constexpr Spelling kWildcat[] = {
    {"@", Operand::Hex, 2, 2, "@", WildcatColors, true},
};

// Renegade: |00 to |15 the foreground, |16 to |23 the background.
std::optional<Action> RenegadeColors(std::span<const uint8_t> operand) {
    constexpr int kColors = 16;
    constexpr int kBackgrounds = 8;
    const int code = NumberOf(operand, 10);
    if (code < kColors) return Action{Kind::Foreground, code};
    if (code < kColors + kBackgrounds) return Action{Kind::Background, code - kColors};
    return std::nullopt;
}

constexpr Spelling kRenegade[] = {
    {"|", Operand::Decimal, 2, 2, "", RenegadeColors, true},
};

// WWIV: a heart (^C) and a digit, one of the ten colours that each caller may
// choose; these are the ones a new caller has.
std::optional<Action> WwivColors(std::span<const uint8_t> operand) {
    static constexpr uint8_t kDefaultColors[10] = {
        0x07,  // 0: light grey
        0x0B,  // 1: light cyan
        0x0E,  // 2: yellow
        0x05,  // 3: magenta
        0x1F,  // 4: white on blue
        0x02,  // 5: green
        0x8C,  // 6: light red, blinking
        0x09,  // 7: light blue
        0x01,  // 8: blue
        0x03,  // 9: cyan
    };
    return Action{Kind::Attribute, kDefaultColors[operand[0] - '0']};
}

constexpr Spelling kWwiv[] = {
    {"\x03", Operand::Decimal, 1, 1, "", WwivColors, true},
};

// Ctrl-A: ^A and a character, in either case. Its colours are in ANSI's order
// (black, red, green, yellow, blue, magenta, cyan, white): letters for the
// foreground, which keeps its brightness, digits for the background.
std::optional<Action> CtrlACode(std::span<const uint8_t> operand) {
    constexpr std::string_view kHues = "KRGYBMCW";
    const uint8_t code = operand[0];
    // A character from 80h on moves the cursor right by its value less 7Fh.
    constexpr uint8_t kFirstMove = 0x80;
    if (code >= kFirstMove) return Action{Kind::Move, 0, code - (kFirstMove - 1)};
    const auto letter = static_cast<char>(std::toupper(code));
    if (const std::size_t hue = kHues.find(letter); hue != std::string_view::npos) {
        return Action{Kind::Hue, display::AdapterColorOf(static_cast<uint8_t>(hue))};
    }
    if (letter >= '0' && letter <= '7') {
        return Action{Kind::Background, display::AdapterColorOf(static_cast<uint8_t>(letter - '0'))};
    }
    switch (letter) {
        case 'H': return Action{Kind::Bright};
        case 'I': return Action{Kind::Blink};
        case 'N':
        case '-':
        case '_': return Action{Kind::Normal};
        case 'L': return Action{Kind::Clear, -1};
        case '>': return Action{Kind::EraseToEnd};
        case '<': return Action{Kind::Move, 0, -1};
        case '[': return Action{Kind::CarriageReturn};
        case ']': return Action{Kind::LineFeed};
        case 'A': return Action{Kind::Character, 0x01};
        case 'Z': return Action{Kind::End};
        // Pauses and delays, and the date and time of the day it was shown.
        case 'P':
        case 'Q':
        case ',':
        case ';':
        case '.':
        case 'D':
        case 'T': return Action{Kind::Nothing};
        default: return std::nullopt;
    }
}

constexpr Spelling kCtrlA[] = {
    {"\x01", Operand::Byte, 1, 1, "", CtrlACode, true},
};

// Avatar/0: ^L clears in cyan, ^Y repeats a character, ^V and a command byte
// sets colours and moves the cursor.
std::optional<Action> AvatarAttribute(std::span<const uint8_t> operand) {
    // Blink is ^V^B's to set: the attribute's own bit 7 is not taken.
    return Action{Kind::Attribute, operand[0] & 0x7F};
}

std::optional<Action> AvatarRepeat(std::span<const uint8_t> operand) {
    return Action{Kind::Repeat, operand[0], operand[1]};
}

std::optional<Action> AvatarPosition(std::span<const uint8_t> operand) {
    return Action{Kind::Position, operand[0], operand[1]};
}

template <int rows, int columns>
std::optional<Action> AvatarMove(std::span<const uint8_t>) {
    return Action{Kind::Move, rows, columns};
}

constexpr int kAvatarClearAttribute = 0x03;

constexpr Spelling kAvatar[] = {
    {"\x0C", Operand::None, 0, 0, "", Always<Kind::Clear, kAvatarClearAttribute>},
    {"\x19", Operand::Byte, 2, 2, "", AvatarRepeat},
    {"\x16\x01", Operand::Byte, 1, 1, "", AvatarAttribute, true},
    {"\x16\x02", Operand::None, 0, 0, "", Always<Kind::Blink>, true},
    {"\x16\x03", Operand::None, 0, 0, "", AvatarMove<-1, 0>, true},
    {"\x16\x04", Operand::None, 0, 0, "", AvatarMove<1, 0>, true},
    {"\x16\x05", Operand::None, 0, 0, "", AvatarMove<0, -1>, true},
    {"\x16\x06", Operand::None, 0, 0, "", AvatarMove<0, 1>, true},
    {"\x16\x07", Operand::None, 0, 0, "", Always<Kind::EraseToEnd>, true},
    {"\x16\x08", Operand::Byte, 2, 2, "", AvatarPosition, true},
};

std::span<const Spelling> SpellingsOf(Format format) {
    switch (format) {
        case Format::PcBoard: return kPcBoard;
        case Format::Avatar: return kAvatar;
        case Format::Renegade: return kRenegade;
        case Format::CtrlA: return kCtrlA;
        case Format::Wildcat: return kWildcat;
        case Format::Wwiv: return kWwiv;
        default: return {};
    }
}

bool IsOfOperand(Operand operand, uint8_t byte) {
    switch (operand) {
        case Operand::None: return false;
        case Operand::Hex: return std::isxdigit(byte) != 0;
        case Operand::Decimal: return std::isdigit(byte) != 0;
        case Operand::Byte: return true;
    }
    return false;
}

bool IsControl(uint8_t byte) { return byte < 0x20; }

// How `spelling` fits the text at `at`.
struct Fit {
    enum class Kind : uint8_t { No, Yes, Short } kind = Kind::No;  // Short: it would, but the text ends first
    std::size_t length = 0;
    std::optional<Action> action;
};

Fit FitOf(const Spelling& spelling, std::span<const uint8_t> text, std::size_t at) {
    using Fits = Fit::Kind;
    const auto unfit = [](Fits kind) { return Fit{kind, 0, std::nullopt}; };
    std::size_t next = at;
    const auto follows = [&](std::string_view part) {
        for (const char expected : part) {
            if (next == text.size()) return Fits::Short;
            if (text[next] != static_cast<uint8_t>(expected)) return Fits::No;
            ++next;
        }
        return Fits::Yes;
    };
    if (const Fits introduced = follows(spelling.introducer); introduced != Fits::Yes) return unfit(introduced);
    const std::size_t operandBegin = next;
    while (next - operandBegin < spelling.most && next < text.size() && IsOfOperand(spelling.operand, text[next])) {
        ++next;
    }
    if (next - operandBegin < spelling.fewest) return unfit(next == text.size() ? Fits::Short : Fits::No);
    const std::span<const uint8_t> operand = text.subspan(operandBegin, next - operandBegin);
    if (const Fits terminated = follows(spelling.terminator); terminated != Fits::Yes) return unfit(terminated);
    std::optional<Action> action = spelling.act(operand);
    if (!action) return unfit(Fits::No);
    return {Fits::Yes, next - at, action};
}

}  // namespace

Codes::Codes(Format format) : spellings_(SpellingsOf(format)) {
    for (const Spelling& spelling : spellings_) begins_[static_cast<uint8_t>(spelling.introducer.front())] = true;
}

Match Codes::At(std::span<const uint8_t> text, std::size_t at) const {
    if (!MayBegin(text[at])) return {};
    bool cutOff = false;
    for (const Spelling& spelling : spellings_) {
        const Fit fit = FitOf(spelling, text, at);
        if (fit.kind == Fit::Kind::Yes) return {Match::Kind::Code, *fit.action, fit.length, spelling.showsFormat};
        cutOff |= fit.kind == Fit::Kind::Short;
    }
    // A printable introducer that begins no code is a character; a control
    // character shows nothing, whatever follows it.
    if (!IsControl(text[at])) return {};
    if (cutOff) return {Match::Kind::CutOff, {}, text.size() - at};
    return {Match::Kind::Unknown, {}, std::min<std::size_t>(2, text.size() - at)};
}

bool Codes::Shown(std::span<const uint8_t> text) const {
    for (std::size_t at = 0; at < text.size(); ++at) {
        const Match match = At(text, at);
        if (match.kind == Match::Kind::Code && match.showsFormat) return true;
    }
    return false;
}

std::string Spelt(std::span<const uint8_t> code) {
    std::string spelt;
    for (const uint8_t byte : code) {
        if (IsControl(byte)) {
            spelt += '^';
            spelt += static_cast<char>(byte + '@');
        } else {
            spelt += static_cast<char>(byte);
        }
    }
    return spelt;
}

}  // namespace art::codes
