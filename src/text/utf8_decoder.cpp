#include "text/utf8_decoder.h"

#include "text/cp437.h"

namespace text {

Utf8Decoder::Status Utf8Decoder::Step(uint8_t byte) {
    if (remaining_ != 0) {
        if ((byte & 0xC0) != 0x80) {
            remaining_ = 0;
            return Status::Interrupted;
        }
        codePoint_ = (codePoint_ << 6) | (byte & 0x3F);
        if (--remaining_ != 0) {
            return Status::NeedMore;
        }
        const bool surrogate = codePoint_ >= 0xD800 && codePoint_ <= 0xDFFF;
        return codePoint_ < minimum_ || surrogate || codePoint_ > 0x10FFFF ? Status::Invalid : Status::Complete;
    }
    if (byte < 0x80) {
        codePoint_ = byte;
        return Status::Complete;
    }
    // The lead byte says how many continuation bytes follow, and its low bits
    // are the top of the code point.
    if (byte >= 0xC0 && byte < 0xE0) {
        codePoint_ = byte & 0x1F;
        remaining_ = 1;
        minimum_ = 0x80;
    } else if (byte >= 0xE0 && byte < 0xF0) {
        codePoint_ = byte & 0x0F;
        remaining_ = 2;
        minimum_ = 0x800;
    } else if (byte >= 0xF0 && byte < 0xF8) {
        codePoint_ = byte & 0x07;
        remaining_ = 3;
        minimum_ = 0x10000;
    } else {
        return Status::Invalid;  // a continuation byte with no lead, or no lead byte at all
    }
    return Status::NeedMore;
}

Utf8Character Utf8CharacterAt(std::span<const uint8_t> text, std::size_t at) {
    Utf8Decoder decoder;
    for (std::size_t next = at; next < text.size(); ++next) {
        switch (decoder.Step(text[next])) {
            case Utf8Decoder::Status::NeedMore: break;
            case Utf8Decoder::Status::Complete: return {decoder.CodePoint(), next + 1 - at};
            case Utf8Decoder::Status::Invalid: return {std::nullopt, next + 1 - at};
            case Utf8Decoder::Status::Interrupted: return {std::nullopt, next - at};
        }
    }
    return {std::nullopt, text.size() - at};
}

std::vector<uint8_t> Cp437Codes(std::string_view utf8) {
    std::vector<uint8_t> codes;
    for (std::size_t at = 0; at < utf8.size();) {
        const Utf8Character character = Utf8CharacterAt(utf8, at);
        codes.push_back(character.codePoint ? UnicodeToCp437(*character.codePoint).value_or('?') : uint8_t{'?'});
        at += character.length;
    }
    return codes;
}

}  // namespace text
