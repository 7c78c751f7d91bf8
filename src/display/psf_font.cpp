#include "display/psf_font.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <map>
#include <string>

#include "text/cp437.h"
#include "text/utf8_decoder.h"

namespace display {
namespace {

// PSF1: the mark 36h 04h, a mode byte and the bytes a glyph (its lines, as a
// glyph is 8 dots wide); 256 glyphs follow, or 512 with mode bit 0. With mode bit
// 1 a Unicode table follows them: for each glyph, the characters it draws as
// little-endian 16-bit words, then FFFFh; from an FFFEh on, the entry's words are
// sequences of characters drawn as one glyph.
constexpr std::array<uint8_t, 2> kPsf1Mark = {0x36, 0x04};
constexpr std::size_t kPsf1HeaderBytes = 4;
constexpr uint8_t kPsf1Has512Glyphs = 0x01;
constexpr uint8_t kPsf1HasTable = 0x02;
constexpr uint16_t kPsf1EntryEnd = 0xFFFF;
constexpr uint16_t kPsf1Sequences = 0xFFFE;

// PSF2: the mark 72h B5h 4Ah 86h, then little-endian 32-bit words: version,
// header size, flags, glyph count, bytes a glyph, height, width. The glyphs start
// after the header, whose size the header gives; a row takes whole bytes. With flag
// bit 0 a Unicode table follows them: for each glyph, its characters in UTF-8, then
// FFh; from an FEh on, sequences.
constexpr std::array<uint8_t, 4> kPsf2Mark = {0x72, 0xB5, 0x4A, 0x86};
constexpr std::size_t kPsf2LeastHeaderBytes = 32;
enum Psf2Word : std::size_t {
    kHeaderBytes = 2,
    kFlags = 3,
    kGlyphCount = 4,
    kBytesPerGlyph = 5,
    kHeight = 6,
    kWidth = 7
};
constexpr uint32_t kPsf2HasTable = 0x01;
constexpr uint8_t kPsf2EntryEnd = 0xFF;
constexpr uint8_t kPsf2Sequences = 0xFE;

enum class TableForm { None, Psf1, Psf2 };

constexpr std::array<std::size_t, 3> kLineCounts = {16, 14, 8};

// Where a file's glyphs are and their size, as its header says.
struct Layout {
    uint64_t firstGlyph = 0;  // the offset of glyph 0
    uint64_t glyphCount = 0;
    uint64_t bytesPerGlyph = 0;
    uint64_t lines = 0;
    uint64_t width = kGlyphWidth;
    TableForm table = TableForm::None;
};

template <std::size_t N>
bool StartsWith(std::span<const uint8_t> bytes, const std::array<uint8_t, N>& mark) {
    return bytes.size() >= N && std::equal(mark.begin(), mark.end(), bytes.begin());
}

uint32_t Psf2HeaderWord(std::span<const uint8_t> bytes, Psf2Word word) {
    const std::size_t at = 4 * std::size_t{word};
    return uint32_t{bytes[at]} | uint32_t{bytes[at + 1]} << 8 | uint32_t{bytes[at + 2]} << 16 |
           uint32_t{bytes[at + 3]} << 24;
}

Layout Psf1Layout(std::span<const uint8_t> bytes) {
    if (bytes.size() < kPsf1HeaderBytes) throw FontError("it ends inside its PSF1 header");
    const uint8_t lines = bytes[3];
    return {kPsf1HeaderBytes,
            (bytes[2] & kPsf1Has512Glyphs) ? 512u : 256u,
            lines,
            lines,
            kGlyphWidth,
            (bytes[2] & kPsf1HasTable) ? TableForm::Psf1 : TableForm::None};
}

Layout Psf2Layout(std::span<const uint8_t> bytes) {
    if (bytes.size() < kPsf2LeastHeaderBytes) throw FontError("it ends inside its PSF2 header");
    const Layout layout{Psf2HeaderWord(bytes, kHeaderBytes),
                        Psf2HeaderWord(bytes, kGlyphCount),
                        Psf2HeaderWord(bytes, kBytesPerGlyph),
                        Psf2HeaderWord(bytes, kHeight),
                        Psf2HeaderWord(bytes, kWidth),
                        (Psf2HeaderWord(bytes, kFlags) & kPsf2HasTable) ? TableForm::Psf2 : TableForm::None};
    if (layout.firstGlyph < kPsf2LeastHeaderBytes) {
        throw FontError("its header gives its own size as " + std::to_string(layout.firstGlyph) +
                        " bytes; a PSF2 header takes at least 32");
    }
    return layout;
}

// The glyph that draws each character a font's Unicode table lists, the first
// where two do, from the table's start at `at` to the entry of the last glyph.
std::map<char32_t, uint32_t> GlyphsOfCharacters(std::span<const uint8_t> bytes, std::size_t at, const Layout& layout) {
    std::map<char32_t, uint32_t> glyphs;
    const auto cutShort = [&](uint64_t glyph) {
        return FontError("its Unicode table ends before the entry of glyph " + std::to_string(glyph) + " does");
    };
    for (uint32_t glyph = 0; glyph < layout.glyphCount; ++glyph) {
        bool sequences = false;
        for (;;) {
            if (layout.table == TableForm::Psf1) {
                if (at + 2 > bytes.size()) throw cutShort(glyph);
                const uint16_t word = static_cast<uint16_t>(bytes[at] | bytes[at + 1] << 8);
                at += 2;
                if (word == kPsf1EntryEnd) break;
                sequences = sequences || word == kPsf1Sequences;
                if (!sequences) glyphs.try_emplace(word, glyph);
                continue;
            }
            if (at >= bytes.size()) throw cutShort(glyph);
            if (bytes[at] == kPsf2EntryEnd) {
                ++at;
                break;
            }
            if (bytes[at] == kPsf2Sequences) {
                sequences = true;
                ++at;
                continue;
            }
            const text::Utf8Character character = text::Utf8CharacterAt(bytes, at);
            at += character.length;
            if (!sequences && character.codePoint) glyphs.try_emplace(*character.codePoint, glyph);
        }
    }
    return glyphs;
}

// Codes from `first` to `last` as the note lists them: "41h", or "01h-11h".
std::string CodeRange(uint8_t first, uint8_t last) {
    char text[16];
    if (first == last) {
        std::snprintf(text, sizeof text, "%02Xh", first);
    } else {
        std::snprintf(text, sizeof text, "%02Xh-%02Xh", first, last);
    }
    return text;
}

}  // namespace

std::string LackingNote(const std::vector<uint8_t>& lacking) {
    if (lacking.empty()) return {};
    std::string ranges;
    for (std::size_t first = 0; first < lacking.size();) {
        std::size_t last = first;
        while (last + 1 < lacking.size() && lacking[last + 1] == lacking[last] + 1) ++last;
        ranges += (ranges.empty() ? "" : ", ") + CodeRange(lacking[first], lacking[last]);
        first = last + 1;
    }
    const std::string count = std::to_string(lacking.size());
    return "it has no glyph for " + count + " of code page 437's 256 characters (" + ranges + "): the VGA's own " +
           (lacking.size() == 1 ? "is" : "are") + " drawn for " + (lacking.size() == 1 ? "it" : "them");
}

// A VGA shows 25 rows of a 14-line font in its 350-line text modes and of an 8-line
// font in its 200-line ones, where it scans each line out twice; the monitor draws
// 350 and 400 lines over the same height. So over the 16 lines of a 400-line cell a
// glyph line takes 16/14 or 2 lines: each cell line shows the glyph line at its
// middle, an 8-line glyph doubled and lines 3 and 10 of a 14-line glyph twice.
GlyphRows FitToCell(std::span<const uint8_t> rows) {
    GlyphRows cell{};
    for (std::size_t line = 0; line < cell.size(); ++line) cell[line] = rows[(2 * line + 1) * rows.size() / 32];
    return cell;
}

PsfFont ParsePsf(std::span<const uint8_t> bytes, const Font& fallback) {
    Layout layout;
    if (StartsWith(bytes, kPsf1Mark)) {
        layout = Psf1Layout(bytes);
    } else if (StartsWith(bytes, kPsf2Mark)) {
        layout = Psf2Layout(bytes);
    } else {
        throw FontError(
            "it is no PSF font: it starts with neither 36 04, the mark of PSF1, nor 72 B5 4A 86, "
            "the mark of PSF2");
    }
    if (layout.glyphCount < kCharacterCodes) {
        throw FontError("it has " + std::to_string(layout.glyphCount) +
                        " glyphs; a font needs one for each of the 256 character codes");
    }
    if (layout.width != kGlyphWidth) {
        throw FontError("its glyphs are " + std::to_string(layout.width) + " dots wide; the adapter's are 8");
    }
    if (std::find(kLineCounts.begin(), kLineCounts.end(), layout.lines) == kLineCounts.end()) {
        throw FontError("its glyphs are " + std::to_string(layout.lines) +
                        " lines tall; the adapter takes 16, 14 or 8");
    }
    if (layout.bytesPerGlyph != layout.lines) {
        throw FontError("its glyphs take " + std::to_string(layout.bytesPerGlyph) + " bytes each, not the " +
                        std::to_string(layout.lines) + " of " + std::to_string(layout.lines) + " lines of 8 dots");
    }
    // The header's words are 32-bit, so this cannot overflow.
    const uint64_t glyphsEnd = layout.firstGlyph + kCharacterCodes * layout.bytesPerGlyph;
    if (glyphsEnd > bytes.size()) {
        throw FontError("it ends at byte " + std::to_string(bytes.size()) + ", before its 256th glyph does (at byte " +
                        std::to_string(glyphsEnd) + ")");
    }
    const auto glyph = [&](uint64_t index) {
        return FitToCell(bytes.subspan(layout.firstGlyph + index * layout.lines, layout.lines));
    };
    PsfFont font;
    const auto set = [&](std::size_t code, const auto& rows) {
        std::copy(rows.begin(), rows.end(), font.font.Glyph(code).begin());
    };
    if (layout.table == TableForm::None) {
        for (std::size_t code = 0; code < kCharacterCodes; ++code) set(code, glyph(code));
        return font;
    }
    const uint64_t tableStart = layout.firstGlyph + layout.glyphCount * layout.bytesPerGlyph;
    if (tableStart > bytes.size()) throw FontError("it ends before its last glyph does");
    const std::map<char32_t, uint32_t> glyphs = GlyphsOfCharacters(bytes, static_cast<std::size_t>(tableStart), layout);
    for (std::size_t code = 0; code < kCharacterCodes; ++code) {
        const auto found = glyphs.find(text::Cp437ToUnicode(static_cast<uint8_t>(code)));
        if (found != glyphs.end()) {
            set(code, glyph(found->second));
        } else {
            set(code, fallback.Glyph(code));
            font.lacking.push_back(static_cast<uint8_t>(code));
        }
    }
    return font;
}

}  // namespace display
