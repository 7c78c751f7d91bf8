// A hostile run of the show with scripted keys, and every result that the run makes:
// the report, the sound as a WAV file, the screenshot in both halves of the blink, the
// last screen as UTF-8 and as ASCII text, and the note on a picture that ended the
// run. The pictures hold whatever the input says, so the screen, the BIOS data area
// and the speaker are the picture's to wreck. Besides running clean under the
// sanitizers, the run ends through DOS or with a platform fault; the report parses
// back as the JSON it was made from; the WAV and PNG files are whole, their headers
// as their formats have them; every pixel of a frame is drawn; and the texts hold
// only printable characters, a screen's rows no wider than the screen.
//
// Input: the keys in the notation of --keys, up to the first zero byte (text the
// notation refuses is no input); then the bytes of both pictures. Inputs go up to a
// whole 64 KB payload and beyond (run with -max_len=70000).

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "display/glyph_set.h"
#include "display/pixel_renderer.h"
#include "display/png_encoder.h"
#include "display/shown_screen.h"
#include "hostile_show.h"
#include "keys/key_notation.h"
#include "text/utf8_decoder.h"
#include "platform/clock.h"
#include "require.h"
#include "session/ending.h"
#include "session/report.h"
#include "session/results.h"
#include "session/scripted_host.h"
#include "session/scripted_keys.h"
#include "session/show.h"
#include "sound/wav_writer.h"

namespace {

using fuzz_support::Require;

uint32_t Little32(std::string_view bytes, std::size_t at) {
    uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i) value |= uint32_t{static_cast<uint8_t>(bytes[at + i])} << (8 * i);
    return value;
}

uint16_t Little16(std::string_view bytes, std::size_t at) {
    return static_cast<uint16_t>(static_cast<uint8_t>(bytes[at]) | static_cast<uint8_t>(bytes[at + 1]) << 8);
}

uint32_t Big32(std::string_view bytes, std::size_t at) {
    uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i) value = value << 8 | static_cast<uint8_t>(bytes[at + i]);
    return value;
}

// A mono 16-bit PCM file: the RIFF header, a format chunk and the samples, the sizes
// those of the file. No sound that ended leaves no samples.
void CheckWav(std::string_view wav, bool soundsEnded) {
    constexpr std::size_t kHeaderBytes = 44;
    Require(wav.size() >= kHeaderBytes, "the WAV file is shorter than its header");
    Require(wav.substr(0, 4) == "RIFF" && wav.substr(8, 8) == "WAVEfmt " && wav.substr(36, 4) == "data",
            "the WAV file's chunks are not RIFF, WAVE, fmt and data");
    Require(Little32(wav, 4) == wav.size() - 8, "the RIFF size is not the file's");
    Require(Little32(wav, 16) == 16 && Little16(wav, 20) == 1 && Little16(wav, 22) == 1 &&
                Little32(wav, 24) == sound::kWavSampleRate && Little32(wav, 28) == 2 * sound::kWavSampleRate &&
                Little16(wav, 32) == 2 && Little16(wav, 34) == 16,
            "the WAV format is not mono 16-bit PCM at the speaker's rate");
    const uint32_t dataBytes = Little32(wav, 40);
    Require(dataBytes == wav.size() - kHeaderBytes && dataBytes % 2 == 0, "the data size is not the samples'");
    Require(soundsEnded || dataBytes == 0, "samples without a sound");
}

// A 720x400 8-bit RGB image, the machine's frame: the signature, the header chunk, and chunks that fill the
// file up to the end chunk, with image data among them.
void CheckPng(std::string_view png) {
    constexpr std::string_view kSignature = "\x89PNG\r\n\x1A\n";
    Require(png.substr(0, kSignature.size()) == kSignature, "no PNG signature");
    std::size_t at = kSignature.size();
    bool header = false;
    bool data = false;
    for (;;) {
        Require(png.size() - at >= 12, "a PNG chunk runs past the file");
        const uint32_t length = Big32(png, at);
        const std::string_view type = png.substr(at + 4, 4);
        Require(length <= png.size() - at - 12, "a PNG chunk runs past the file");
        if (!header) {
            Require(type == "IHDR" && length == 13, "the PNG does not start with its header");
            Require(Big32(png, at + 8) == display::kFrameWidth && Big32(png, at + 12) == display::kFrameHeight,
                    "the PNG is not the frame's size");
            Require(png.substr(at + 16, 5) == std::string_view("\x08\x02\x00\x00\x00", 5),
                    "the PNG is not 8-bit RGB, deflated, filtered and not interlaced");
            header = true;
        }
        data = data || type == "IDAT";
        at += 12 + length;
        if (type == "IEND") break;
    }
    Require(data, "the PNG has no image data");
    Require(at == png.size(), "bytes after the PNG's end");
}

// Whether `text` shows as it is on a terminal of its charset: well-formed UTF-8 or
// ASCII, without controls (C0, DEL, C1) but the line ends of `lineEnds`.
bool Printable(std::string_view text, bool utf8, bool lineEnds) {
    text::Utf8Decoder decoder;
    for (const char byte : text) {
        if (byte == '\n' && lineEnds) continue;
        if (!utf8 && (static_cast<uint8_t>(byte) < 0x20 || static_cast<uint8_t>(byte) >= 0x7F)) return false;
        if (!utf8) continue;
        switch (decoder.Step(static_cast<uint8_t>(byte))) {
            case text::Utf8Decoder::Status::NeedMore: break;
            case text::Utf8Decoder::Status::Complete: {
                const char32_t character = decoder.CodePoint();
                if (character < 0x20 || (character >= 0x7F && character < 0xA0)) return false;
                break;
            }
            case text::Utf8Decoder::Status::Invalid:
            case text::Utf8Decoder::Status::Interrupted: return false;
        }
    }
    return !decoder.InCharacter();
}

// The screen's text: a line a row, each no wider than the screen and without the
// blanks that would end it.
void CheckScreenText(const std::string& text, const display::GlyphSet& glyphs, int width) {
    Require(Printable(text, glyphs.IsUtf8(), true), "the screen's text holds what is not printable");
    std::size_t rows = 0;
    for (std::size_t start = 0; start < text.size(); ++rows) {
        const std::size_t end = text.find('\n', start);
        Require(end != std::string::npos, "the screen's last row has no line end");
        const std::string_view row(text.data() + start, end - start);
        std::size_t characters = 0;
        for (const char byte : row) characters += (static_cast<uint8_t>(byte) & 0xC0) != 0x80 ? 1 : 0;
        Require(characters <= static_cast<std::size_t>(width), "a row of the text is wider than the screen");
        Require(row.empty() || row.back() != ' ', "a row of the text ends in blanks");
        start = end + 1;
    }
    Require(rows == platform::kTextRows, "the text does not have a line for every row");
}

// The frame of the last screen in `phase`, every pixel drawn, as a whole PNG file.
void CheckScreenshot(const display::ShownScreen& screen, display::BlinkPhase phase) {
    display::Framebuffer frame;
    display::RenderPixels(screen, phase, display::kVgaFont, frame);
    for (std::size_t alpha = 3; alpha < frame.rgba.size(); alpha += display::Framebuffer::kBytesPerPixel) {
        Require(frame.rgba[alpha] == 0xFF, "a pixel of the frame was not drawn");
    }
    // A frame makes the same file every time, and many runs end on the same screen:
    // the frame of a phase that is the last one encoded for that phase, in this run or
    // one before, is not encoded again.
    static std::size_t lastEncoded[2] = {};
    const std::string_view pixels(reinterpret_cast<const char*>(frame.rgba.data()), frame.rgba.size());
    const std::size_t hash = std::hash<std::string_view>{}(pixels);
    if (std::exchange(lastEncoded[phase.charactersShown ? 1 : 0], hash) == hash) return;
    std::ostringstream png;
    Require(display::WritePng(png, frame), "the screenshot cannot be encoded");
    CheckPng(png.str());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t keysEnd = std::min(input.find('\0'), input.size());
    std::vector<platform::KeyStroke> keys;
    try {
        keys = keys::ParseKeyNotation(input.substr(0, keysEnd));
    } catch (const keys::KeyNotationError&) {
        return -1;
    }
    static const fuzz_support::HostileDrive drive;
    const std::size_t pictureStart = std::min(keysEnd + 1, size);
    drive.Hold(data + pictureStart, size - pictureStart);

    // The sound goes to a file in memory as the run goes, as --wav's goes to its file:
    // one for every run, emptied before it.
    static const int soundFile = memfd_create("sound", 0);
    Require(soundFile >= 0 && ftruncate(soundFile, 0) == 0 && lseek(soundFile, 0, SEEK_SET) == 0,
            "no file in memory for the sound");
    session::ShowOptions options = drive.Show();
    options.soundFile = soundFile;
    platform::VirtualClock clock;
    session::ScriptedHost front(clock, session::ScriptedKeys(std::move(keys)));
    session::Show show(options, clock, front);
    const session::RunResults results(show, show.Run());
    const session::Ending& ending = results.HowItEnded();
    Require(ending.stop == session::Ending::Stop::Exit || ending.stop == session::Ending::Stop::Fault,
            "a headless run ended other than through DOS or with a fault");

    const std::string report = results.Report();
    const nlohmann::json parsed = nlohmann::json::parse(report, nullptr, false);
    Require(!parsed.is_discarded(), "the report is no JSON");
    Require(parsed == session::BuildReport(show.Machine(), ending), "the report does not parse back as it was made");
    Require(parsed["stop"] == session::StopName(ending.stop), "the report does not say how the run ended");

    Require(!results.FinishSound().has_value(), "the recorded sound cannot be written");
    std::string wav(static_cast<std::size_t>(lseek(soundFile, 0, SEEK_END)), '\0');
    Require(pread(soundFile, wav.data(), wav.size(), 0) == static_cast<ssize_t>(wav.size()), "the sound cannot be read back");
    CheckWav(wav, show.Machine().speaker.EndedCount() > 0);

    const display::ShownScreen screen = display::ReadShownScreen(show.Machine());
    CheckScreenshot(screen, display::kBlinkShown);
    CheckScreenshot(screen, {.charactersShown = false, .cursorShown = false});

    static const display::GlyphSet utf8;
    static const display::GlyphSet ascii = display::GlyphSet::ForCharset("ANSI_X3.4-1968");
    for (const display::GlyphSet* glyphs : {&utf8, &ascii}) {
        CheckScreenText(session::ScreenLines(results.LastScreen(), *glyphs), *glyphs, screen.Columns());
        if (const std::optional<session::PictureNote> note = results.NoteOnPictures()) {
            Require(Printable(note->Text(*glyphs), glyphs->IsUtf8(), false), "the note holds what is not printable");
        }
    }
    return 0;
}
