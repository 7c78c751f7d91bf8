// palette_font_screen: our side of scripts/measure-against-dosbox's palette and font
// measure. It makes, through the platform, the INT 10h calls that
// scripts/dosbox/palette_font.asm makes on a VGA, fills the screen with the same
// cells, and writes the shown screen as the window and a screenshot draw it.
//
//   palette_font_screen OUTPUT.png

#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>

#include "display/font.h"
#include "display/pixel_renderer.h"
#include "display/png_encoder.h"
#include "display/shown_screen.h"
#include "platform/clock.h"
#include "platform/host.h"
#include "platform/machine.h"

namespace {

// Nothing waits for keys or time: the calls run straight through.
class StillHost final : public platform::Host {
public:
    void Present(const platform::Machine&) override {}
    void Wait(platform::Machine&, uint64_t) override {}
};

// The tables of palette_font.asm, at the segment the calls take them from.
constexpr uint16_t kTables = 0x2000;
constexpr uint16_t kColors = 0x0000;
constexpr uint16_t kGlyphsBlock0 = 0x0100;
constexpr uint16_t kGlyphsBlock1 = 0x0200;

// Colour registers 38h-3Fh, red, green and blue at 6 bits.
constexpr std::array<uint8_t, 24> kColorTable = {0x3F, 0x00, 0x00, 0x00, 0x3F, 0x00, 0x00, 0x00,
                                                 0x3F, 0x3F, 0x3F, 0x00, 0x10, 0x10, 0x10, 0x20,
                                                 0x20, 0x20, 0x30, 0x18, 0x08, 0x08, 0x18, 0x30};

// Codes 41h-44h of block 0: a check, a box, a diagonal and stripes across.
std::array<uint8_t, 64> GlyphsOfBlock0() {
    std::array<uint8_t, 64> glyphs{};
    for (int line = 0; line < 16; ++line) {
        glyphs[line] = line % 2 == 0 ? 0xAA : 0x55;
        glyphs[16 + line] = line == 0 || line == 15 ? 0xFF : 0x81;
        glyphs[32 + line] = static_cast<uint8_t>(0x80 >> (line % 8));
        glyphs[48 + line] = line % 2 == 0 ? 0xFF : 0x00;
    }
    return glyphs;
}

// Codes 41h-44h of block 1: stripes down, the other diagonal, a top half and dots.
std::array<uint8_t, 64> GlyphsOfBlock1() {
    std::array<uint8_t, 64> glyphs{};
    for (int line = 0; line < 16; ++line) {
        glyphs[line] = 0xCC;
        glyphs[16 + line] = static_cast<uint8_t>(0x01 << (line % 8));
        glyphs[32 + line] = line < 8 ? 0xFF : 0x00;
        glyphs[48 + line] = line % 4 == 1 || line % 4 == 2 ? 0x18 : 0x00;
    }
    return glyphs;
}

void Video(platform::Machine& m, uint16_t ax, platform::Registers& r) {
    r.ax = ax;
    m.Interrupt(0x10, r);
}
void Video(platform::Machine& m, uint16_t ax, platform::Registers&& r = {}) { Video(m, ax, r); }

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: palette_font_screen OUTPUT.png\n");
        return 2;
    }
    platform::VirtualClock clock;
    StillHost host;
    platform::Machine m(platform::MachineConfig{}, clock, host);
    m.cpu.ss = 0x3000;
    m.cpu.sp = 0xFFF0;
    const auto put = [&](uint16_t offset, auto bytes) {
        for (std::size_t at = 0; at < bytes.size(); ++at) {
            m.memory.Write8(kTables, static_cast<uint16_t>(offset + at), bytes[at]);
        }
    };
    put(kColors, kColorTable);
    put(kGlyphsBlock0, GlyphsOfBlock0());
    put(kGlyphsBlock1, GlyphsOfBlock1());

    using platform::Registers;
    Video(m, 0x0003);
    Video(m, 0x1010, Registers{.bx = 0x01, .cx = 0x2000, .dx = 0x3F00});
    Video(m, 0x1012, Registers{.bx = 0x38, .cx = 8, .dx = kColors, .es = kTables});
    Video(m, 0x1000, Registers{.bx = 0x0104});
    Video(m, 0x1000, Registers{.bx = 0x2A02});
    Registers rom8x16{.bx = 0x0600};
    Video(m, 0x1130, rom8x16);
    Video(m, 0x1100, Registers{.bx = 0x1001, .cx = 256, .dx = 0, .bp = rom8x16.bp, .es = rom8x16.es});
    Video(m, 0x1100, Registers{.bx = 0x1000, .cx = 4, .dx = 0x41, .bp = kGlyphsBlock0, .es = kTables});
    Video(m, 0x1100, Registers{.bx = 0x1001, .cx = 4, .dx = 0x41, .bp = kGlyphsBlock1, .es = kTables});
    Video(m, 0x1103, Registers{.bx = 0x0004});
    // Cell N (row R, column C): code N mod 256, attribute (8R + C / 10) mod 128.
    for (int row = 0; row < 25; ++row) {
        for (int column = 0; column < 80; ++column) {
            const int cell = row * 80 + column;
            const auto attribute = static_cast<uint8_t>((8 * row + column / 10) & 0x7F);
            m.memory.Write16(0xB800, static_cast<uint16_t>(cell * 2),
                             platform::Registers::Pair(attribute, static_cast<uint8_t>(cell)));
        }
    }
    Video(m, 0x0100, Registers{.cx = 0x2000});

    display::Framebuffer frame;
    display::RenderPixels(display::ReadShownScreen(m), display::kBlinkShown, display::kVgaFont, frame);
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    if (!display::WritePng(out, frame) || !out.flush()) {
        std::fprintf(stderr, "palette_font_screen: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
