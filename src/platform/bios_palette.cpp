// The BIOS's palette functions (INT 10h AH=10h) and the palette a text mode starts
// with.

#include <array>

#include "platform/bios.h"
#include "platform/bios_data_area.h"
#include "platform/machine.h"
#include "platform/private/bios_common.h"
#include "platform/rom_fonts.h"
#include "platform/text_modes.h"

namespace platform {
namespace {

// The palette registers and overscan, 17 bytes, of INT 10h AX=1002h and AX=1009h.
constexpr int kPaletteTableBytes = AttributeController::kPaletteRegisters + 1;

// The colour text modes' palette registers: the EGA's sixteen colours, whose 6-bit
// values (bits 5-3 red, green and blue at a third, bits 2-0 at two thirds) pick the
// DAC's registers of the same number. Colour 6 is brown, 14h: red with green at a
// third, not dark yellow.
constexpr std::array<uint8_t, 16> kColorPalette = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x14, 0x07,
                                                   0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F};
// Mode 7's: the monochrome monitor's video (08h) and intensity (10h) signals.
constexpr std::array<uint8_t, 16> kMonochromePalette = {0x00, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08,
                                                        0x10, 0x18, 0x18, 0x18, 0x18, 0x18, 0x18, 0x18};
constexpr uint8_t kTextColorPlaneEnable = 0x0F;
// The colour registers a text mode loads: the first 64, one for each EGA colour.
constexpr int kTextColorRegisters = 64;

// A channel of EGA colour `color` (0-63) at 6 bits: its two-thirds bit (`high`)
// gives 2Ah, its third bit (`low`) 15h.
constexpr uint8_t EgaLevel(uint8_t color, int high, int low) {
    return static_cast<uint8_t>((color >> high & 1) * 0x2A + (color >> low & 1) * 0x15);
}
// The grey of register `color` (0-63) on the monochrome monitor: video at two
// thirds, intensity a third more.
constexpr uint8_t MonochromeLevel(uint8_t color) { return EgaLevel(color, 3, 4); }

constexpr uint8_t kColorPaging16 = 0x01;  // AX=1013h BL=00h's BH: sixteen pages of 16

}  // namespace

void Bios::Palette(Registers& r) {
    switch (r.al()) {
        case 0x00: SetPaletteRegister(r); break;
        case 0x01: SetOverscan(r); break;
        case 0x02: SetAllPaletteRegisters(r); break;
        case 0x03: SetBlinkOrIntensity(r); break;
        case 0x07: GetPaletteRegister(r); break;
        case 0x08: GetOverscan(r); break;
        case 0x09: GetAllPaletteRegisters(r); break;
        case 0x10: SetColorRegister(r); break;
        case 0x12: SetColorRegisters(r); break;
        case 0x13: SelectColorPage(r); break;
        case 0x15: GetColorRegister(r); break;
        case 0x17: GetColorRegisters(r); break;
        case 0x18: SetPixelMask(r); break;
        case 0x19: GetPixelMask(r); break;
        case 0x1A: GetColorPageState(r); break;
        default: UnhandledFunction("INT 10h", r.ah(), r.al());
    }
}

void Bios::LoadTextModeLooks(uint8_t mode) {
    // The mode's tables go to the registers in one step, as the BIOS's own loops over
    // them take no part of the program's time worth counting.
    AttributeController& attributes = machine_.attributeController;
    const bool monochrome = mode == kMonochromeMode;
    const std::array<uint8_t, 16>& palette = monochrome ? kMonochromePalette : kColorPalette;
    for (uint8_t index = 0; index < palette.size(); ++index) attributes.SetRegister(index, palette[index]);
    attributes.SetRegister(AttributeController::kOverscan, 0);
    attributes.SetRegister(AttributeController::kColorPlaneEnable, kTextColorPlaneEnable);
    attributes.SetRegister(AttributeController::kHorizontalPanning, 0);
    attributes.SetRegister(AttributeController::kColorSelect, 0);
    Dac& dac = machine_.dac;
    dac.SetPixelMask(0xFF);
    for (uint8_t color = 0; color < kTextColorRegisters; ++color) {
        const uint8_t grey = MonochromeLevel(color);
        dac.SetColor(color, monochrome ? DacColor{grey, grey, grey}
                                       : DacColor{EgaLevel(color, 2, 5), EgaLevel(color, 1, 4), EgaLevel(color, 0, 3)});
    }
    // The forty-column modes halve the dot clock; every text mode has 9-dot
    // characters and shows font block 0, where the ROM's 8x16 goes.
    const TextMode text = *TextModeOf(mode);
    machine_.sequencer.SetRegister(Sequencer::kClockingMode, text.columns == 40 ? 0x08 : 0x00);
    machine_.sequencer.SetRegister(Sequencer::kCharacterMapSelect, 0x00);
    machine_.fontPlanes.LoadRom(0, RomFont::Font8x16, RomFontGlyphs(RomFont::Font8x16));
}

void Bios::SetPaletteRegister(Registers& r) {
    if (r.bl() < AttributeController::kPaletteRegisters) WriteAttributeRegister(r.bl(), r.bh());
}

void Bios::SetOverscan(Registers& r) { WriteAttributeRegister(AttributeController::kOverscan, r.bh()); }

void Bios::SetAllPaletteRegisters(Registers& r) {
    const Memory& m = machine_.memory;
    for (uint8_t index = 0; index < AttributeController::kPaletteRegisters; ++index) {
        WriteAttributeRegister(index, m.Read8(r.es, static_cast<uint16_t>(r.dx + index)));
    }
    WriteAttributeRegister(AttributeController::kOverscan,
                           m.Read8(r.es, static_cast<uint16_t>(r.dx + AttributeController::kPaletteRegisters)));
}

void Bios::SetBlinkOrIntensity(Registers& r) {
    if (r.bl() > 1) return;  // no state of the two: nothing changes
    const bool blink = r.bl() == 1;
    WriteAttributeRegister(
        AttributeController::kModeControl,
        WithBits(ReadAttributeRegister(AttributeController::kModeControl), AttributeController::kBlinkEnable, blink));
    Memory& m = machine_.memory;
    m.Write8(bda::kSegment, bda::kModeSelect, WithBits(bda::ModeSelect(m), bda::kModeSelectBlink, blink));
}

void Bios::GetPaletteRegister(Registers& r) {
    if (r.bl() < AttributeController::kPaletteRegisters) r.set_bh(ReadAttributeRegister(r.bl()));
}

void Bios::GetOverscan(Registers& r) { r.set_bh(ReadAttributeRegister(AttributeController::kOverscan)); }

void Bios::GetAllPaletteRegisters(Registers& r) {
    Memory& m = machine_.memory;
    for (uint8_t index = 0; index < kPaletteTableBytes; ++index) {
        const uint8_t value = ReadAttributeRegister(index < AttributeController::kPaletteRegisters
                                                        ? index
                                                        : AttributeController::kOverscan);
        m.Write8(r.es, static_cast<uint16_t>(r.dx + index), value);
    }
}

void Bios::SetColorRegister(Registers& r) {
    machine_.Out(port::kDacWriteIndex, r.bl());
    for (const uint8_t channel : {r.dh(), r.ch(), r.cl()}) machine_.Out(port::kDacData, channel);
}

void Bios::SetColorRegisters(Registers& r) {
    const Memory& m = machine_.memory;
    machine_.Out(port::kDacWriteIndex, r.bl());
    for (uint32_t byte = 0; byte < 3u * r.cx; ++byte) {
        machine_.Out(port::kDacData, m.Read8(r.es, static_cast<uint16_t>(r.dx + byte)));
    }
}

void Bios::SelectColorPage(Registers& r) {
    const uint8_t control = ReadAttributeRegister(AttributeController::kModeControl);
    const bool sixteen = (control & AttributeController::kPaletteBits54Select) != 0;
    if (r.bl() == 0x00) {
        WriteAttributeRegister(AttributeController::kModeControl,
                               WithBits(control, AttributeController::kPaletteBits54Select, r.bh() == kColorPaging16));
    } else if (r.bl() == 0x01) {
        // Pages of 64 are colour select's bits 3-2; of 16, its bits 3-0.
        WriteAttributeRegister(AttributeController::kColorSelect,
                               static_cast<uint8_t>(sixteen ? r.bh() & 0x0F : (r.bh() & 0x03) << 2));
    }
}

void Bios::GetColorRegister(Registers& r) {
    machine_.Out(port::kDacReadIndex, r.bl());
    r.set_dh(machine_.In(port::kDacData));
    r.set_ch(machine_.In(port::kDacData));
    r.set_cl(machine_.In(port::kDacData));
}

void Bios::GetColorRegisters(Registers& r) {
    Memory& m = machine_.memory;
    machine_.Out(port::kDacReadIndex, r.bl());
    for (uint32_t byte = 0; byte < 3u * r.cx; ++byte) {
        m.Write8(r.es, static_cast<uint16_t>(r.dx + byte), machine_.In(port::kDacData));
    }
}

void Bios::SetPixelMask(Registers& r) { machine_.Out(port::kDacPixelMask, r.bl()); }

void Bios::GetPixelMask(Registers& r) { r.set_bl(machine_.In(port::kDacPixelMask)); }

void Bios::GetColorPageState(Registers& r) {
    const bool sixteen =
        (ReadAttributeRegister(AttributeController::kModeControl) & AttributeController::kPaletteBits54Select) != 0;
    const uint8_t select = ReadAttributeRegister(AttributeController::kColorSelect);
    r.set_bl(sixteen ? 1 : 0);
    r.set_bh(static_cast<uint8_t>(sixteen ? select & 0x0F : select >> 2 & 0x03));
}

}  // namespace platform
