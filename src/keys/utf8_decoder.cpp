#include "keys/utf8_decoder.h"

#include "display/cp437.h"

namespace keys {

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

std::vector<uint8_t> Cp437Codes(std::string_view utf8) {
    std::vector<uint8_t> codes;
    Utf8Decoder decoder;
    for (std::size_t at = 0; at < utf8.size();) {
        switch (decoder.Step(static_cast<uint8_t>(utf8[at]))) {
            case Utf8Decoder::Status::NeedMore: ++at; break;
            case Utf8Decoder::Status::Complete:
                codes.push_back(display::UnicodeToCp437(decoder.CodePoint()).value_or('?'));
                ++at;
                break;
            case Utf8Decoder::Status::Invalid:
                codes.push_back('?');
                ++at;
                break;
            // The byte begins the next character: it is fed again.
            case Utf8Decoder::Status::Interrupted: codes.push_back('?'); break;
        }
    }
    if (decoder.InCharacter()) codes.push_back('?');
    return codes;
}

}  // namespace keys
