#include "keys/terminal_keys.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <string_view>
#include <utility>

#include "keys/private/text_keys.h"

namespace keys {
namespace {

using platform::KeyStroke;

constexpr uint8_t kEscape = 0x1B;
// What most terminals send for the Backspace key.
constexpr uint8_t kDelete = 0x7F;

// A bracketed paste comes as ESC [ 2 0 0 ~, the text, ESC [ 2 0 1 ~.
constexpr int kPasteStartNumber = 200;
constexpr std::string_view kPasteEnd = "\x1b[201~";

// The modifier parameter of xterm's sequences: 1 plus Shift 1, Alt 2, Ctrl 4, Meta 8.
constexpr int kNoModifier = 1;
constexpr int kShiftBit = 1;
constexpr int kAltBit = 2;
constexpr int kCtrlBit = 4;
constexpr int kLargestModifier = 1 + kShiftBit + kAltBit + kCtrlBit;  // above it Meta is held, which the PC lacks

// The modifiers a sequence's parameter says were held; nothing with Meta among them.
std::optional<KeyModifiers> ModifiersOf(int parameter) {
    if (parameter < kNoModifier || parameter > kLargestModifier) return std::nullopt;
    const int bits = parameter - 1;
    return KeyModifiers{.shift = (bits & kShiftBit) != 0, .ctrl = (bits & kCtrlBit) != 0, .alt = (bits & kAltBit) != 0};
}

// The PC key that a sequence names; what it gives with the modifiers held is
// KeyWith's business, the same for every face of the machine.
struct SequenceKey {
    int code;  // the final byte after ESC [ or ESC O, or the number before "~"
    PcKey key;
    bool shifted = false;  // the sequence is the key's with Shift held
};

// ESC [ x and ESC O x; with modifiers ESC [ 1 ; m x, and after ESC O, as older
// terminals send them, ESC O m x or ESC O 1 ; m x.
constexpr SequenceKey kFinalByteKeys[] = {
    {'A', PcKey::Up},   {'B', PcKey::Down}, {'C', PcKey::Right},     {'D', PcKey::Left},  // the arrows
    {'H', PcKey::Home}, {'F', PcKey::End},  {'Z', PcKey::Tab, true},  // ESC [ Z is the terminal's Shift-Tab
    {'P', PcKey::F1},   {'Q', PcKey::F2},   {'R', PcKey::F3},        {'S', PcKey::F4},  // F1-F4
};
static_assert(std::size(kFinalByteKeys) == 4 + 3 + 4, "arrows, Home, End, Shift-Tab, F1-F4");

// ESC [ n ~; with modifiers ESC [ n ; m ~. The numbers of F1-F10 skip 16, as
// those of the old terminals did; F11 and F12 (23 and 24) are no keys of the PC.
constexpr SequenceKey kNumberedKeys[] = {
    {1, PcKey::Home}, {2, PcKey::Ins}, {3, PcKey::Del}, {4, PcKey::End}, {5, PcKey::PgUp}, {6, PcKey::PgDn},  //
    {7, PcKey::Home}, {8, PcKey::End},  // Home and End as rxvt sends them
    {11, PcKey::F1},  {12, PcKey::F2}, {13, PcKey::F3}, {14, PcKey::F4}, {15, PcKey::F5},   // F1-F5
    {17, PcKey::F6},  {18, PcKey::F7}, {19, PcKey::F8}, {20, PcKey::F9}, {21, PcKey::F10},  // F6-F10
};
static_assert(std::size(kNumberedKeys) == 8 + pc_key::kFunctionKeys, "editing keys and F1-F10");

// The Linux console sends F1-F5 as ESC [ [ A to ESC [ [ E.
constexpr uint8_t kLinuxF1 = 'A';
constexpr uint8_t kLinuxF5 = 'E';

std::optional<SequenceKey> Find(std::span<const SequenceKey> table, int code) {
    const auto key = std::find_if(table.begin(), table.end(),
                                  [code](const SequenceKey& entry) { return entry.code == code; });
    return key == table.end() ? std::nullopt : std::optional(*key);
}

struct SequenceNumbers {
    int code = 1;
    int modifier = kNoModifier;
};

// The parameters "n;m" of a key sequence; an empty or zero field means 1. After
// ESC O (`ss3`) a lone number is the modifier. Nothing for any other form (a third
// field, private markers, sub-parameters, intermediate bytes), which no key here
// is sent with.
std::optional<SequenceNumbers> ParseParameters(std::span<const uint8_t> bytes, bool ss3) {
    constexpr int kLargest = 100000;  // far above any key's number, and safe to scale by 10
    std::array<int, 2> fields{};
    std::size_t field = 0;
    for (const uint8_t byte : bytes) {
        if (byte == ';') {
            if (++field == fields.size()) {
                return std::nullopt;
            }
        } else if (byte >= '0' && byte <= '9') {
            fields[field] = std::min(fields[field] * 10 + (byte - '0'), kLargest);
        } else {
            return std::nullopt;
        }
    }
    if (ss3 && field == 0 && !bytes.empty()) return SequenceNumbers{1, std::max(fields[0], 1)};
    return SequenceNumbers{std::max(fields[0], 1), std::max(fields[1], 1)};
}

constexpr bool IsLetter(uint8_t byte) { return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z'); }

}  // namespace

void TerminalKeyDecoder::Feed(std::span<const uint8_t> bytes, std::vector<KeyStroke>& keys) {
    for (const uint8_t byte : bytes) {
        Step(byte, keys);
    }
}

bool TerminalKeyDecoder::Pending() const { return !inPaste_ && (state_ != State::Ground || utf8_.InCharacter()); }

void TerminalKeyDecoder::Flush(std::vector<KeyStroke>& keys) {
    if (inPaste_) {
        return;
    }
    utf8_.Reset();
    const State state = std::exchange(state_, State::Ground);
    if (std::exchange(altPrefix_, false)) {
        keys.push_back(pc_key::kEsc);
    }
    if (state == State::Escape) {
        keys.push_back(pc_key::kEsc);
    } else if (state == State::Ss3 && parameterLength_ == 0) {
        keys.push_back(AltLetterKey('O'));
    }
}

void TerminalKeyDecoder::Step(uint8_t byte, std::vector<KeyStroke>& keys) {
    if (utf8_.InCharacter() && CharacterStep(byte, keys)) {
        return;
    }
    if (inPaste_) {
        PasteStep(byte, keys);
        return;
    }
    switch (state_) {
        case State::Ground: GroundStep(byte, keys); return;
        case State::Escape: EscapeStep(byte, keys); return;
        case State::Csi:
        case State::Ss3:
        case State::LinuxFunction: SequenceStep(byte, keys); return;
    }
}

void TerminalKeyDecoder::GroundStep(uint8_t byte, std::vector<KeyStroke>& keys) {
    if (byte == kEscape) {
        state_ = State::Escape;
    } else if (byte == kDelete) {
        keys.push_back(pc_key::kBackspace);
    } else if (byte < 0x80) {
        keys.push_back(KeyForAscii(byte));
    } else {
        NonAsciiStep(byte, keys);
    }
}

void TerminalKeyDecoder::NonAsciiStep(uint8_t byte, std::vector<KeyStroke>& keys) {
    if (!eightBitCodes_) {
        CharacterStep(byte, keys);
    } else if (const std::optional<uint8_t> code = (*eightBitCodes_)[byte - 0x80]) {
        keys.push_back(AltKeypadKey(*code));
    }
}

void TerminalKeyDecoder::EscapeStep(uint8_t byte, std::vector<KeyStroke>& keys) {
    state_ = State::Ground;
    if (byte == '[' || byte == 'O') {
        // An ESC before this one stays with the sequence (PushNamedKey).
        state_ = byte == '[' ? State::Csi : State::Ss3;
        parameterLength_ = 0;
        parametersOverflowed_ = false;
        return;
    }
    if (byte == kEscape) {
        // Esc pressed twice, or Alt with a key whose sequence begins with ESC, as
        // terminals that send Alt as an ESC before the key do: which one, the
        // rest tells. Of three ESCs the first stood alone.
        if (std::exchange(altPrefix_, true)) keys.push_back(pc_key::kEsc);
        state_ = State::Escape;
        return;
    }
    if (std::exchange(altPrefix_, false)) {
        keys.push_back(pc_key::kEsc);  // no sequence follows the first ESC: it was the Esc key
    }
    constexpr KeyModifiers kAlt{.alt = true};
    std::optional<KeyStroke> alt;
    if (IsLetter(byte)) {
        alt = LetterWith(static_cast<char>(byte), kAlt);
    } else if (const std::optional<PcKey> topRow = TopRowKey(static_cast<char>(byte))) {
        alt = KeyWith(*topRow, kAlt);
    }
    if (alt) {
        keys.push_back(*alt);
    } else {
        // No Alt combination that the PC knows, so the Esc was a key of its own,
        // typed just before this one (Esc then Ctrl-C, say).
        keys.push_back(pc_key::kEsc);
        GroundStep(byte, keys);
    }
}

void TerminalKeyDecoder::SequenceStep(uint8_t byte, std::vector<KeyStroke>& keys) {
    if (byte < 0x20 || byte >= 0x7F) {
        // No sequence holds a control or non-ASCII byte: the sequence was cut
        // short, so it is dropped and the byte read on its own.
        state_ = State::Ground;
        PushNamedKey(std::nullopt, {}, keys);
        GroundStep(byte, keys);
    } else if (state_ == State::LinuxFunction) {
        state_ = State::Ground;
        std::optional<PcKey> key;
        if (byte >= kLinuxF1 && byte <= kLinuxF5) key = FunctionKey(byte - kLinuxF1 + 1);
        PushNamedKey(key, {}, keys);
    } else if (byte < 0x40) {
        // Parameter and intermediate bytes, kept up to the final byte.
        if (parameterLength_ < parameters_.size()) {
            parameters_[parameterLength_++] = byte;
        } else {
            parametersOverflowed_ = true;
        }
    } else {
        FinishSequence(byte, keys);
    }
}

void TerminalKeyDecoder::FinishSequence(uint8_t finalByte, std::vector<KeyStroke>& keys) {
    const State kind = std::exchange(state_, State::Ground);
    const std::span<const uint8_t> parameters(parameters_.data(), parameterLength_);
    if (kind == State::Csi && finalByte == '[' && parameters.empty() && !parametersOverflowed_) {
        state_ = State::LinuxFunction;
        return;
    }
    std::optional<SequenceNumbers> numbers;
    if (!parametersOverflowed_) numbers = ParseParameters(parameters, kind == State::Ss3);
    const bool numbered = kind == State::Csi && finalByte == '~';
    if (numbers && numbered && numbers->code == kPasteStartNumber && numbers->modifier == kNoModifier) {
        PushNamedKey(std::nullopt, {}, keys);  // an Esc typed just before the paste
        inPaste_ = true;
        return;
    }
    std::optional<SequenceKey> key;
    std::optional<KeyModifiers> held;
    if (numbers) {
        // A letter takes no number but 1, the default, before its modifier.
        key = numbered             ? Find(kNumberedKeys, numbers->code)
              : numbers->code == 1 ? Find(kFinalByteKeys, finalByte)
                                   : std::nullopt;
        held = ModifiersOf(numbers->modifier);
    }
    if (!key || !held) {
        PushNamedKey(std::nullopt, {}, keys);
        return;
    }
    held->shift = held->shift || key->shifted;
    PushNamedKey(key->key, *held, keys);
}

void TerminalKeyDecoder::PushNamedKey(std::optional<PcKey> key, KeyModifiers held, std::vector<KeyStroke>& keys) {
    if (std::exchange(altPrefix_, false)) {
        KeyModifiers withAlt = held;
        withAlt.alt = true;
        if (const std::optional<KeyStroke> alt = key ? KeyWith(*key, withAlt) : std::nullopt) {
            keys.push_back(*alt);
            return;
        }
        keys.push_back(pc_key::kEsc);
    }
    if (const std::optional<KeyStroke> pc = key ? KeyWith(*key, held) : std::nullopt) {
        keys.push_back(*pc);
    }
}

void TerminalKeyDecoder::PasteStep(uint8_t byte, std::vector<KeyStroke>& keys) {
    if (pasteEndMatched_ > 0) {
        if (byte == static_cast<uint8_t>(kPasteEnd[pasteEndMatched_])) {
            if (++pasteEndMatched_ == kPasteEnd.size()) {
                inPaste_ = false;
                pasteEndMatched_ = 0;
                pasteAfterCr_ = false;
            }
            return;
        }
        // Not the end after all. The ESC was pasted text, dropped like the other
        // control characters in it, and what came after it is text too.
        const std::string_view text = kPasteEnd.substr(1, pasteEndMatched_ - 1);
        pasteEndMatched_ = 0;
        for (const char character : text) {
            PasteText(static_cast<uint8_t>(character), keys);
        }
    }
    if (byte == kEscape) {
        pasteEndMatched_ = 1;
    } else {
        PasteText(byte, keys);
    }
}

void TerminalKeyDecoder::PasteText(uint8_t byte, std::vector<KeyStroke>& keys) {
    const bool afterCr = std::exchange(pasteAfterCr_, byte == '\r');
    if (byte == '\r' || byte == '\n') {
        if (byte == '\r' || !afterCr) {
            keys.push_back(pc_key::kEnter);
        }
    } else if (byte == '\t') {
        keys.push_back(pc_key::kTab);
    } else if (byte >= 0x20 && byte < kDelete) {
        keys.push_back(KeyForAscii(byte));
    } else if (byte >= 0x80) {
        NonAsciiStep(byte, keys);
    }
    // Other control characters are not text: pasting them presses no keys.
}

bool TerminalKeyDecoder::CharacterStep(uint8_t byte, std::vector<KeyStroke>& keys) {
    switch (utf8_.Step(byte)) {
        case text::Utf8Decoder::Status::NeedMore:
        case text::Utf8Decoder::Status::Invalid:  // dropped
            return true;
        case text::Utf8Decoder::Status::Complete:
            if (const std::optional<KeyStroke> key = AltKeypadKeyFor(utf8_.CodePoint())) {
                keys.push_back(*key);
            }
            return true;
        case text::Utf8Decoder::Status::Interrupted: break;
    }
    return false;
}

}  // namespace keys
