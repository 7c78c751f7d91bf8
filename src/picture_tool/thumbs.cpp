#include "picture_tool/private/thumbs.h"

#include <algorithm>
#include <string>

#include "display/font.h"
#include "display/palette.h"
#include "display/pixel_renderer.h"
#include "display/png_encoder.h"
#include "picture_tool/private/commands.h"
#include "text/utf8_decoder.h"
#include "viewer/pack.h"

namespace picture_tool {
namespace {

constexpr int kGap = 8;
constexpr int kLabelHeight = static_cast<int>(display::kGlyphHeight);
constexpr int kCellWidth = kThumbWidth + kGap;
constexpr int kBandHeight = kThumbHeight + kLabelHeight + kGap;
constexpr display::Rgb kLabelColour = {0xAA, 0xAA, 0xAA};

struct Thumb {
    display::ShownScreen screen;
    std::string name;
};

// The sheet in RGB, a row of thumbnails drawn at a time, so that a sheet of any
// number of pieces holds only the first screens and one band of pixels.
class SheetLines : public display::ImageLines {
public:
    explicit SheetLines(std::vector<Thumb> thumbs)
        : thumbs_(std::move(thumbs)),
          columns_(std::clamp(static_cast<int>(thumbs_.size()), 1, kSheetColumns)),
          band_(static_cast<std::size_t>(Width()) * 3 * kBandHeight) {}

    [[nodiscard]] int Width() const override { return kGap + columns_ * kCellWidth; }
    [[nodiscard]] int Height() const override {
        return kGap + static_cast<int>((thumbs_.size() + static_cast<std::size_t>(columns_) - 1) /
                                       static_cast<std::size_t>(columns_)) *
                          kBandHeight;
    }
    [[nodiscard]] std::span<const display::Rgb> Palette() const override { return {}; }

    [[nodiscard]] std::span<const uint8_t> Line(int y) override {
        const auto lineBytes = static_cast<std::size_t>(Width()) * 3;
        if (y < kGap) {
            blank_.assign(lineBytes, 0);
            return blank_;
        }
        const int band = (y - kGap) / kBandHeight;
        if (band != drawnBand_) DrawBand(band);
        return std::span<const uint8_t>(band_).subspan(static_cast<std::size_t>((y - kGap) % kBandHeight) * lineBytes,
                                                       lineBytes);
    }

private:
    void Set(int x, int y, display::Rgb colour) {
        uint8_t* pixel = &band_[(static_cast<std::size_t>(y) * static_cast<std::size_t>(Width()) +
                                 static_cast<std::size_t>(x)) * 3];
        pixel[0] = colour.red;
        pixel[1] = colour.green;
        pixel[2] = colour.blue;
    }

    void DrawBand(int band) {
        drawnBand_ = band;
        std::fill(band_.begin(), band_.end(), 0);
        display::Framebuffer frame;
        for (int column = 0; column < columns_; ++column) {
            const std::size_t index = static_cast<std::size_t>(band * columns_ + column);
            if (index >= thumbs_.size()) break;
            const int left = kGap + column * kCellWidth;
            display::RenderPixels(thumbs_[index].screen, display::kBlinkShown, display::kVgaFont, frame);
            // Each thumbnail pixel is the mean of the frame's pixels it stands for.
            for (int y = 0; y < kThumbHeight; ++y) {
                for (int x = 0; x < kThumbWidth; ++x) {
                    unsigned red = 0, green = 0, blue = 0;
                    for (int dy = 0; dy < kThumbScale; ++dy) {
                        for (int dx = 0; dx < kThumbScale; ++dx) {
                            const display::Rgb rgb = frame.At(x * kThumbScale + dx, y * kThumbScale + dy);
                            red += rgb.red;
                            green += rgb.green;
                            blue += rgb.blue;
                        }
                    }
                    constexpr unsigned kPixels = kThumbScale * kThumbScale;
                    Set(left + x, y, {static_cast<uint8_t>(red / kPixels), static_cast<uint8_t>(green / kPixels),
                                      static_cast<uint8_t>(blue / kPixels)});
                }
            }
            DrawLabel(left, kThumbHeight, thumbs_[index].name);
        }
    }

    // The name in the adapter's glyphs, 8 dots a character, cut at the thumbnail's
    // width.
    void DrawLabel(int left, int top, const std::string& name) {
        const std::vector<uint8_t> codes = text::Cp437Codes(name);
        const auto fits = static_cast<std::size_t>(kThumbWidth / static_cast<int>(display::kGlyphWidth));
        for (std::size_t at = 0; at < std::min(codes.size(), fits); ++at) {
            const std::span<const uint8_t> glyph = display::kVgaFont.Glyph(codes[at]);
            for (int line = 0; line < kLabelHeight; ++line) {
                for (int dot = 0; dot < static_cast<int>(display::kGlyphWidth); ++dot) {
                    if ((glyph[static_cast<std::size_t>(line)] >> (7 - dot) & 1) == 0) continue;
                    Set(left + static_cast<int>(at * display::kGlyphWidth) + dot, top + line, kLabelColour);
                }
            }
        }
    }

    std::vector<Thumb> thumbs_;
    int columns_;
    std::vector<uint8_t> band_;
    std::vector<uint8_t> blank_;
    int drawnBand_ = -1;
};

// The last part of a pack file's name.
std::string ShortName(const std::string& name) {
    const std::size_t slash = name.find_last_of('/');
    return slash == std::string::npos ? name : name.substr(slash + 1);
}

}  // namespace

int MakeContactSheet(PictureDrive& drive, const std::vector<std::filesystem::path>& inputs,
                     const std::filesystem::path& output) {
    Messages messages(false);
    std::vector<viewer::PackEntry> entries;
    try {
        entries = viewer::OpenPack(inputs);
    } catch (const viewer::PackError& e) {
        messages.Say("thumbs", e.what());
        return kRefused;
    }
    int status = 0;
    std::vector<Thumb> thumbs;
    for (const viewer::PackEntry& entry : entries) {
        StopIfSignalled();
        try {
            const std::vector<uint8_t> bytes = entry.read();
            thumbs.push_back({FirstScreen(drive, ShortName(entry.name), bytes), ShortName(entry.name)});
        } catch (const viewer::PackError& e) {
            messages.Say(entry.name, std::string("left out: ") + e.what());
            status = kRefused;
        } catch (const RefusedInput& e) {
            messages.Say(entry.name, std::string("left out: ") + e.what());
            status = kRefused;
        }
    }
    if (thumbs.empty()) {
        messages.Say(output, "not made: no picture or piece of art was given");
        return kRefused;
    }
    SheetLines sheet(std::move(thumbs));
    try {
        OutputFiles(inputs).Write(output, display::EncodePng(sheet));
    } catch (const OutputError& e) {
        messages.Say(e.Path(), e.what());
        return kOutputFailed;
    } catch (const RefusedInput& e) {
        messages.Say(output, e.what());
        return kRefused;
    }
    return status;
}

}  // namespace picture_tool
