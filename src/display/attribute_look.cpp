#include "display/attribute_look.h"

#include "display/palette.h"
#include "display/shown_screen.h"

namespace display {
namespace {

constexpr uint8_t kForegroundBits = 0x0F;
constexpr uint8_t kBackgroundBits = 0x70;
constexpr uint8_t kBit7 = 0x80;
constexpr uint8_t kIntensityBit = 0x08;

constexpr uint8_t kBlack = 0;
constexpr uint8_t kLightGrey = 7;
constexpr uint8_t kWhite = 15;

// The monochrome adapter decodes the colour bits without intensity and bit 7.
constexpr uint8_t kMonochromeColorBits = 0x77;
constexpr uint8_t kMonochromeInvisible = 0x00;
constexpr uint8_t kMonochromeReverse = 0x70;
constexpr uint8_t kMonochromeUnderline = 0x01;
constexpr uint8_t kMonochromeNormal = 0x07;
constexpr uint8_t kMonochromeBright = 0x0F;

AttributeLook MonochromeLook(uint8_t attribute, bool blink, bool brightBackground) {
    const uint8_t colors = attribute & kMonochromeColorBits;
    if (colors == kMonochromeInvisible) return {kBlack, kBlack, false, false, true};
    const bool bright = (attribute & kIntensityBit) != 0;
    if (colors == kMonochromeReverse) {
        return {bright ? kWhite : kBlack, brightBackground ? kWhite : kLightGrey, blink};
    }
    return {bright ? kWhite : kLightGrey, kBlack, blink, colors == kMonochromeUnderline};
}

}  // namespace

AttributeLook LookOf(uint8_t mode, platform::AttributeBit7 bit7, uint8_t attribute) {
    const bool bit7Set = (attribute & kBit7) != 0;
    const bool blink = bit7Set && bit7 == platform::AttributeBit7::Blink;
    const bool brightBackground = bit7Set && bit7 == platform::AttributeBit7::BackgroundIntensity;
    if (mode == kMonochromeMode) return MonochromeLook(attribute, blink, brightBackground);
    const auto background = static_cast<uint8_t>((attribute & kBackgroundBits) >> 4 |
                                                 (brightBackground ? kIntensityBit : 0));
    return {static_cast<uint8_t>(attribute & kForegroundBits), background, blink};
}

uint8_t NearestMonochromeAttribute(uint8_t attribute, platform::AttributeBit7 bit7) {
    constexpr uint8_t kColourMode = 3;
    const AttributeLook look = LookOf(kColourMode, bit7, attribute);
    const int fore = Luminance(PaletteColor(look.foreground));
    const int back = Luminance(PaletteColor(look.background));
    uint8_t mono = kMonochromeNormal;
    if (back > fore) {
        mono = kMonochromeReverse;
    } else if (fore == 0) {
        mono = kMonochromeInvisible;
    } else if (fore > Luminance(PaletteColor(kLightGrey))) {
        mono = kMonochromeBright;
    }
    return static_cast<uint8_t>(mono | (look.blink ? kBit7 : 0));
}

}  // namespace display
