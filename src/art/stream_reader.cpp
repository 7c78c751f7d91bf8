// ANSI, plain text and the BBS world's text formats (PCBoard, Avatar/0,
// Renegade, Ctrl-A, Wildcat, WWIV): a stream of characters and codes written on
// a canvas as ANSI.SYS would show it.

#include <algorithm>
#include <array>
#include <string>

#include "art/music.h"
#include "art/private/bbs_codes.h"
#include "art/private/canvas.h"
#include "art/private/format_readers.h"
#include "art/private/sgr.h"
#include "display/ansi_color.h"
#include "display/palette.h"
#include "text/cp437.h"
#include "text/utf8_decoder.h"

namespace art::readers {
namespace {

constexpr uint8_t kCarriageReturn = 0x0D;
constexpr uint8_t kLineFeed = 0x0A;
constexpr uint8_t kTab = 0x09;
constexpr uint8_t kBright = 8;

// A colour that SGR or PabloDraw sets, as a number of the reading's ColorTable:
// one of the adapter's sixteen, which bold and blink make bright, or an exact
// colour (24-bit, or one of the terminal's 256), shown as it is given whatever
// bold or blink say.
struct SetColor {
    uint32_t number = 0;
    bool exact = false;
};

// The colours and renditions that SGR sets, and the colours they give a cell:
// ANSI.SYS keeps bold on the foreground and blink on the background whichever way
// round reverse puts the colours.
struct Rendition {
    SetColor foreground{7};
    SetColor background{0};
    bool bold = false;
    bool blink = false;
    bool reverse = false;
    bool concealed = false;

    [[nodiscard]] ColoredCell CellOf(uint8_t character) const {
        const SetColor& fore = reverse ? background : foreground;
        const SetColor& back = reverse ? foreground : background;
        ColoredCell cell{character, fore.number, back.number};
        if (bold && !fore.exact) cell.foreground |= kBright;
        if (concealed) cell.foreground = cell.background;
        if (blink && !back.exact) cell.background |= kBright;
        return cell;
    }
};

// A control sequence ESC [ parameters intermediates final, as far as it was read.
struct ControlSequence {
    static constexpr int kMaxParameters = 16;
    static constexpr int kMaxValue = 9999;
    std::array<int, kMaxParameters> values{};  // -1 where a parameter is empty
    int count = 0;
    bool privateMarker = false;  // a parameter byte < = > ?, as in ESC[?7h
    bool intermediate = false;
    uint8_t final = 0;

    [[nodiscard]] int Get(int index, int fallback) const {
        return index < count && values[static_cast<std::size_t>(index)] >= 0 ? values[static_cast<std::size_t>(index)]
                                                                             : fallback;
    }
    // A count of 0 moves as 1 does.
    [[nodiscard]] int Count(int index) const { return std::max(1, Get(index, 1)); }
    void Push(int value) {
        if (count < kMaxParameters) values[static_cast<std::size_t>(count++)] = value;
    }
};

// The reading's checkpoint, called once every kCheckpointBytes of a pass over the
// text.
class Checkpoints {
public:
    explicit Checkpoints(const std::function<void()>& checkpoint) : checkpoint_(checkpoint) {}

    // The pass has come to `offset`.
    void At(std::size_t offset) {
        if (offset < next_ || !checkpoint_) return;
        checkpoint_();
        next_ = offset + kCheckpointBytes;
    }

private:
    const std::function<void()>& checkpoint_;
    std::size_t next_ = kCheckpointBytes;
};

// Whether `text` (up to an 1Ah) is UTF-8 with at least one character beyond ASCII.
bool IsUtf8Text(std::span<const uint8_t> content, Checkpoints checkpoints) {
    bool beyondAscii = false;
    for (std::size_t at = 0; at < content.size() && content[at] != sauce::kEndOfFile;) {
        checkpoints.At(at);
        const text::Utf8Character character = text::Utf8CharacterAt(content, at);
        if (!character.codePoint) return false;
        beyondAscii |= character.length > 1;
        at += character.length;
    }
    return beyondAscii;
}

constexpr int kIceColorsMode = 33;

// A music string opens with ESC [ M or ESC [ N and ends with 0Eh (SO).
constexpr uint8_t kMusicEnd = 0x0E;

bool IsMusicOpening(uint8_t byte) { return byte == 'M' || byte == 'N'; }

// Whether `byte` may stand in a music string: the play language's printable
// characters and the blanks and line ends between them.
bool IsMusicText(uint8_t byte) {
    return (byte >= 0x20 && byte < 0x7F) || byte == kCarriageReturn || byte == kLineFeed || byte == kTab;
}

}  // namespace

class StreamReader {
public:
    StreamReader(std::span<const uint8_t> content, Format format, int width, const ReadOptions& options, Piece& piece)
        : bytes_(content),
          escapes_(format != Format::Text),
          codes_(format),
          utf8_(options.encoding == TextEncoding::Utf8 ||
                (options.encoding == TextEncoding::Detect && piece.fontName.empty() &&
                 IsUtf8Text(content, Checkpoints(options.checkpoint)))),
          iceColorsOption_(options.iceColors),
          checkpoints_(options.checkpoint),
          canvas_(width),
          piece_(piece) {}

    // Takes the next thing of the text (a character, a code, an escape sequence or
    // a music string); false when none is left.
    bool Step() {
        if (at_ >= bytes_.size() || bytes_[at_] == sauce::kEndOfFile) return false;
        checkpoints_.At(at_);
        at_ = Step(at_);
        return true;
    }
    [[nodiscard]] std::size_t Offset() const { return at_; }
    [[nodiscard]] const ColoredCanvas& CanvasNow() const { return canvas_; }
    [[nodiscard]] ColoredCanvas& CanvasNow() { return canvas_; }
    [[nodiscard]] const std::vector<uint8_t>& ColorNumbers() const { return colorNumbers_; }

    void Run() {
        while (Step()) {
        }
        Finish();
    }

private:
    // Takes what begins at `at`; returns where the next thing begins.
    std::size_t Step(std::size_t at) {
        const uint8_t byte = bytes_[at];
        if (escapes_ && byte == kEscape) {
            if (at + 2 < bytes_.size() && bytes_[at + 1] == '[' && IsMusicOpening(bytes_[at + 2])) {
                return MusicAt(at);
            }
            if (at + 1 < bytes_.size() && bytes_[at + 1] == '[') return ControlSequenceAt(at);
            return at + 1;  // an ESC that begins no control sequence shows nothing
        }
        if (codes_.MayBegin(byte)) {
            if (const std::optional<std::size_t> next = CodeAt(at)) return *next;
        }
        switch (byte) {
            case kCarriageReturn: canvas_.CarriageReturn(); return at + 1;
            case kLineFeed: canvas_.LineFeed(); return at + 1;
            case kTab: canvas_.Tab(); return at + 1;
            default: break;
        }
        if (utf8_ && byte >= 0x80) return Utf8CharacterAt(at);
        Put(byte);
        return at + 1;
    }

    void Put(uint8_t character) {
        canvas_.Put(escapes_ ? rendition_.CellOf(character) : ColoredCell{character});
    }

    std::size_t Utf8CharacterAt(std::size_t at) {
        const text::Utf8Character character = text::Utf8CharacterAt(bytes_, at);
        if (!character.codePoint) {
            PutInvalid();
        } else {
            const std::optional<uint8_t> code = text::UnicodeToCp437(*character.codePoint);
            if (!code) ++missingGlyphs_;
            Put(code.value_or('?'));
        }
        return at + character.length;
    }

    void PutInvalid() {
        ++invalidUtf8_;
        Put('?');
    }

    // ESC [ at `at`.
    std::size_t ControlSequenceAt(std::size_t at) {
        ControlSequence sequence;
        int value = -1;
        for (std::size_t next = at + 2; next < bytes_.size(); ++next) {
            const uint8_t byte = bytes_[next];
            if (byte >= '0' && byte <= '9') {
                value = std::min(ControlSequence::kMaxValue, std::max(value, 0) * 10 + (byte - '0'));
            } else if (byte == ';' || byte == ':') {
                sequence.Push(value);
                value = -1;
            } else if (byte >= '<' && byte <= '?') {
                sequence.privateMarker = true;
            } else if (byte >= 0x20 && byte <= 0x2F) {
                sequence.intermediate = true;
            } else if (byte >= 0x40 && byte <= 0x7E) {
                if (value >= 0 || sequence.count > 0) sequence.Push(value);
                sequence.final = byte;
                if (!Perform(sequence)) PassOver(at, next + 1);
                return next + 1;
            } else {
                // A control character or a byte beyond ASCII breaks the sequence off:
                // it is left out, and the byte is taken as it comes.
                ++brokenSequences_;
                return next;
            }
        }
        endsInSequence_ = true;
        return bytes_.size();
    }

    // ESC [ M or ESC [ N at `at`: the text up to 0Eh is music, which shows nothing.
    // After ESC [ M an F, B, N, L or S is the play language's M command the M
    // begins (ESC[MF: foreground).
    std::size_t MusicAt(std::size_t at) {
        std::size_t first = at + 3;
        if (bytes_[at + 2] == 'M' && first < bytes_.size() &&
            std::string_view("FBNLSfbnls").find(static_cast<char>(bytes_[first])) != std::string_view::npos) {
            first = at + 2;
        }
        for (std::size_t next = first; next < bytes_.size(); ++next) {
            const uint8_t byte = bytes_[next];
            if (byte == kMusicEnd) {
                Music music = ParseMusic(bytes_.subspan(first, next - first), musicSettings_);
                passedOverInMusic_ += music.passedOver;
                piece_.music.push_back({next + 1, std::move(music)});
                return next + 1;
            }
            if (!IsMusicText(byte)) {
                // Left out, as an escape sequence broken off is, and the byte taken as
                // it comes.
                ++brokenMusic_;
                return next;
            }
        }
        endsInMusic_ = true;
        return bytes_.size();
    }

    void PassOver(std::size_t begin, std::size_t end) {
        if (passedOver_++ > 0) return;
        constexpr std::size_t kShownBytes = 16;
        firstPassedOver_ = "ESC";
        for (std::size_t at = begin + 1; at < std::min(end, begin + kShownBytes); ++at) {
            firstPassedOver_ += static_cast<char>(bytes_[at]);
        }
    }

    // Acts on a whole sequence; false for one it does not know.
    bool Perform(const ControlSequence& sequence) {
        if (sequence.intermediate) return false;
        if (sequence.privateMarker) return SetMode(sequence);
        switch (sequence.final) {
            case 'A': canvas_.MoveBy(-sequence.Count(0), 0); return true;
            case 'B': canvas_.MoveBy(sequence.Count(0), 0); return true;
            case 'C': canvas_.MoveBy(0, sequence.Count(0)); return true;
            case 'D': canvas_.MoveBy(0, -sequence.Count(0)); return true;
            case 'H':
            case 'f': canvas_.MoveTo(sequence.Count(0) - 1, sequence.Count(1) - 1); return true;
            case 'J': return Erase(sequence, &ColoredCanvas::EraseCanvas);
            case 'K': return Erase(sequence, &ColoredCanvas::EraseRow);
            case 'm': SelectRendition(sequence); return true;
            case 's': canvas_.SaveCursor(); return true;
            case 'u': canvas_.RestoreCursor(); return true;
            case 't': return TrueColor(sequence);
            default: return false;
        }
    }

    // ESC[?33h: bit 7 of an attribute as a bright background, the iCE colours that
    // the drawing programs of the art world turn on so.
    bool SetMode(const ControlSequence& sequence) {
        if (sequence.final != 'h' || sequence.count != 1 || sequence.Get(0, 0) != kIceColorsMode) return false;
        if (!iceColorsOption_) piece_.iceColors = true;
        return true;
    }

    bool Erase(const ControlSequence& sequence, void (ColoredCanvas::*erase)(ColoredCanvas::Part)) {
        const int part = sequence.Get(0, 0);
        if (part > 2) return false;
        (canvas_.*erase)(static_cast<ColoredCanvas::Part>(part));
        return true;
    }

    void SetForeground(SetColor color) { rendition_.foreground = color; }
    void SetBackground(SetColor color) {
        rendition_.background = color;
        askedBrightBackground_ |= color.number >= kBright && color.number < ColorTable::kAdapterColors;
    }

    // 38 or 48 at `index`: ;5;N or ;2;R;G;B. Returns the index of its last
    // parameter, or nothing when the parameters are not there.
    std::optional<int> ExtendedColor(const ControlSequence& sequence, int index, bool foreground) {
        SetColor color{0, true};
        int last = index;
        switch (sequence.Get(index + 1, -1)) {
            case 5: {
                last = index + 2;
                if (last >= sequence.count) return std::nullopt;
                const auto entry = static_cast<uint8_t>(std::min(sequence.Get(last, 0), 255));
                // The terminal's first sixteen are its ANSI colours, the adapter's own.
                color.number = entry < ColorTable::kAdapterColors ? display::AdapterColorOf(entry)
                                                                  : colors_.NumberOf(display::XtermColor(entry));
                break;
            }
            case 2:
                last = index + 4;
                if (last >= sequence.count) return std::nullopt;
                color = ExactColor(sequence, index + 2);
                break;
            default: return std::nullopt;
        }
        if (foreground) {
            SetForeground(color);
        } else {
            SetBackground(color);
        }
        return last;
    }

    // The colour of the red, green and blue parameters from `first`.
    SetColor ExactColor(const ControlSequence& sequence, int first) {
        const auto level = [&](int index) { return static_cast<uint8_t>(std::min(sequence.Get(index, 0), 255)); };
        return {colors_.NumberOf(display::Rgb{level(first), level(first + 1), level(first + 2)}), true};
    }

    void SelectRendition(const ControlSequence& sequence) {
        if (sequence.count == 0) rendition_ = Rendition{};
        for (int index = 0; index < sequence.count; ++index) {
            const int code = sequence.Get(index, 0);
            if (const std::optional<display::SgrSelection> selected = display::SgrSelectionOf(code)) {
                if (selected->layer == display::ColorLayer::Foreground) {
                    SetForeground({selected->color});
                } else {
                    SetBackground({selected->color});
                }
            } else if (code == 38 || code == 48) {
                const std::optional<int> last = ExtendedColor(sequence, index, code == 38);
                if (!last) return;
                index = *last;
            } else {
                SetRendition(code);
            }
        }
    }

    void SetRendition(int code) {
        switch (code) {
            case 0: rendition_ = Rendition{}; break;
            case 1: rendition_.bold = true; break;
            case 2:
            case 22: rendition_.bold = false; break;
            case 5:
            case 6: rendition_.blink = true; break;
            case 7: rendition_.reverse = true; break;
            case 8: rendition_.concealed = true; break;
            case 25: rendition_.blink = false; break;
            case 27: rendition_.reverse = false; break;
            case 28: rendition_.concealed = false; break;
            case 39: rendition_.foreground = Rendition{}.foreground; break;
            case 49: rendition_.background = Rendition{}.background; break;
            default: break;  // underline, italics and the like: the adapter has none
        }
    }

    // PabloDraw's ESC[0;R;G;Bt (background) and ESC[1;R;G;Bt (foreground).
    bool TrueColor(const ControlSequence& sequence) {
        const int which = sequence.Get(0, -1);
        if (sequence.count != 4 || (which != 0 && which != 1)) return false;
        const SetColor color = ExactColor(sequence, 1);
        if (which == 1) {
            SetForeground(color);
        } else {
            SetBackground(color);
        }
        return true;
    }

    // The code of the format at `at`: where what follows it begins, or none when
    // no code begins there.
    std::optional<std::size_t> CodeAt(std::size_t at) {
        const codes::Match match = codes_.At(bytes_, at);
        switch (match.kind) {
            case codes::Match::Kind::Text: return std::nullopt;
            case codes::Match::Kind::Code: return Perform(match.action) ? at + match.length : bytes_.size();
            case codes::Match::Kind::Unknown:
                if (unknownCodes_++ == 0) firstUnknownCode_ = codes::Spelt(bytes_.subspan(at, match.length));
                break;
            case codes::Match::Kind::CutOff: endsInCode_ = true; break;
        }
        return at + match.length;
    }

    // Acts on a code; false for one that ends the text.
    bool Perform(const codes::Action& action) {
        using Kind = codes::Action::Kind;
        const SetColor color{static_cast<uint32_t>(action.value)};
        switch (action.kind) {
            case Kind::Attribute: rendition_ = RenditionOf(action.value); break;
            case Kind::Foreground:
                SetForeground(color);
                rendition_.bold = false;
                break;
            case Kind::Background: SetBackground(color); break;
            case Kind::Hue: SetForeground(color); break;
            case Kind::Bright: rendition_.bold = true; break;
            case Kind::Blink: rendition_.blink = true; break;
            case Kind::Normal: rendition_ = Rendition{}; break;
            case Kind::SaveColors: saved_ = rendition_; break;
            case Kind::RestoreColors: rendition_ = saved_; break;
            case Kind::Clear:
                canvas_.EraseCanvas(ColoredCanvas::Part::All);
                if (action.value >= 0) rendition_ = RenditionOf(action.value);
                break;
            case Kind::Column: canvas_.MoveTo(canvas_.Row(), action.value - 1); break;
            case Kind::Position: canvas_.MoveTo(action.value - 1, action.second - 1); break;
            case Kind::Move: canvas_.MoveBy(action.value, action.second); break;
            case Kind::EraseToEnd: canvas_.EraseRow(ColoredCanvas::Part::ToEnd); break;
            case Kind::CarriageReturn: canvas_.CarriageReturn(); break;
            case Kind::LineFeed: canvas_.LineFeed(); break;
            case Kind::Repeat:
                canvas_.PutRepeated(rendition_.CellOf(static_cast<uint8_t>(action.value)), action.second);
                break;
            case Kind::Character: Put(static_cast<uint8_t>(action.value)); break;
            case Kind::End: return false;
            case Kind::Nothing: break;
        }
        return true;
    }

    // The colours of a whole attribute: bit 3 of its background is blink.
    static Rendition RenditionOf(int attribute) {
        return {.foreground = {static_cast<uint32_t>(attribute & 0x0F)},
                .background = {static_cast<uint32_t>(attribute >> 4 & 7)},
                .blink = (attribute & 0x80) != 0};
    }

public:
    void Finish() {
        std::vector<std::string>& notes = piece_.notes;
        if (endsInSequence_) notes.emplace_back("the file ends inside an escape sequence, which is left out");
        if (endsInCode_) notes.emplace_back("the file ends inside a code, which is left out");
        if (unknownCodes_ > 0) {
            notes.push_back("passed over " + std::to_string(unknownCodes_) +
                            " codes this reader does not act on, the first " + firstUnknownCode_);
        }
        if (brokenSequences_ > 0) {
            notes.push_back(std::to_string(brokenSequences_) +
                            " escape sequences broken off by a control character are left out");
        }
        if (passedOver_ > 0) {
            notes.push_back("passed over " + std::to_string(passedOver_) +
                            " escape sequences this reader does not act on, the first " + firstPassedOver_);
        }
        if (endsInMusic_) notes.emplace_back("the file ends inside a music string, which is left out");
        if (brokenMusic_ > 0) {
            notes.push_back(std::to_string(brokenMusic_) +
                            " music strings broken off by a byte that is no music are left out");
        }
        if (passedOverInMusic_ > 0) {
            notes.push_back("passed over " + std::to_string(passedOverInMusic_) +
                            " commands of music strings that the play language has not");
        }
        if (invalidUtf8_ > 0) notes.push_back(std::to_string(invalidUtf8_) + " bytes that are not UTF-8 show as ?");
        if (missingGlyphs_ > 0) {
            notes.push_back(std::to_string(missingGlyphs_) + " characters that CP437 lacks show as ?");
        }
        const bool iceColors = iceColorsOption_.value_or(piece_.iceColors || askedBrightBackground_);
        TakenColors taken = TakeColoredCells(std::move(canvas_).Take(), colors_, iceColors, piece_);
        askedBrightBackground_ |= taken.ownBackgroundBright;
        colorNumbers_ = std::move(taken.numbers);
        if (askedBrightBackground_ && !iceColorsOption_ && !piece_.iceColors) {
            piece_.iceColors = true;
            notes.emplace_back("the piece asks for bright backgrounds, so it is read with iCE colours");
        }
    }

private:
    std::span<const uint8_t> bytes_;
    const bool escapes_;
    const codes::Codes codes_;
    const bool utf8_;
    // The iCE colours the options ask for whatever the piece says, if they do.
    const std::optional<bool> iceColorsOption_;
    Checkpoints checkpoints_;
    ColoredCanvas canvas_;
    ColorTable colors_;
    std::vector<uint8_t> colorNumbers_;  // what Finish made of colors_
    Piece& piece_;
    Rendition rendition_;
    Rendition saved_;
    MusicSettings musicSettings_;
    std::size_t at_ = 0;
    bool endsInMusic_ = false;
    int brokenMusic_ = 0;
    int passedOverInMusic_ = 0;
    bool askedBrightBackground_ = false;
    bool endsInSequence_ = false;
    bool endsInCode_ = false;
    int unknownCodes_ = 0;
    std::string firstUnknownCode_;
    int brokenSequences_ = 0;
    int passedOver_ = 0;
    std::string firstPassedOver_;
    int invalidUtf8_ = 0;
    int missingGlyphs_ = 0;
};

StreamReading::StreamReading(std::span<const uint8_t> content, Format format, int width, const ReadOptions& options,
                             Piece& piece)
    : reader_(std::make_unique<StreamReader>(content, format, width, options, piece)) {}

StreamReading::~StreamReading() = default;

bool StreamReading::Step() { return reader_->Step(); }

std::size_t StreamReading::Offset() const { return reader_->Offset(); }

const ColoredCanvas& StreamReading::CanvasNow() const { return reader_->CanvasNow(); }

ColoredCanvas& StreamReading::CanvasNow() { return reader_->CanvasNow(); }

const std::vector<uint8_t>& StreamReading::ColorNumbers() const { return reader_->ColorNumbers(); }

void StreamReading::Finish() { reader_->Finish(); }

void ReadStream(std::span<const uint8_t> content, Format format, int width, const ReadOptions& options, Piece& piece) {
    StreamReader(content, format, width, options, piece).Run();
}

}  // namespace art::readers
