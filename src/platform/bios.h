#pragma once

#include <cstdint>

#include "platform/bios_data_area.h"
#include "platform/font_planes.h"
#include "platform/memory.h"
#include "platform/registers.h"

namespace platform {

class Machine;

// The BIOS: its data area and the interrupt services the program uses. Each entry
// point is one switch on the function number; each function's comment gives its
// register contract.
class Bios {
public:
    // Where the BIOS's routines live in the ROM segment.
    static constexpr uint16_t kRomSegment = 0xF000;
    // The timer routine's entry, where INT 08h points after power-on.
    static constexpr FarAddress kTimerEntry{kRomSegment, 0xFEA5};

    explicit Bios(Machine& machine) : machine_(machine) {}

    // Power-on: the vector table (every vector at a routine), the data area, the
    // timer and the video mode the machine starts in.
    void Install();

    // INT 08h: timer tick (IRQ 0). Counts the tick, then raises the user tick, INT 1Ch.
    void TimerTick(Registers& r);
    // Moves the time of day at 0040:006C on by `ticks`, as that many timer ticks
    // would: past midnight the count starts again from 0 and the midnight flag at
    // 0040:0070 is set.
    void CountTicks(uint64_t ticks);
    // INT 09h: keyboard (IRQ 1).
    void KeyboardInterrupt(Registers& r);
    // INT 10h: video services.
    void Video(Registers& r);
    // INT 16h: keyboard services.
    void KeyboardServices(Registers& r);
    // INT 17h: printer services.
    void Printer(Registers& r);

    // True while the program polls an empty key buffer: the last INT 16h call was
    // function 01h and found nothing, and no key has come since.
    [[nodiscard]] bool KeyAwaited() const { return keyAwaited_; }
    // A platform fault when the ring's head or tail lies outside it (KeyRing).
    [[nodiscard]] bool KeyBufferEmpty() const;
    [[nodiscard]] int PrinterInitialisations() const { return printerInitialisations_; }

private:
    // INT 10h AH=00h: set video mode AL (0-7). Clears the video buffer, homes every
    // page's cursor, shows page 0 and sets the mode's cursor shape and its blink: bit
    // 7 of an attribute blinks again in a text mode, unless the machine's setting
    // (MachineConfig::attributeBit7) is the background's intensity. The mode-select
    // byte at 0040:0065 and the attribute controller's mode control take the mode's
    // values.
    void SetVideoMode(Registers& r);
    // INT 10h AH=01h: set cursor type. CH bits 0-4 start line, bit 5 hides the
    // cursor; CL bits 0-4 end line.
    void SetCursorType(Registers& r);
    // INT 10h AH=02h: set cursor position of page BH to row DH, column DL (from 0).
    void SetCursorPosition(Registers& r);
    // INT 10h AH=06h: scroll the window from row CH, column CL to row DH, column DL
    // (inclusive, from 0) up by AL lines, filling with attribute BH; AL=0 blanks the
    // window. Acts on the page whose start offset is at 0040:004E.
    void ScrollUp(Registers& r);
    // INT 10h AH=09h: write character AL with attribute BL, CX times, at the cursor of
    // page BH. The cursor does not move.
    void WriteCharacterAndAttribute(Registers& r);
    // INT 10h AH=0Fh: get video mode. Returns AL mode, AH columns, BH active page.
    void GetVideoMode(Registers& r);
    // INT 10h AH=10h: the palette's functions, picked by AL. The palette registers
    // are the attribute controller's (00h-0Fh, overscan 11h), the colour registers
    // the DAC's, 6 bits a channel.
    void Palette(Registers& r);
    // AL=00h: set palette register BL (00h-0Fh) to BH. A BL past 0Fh changes
    // nothing.
    void SetPaletteRegister(Registers& r);
    // AL=01h: set the overscan (border) register to BH.
    void SetOverscan(Registers& r);
    // AL=02h: set the sixteen palette registers and then the overscan register
    // from the 17 bytes at ES:DX.
    void SetAllPaletteRegisters(Registers& r);
    // AL=03h: what bit 7 of a text attribute does. BL=00h: the background's
    // intensity, so that a background has sixteen colours and nothing blinks; BL=01h:
    // blink. Any other BL changes nothing. Sets the attribute controller's blink
    // enable and bit 5 of the mode-select byte at 0040:0065; a mode set puts them
    // back.
    void SetBlinkOrIntensity(Registers& r);
    // AL=07h: read palette register BL (00h-0Fh) into BH.
    void GetPaletteRegister(Registers& r);
    // AL=08h: read the overscan register into BH.
    void GetOverscan(Registers& r);
    // AL=09h: the sixteen palette registers and then the overscan register, 17
    // bytes, to ES:DX.
    void GetAllPaletteRegisters(Registers& r);
    // AL=10h: set colour register BX (00h-FFh) to red DH, green CH, blue CL.
    void SetColorRegister(Registers& r);
    // AL=12h: set CX colour registers from register BX on from the table at ES:DX,
    // three bytes a register (red, green, blue); past register FFh it goes on at 00h.
    void SetColorRegisters(Registers& r);
    // AL=13h: colour paging. BL=00h: BH=00h makes the palette registers pick among
    // four pages of 64 colour registers, BH=01h among sixteen of 16 (mode control
    // bit 7). BL=01h: show page BH, in colour select. Any other BL changes nothing.
    void SelectColorPage(Registers& r);
    // AL=15h: read colour register BX into red DH, green CH, blue CL.
    void GetColorRegister(Registers& r);
    // AL=17h: read CX colour registers from register BX on into the table at ES:DX,
    // three bytes a register.
    void GetColorRegisters(Registers& r);
    // AL=18h: set the DAC's pixel mask to BL.
    void SetPixelMask(Registers& r);
    // AL=19h: read the DAC's pixel mask into BL.
    void GetPixelMask(Registers& r);
    // AL=1Ah: the colour paging: BL the pages' size (00h: 64, 01h: 16), BH the page
    // shown.
    void GetColorPageState(Registers& r);

    // INT 10h AH=11h: the character generator's functions, picked by AL. A font goes
    // to one of the eight font blocks of plane 2 (FontPlanes); in a text mode the 1xh
    // forms of a load also make it the screen's font: they set the font's lines at 0040:0085,
    // the rows it leaves the 400 scan lines of the text modes at 0040:0084 (at most
    // as many as the video buffer holds), and the page size to match.
    void CharacterGenerator(Registers& r);
    // AL=00h, 10h: load CX glyphs from code DX on into font block BL (bits 0-2) from
    // the table at ES:BP, BH bytes (lines, 1-32) a glyph; with another BH, or a DX
    // past FFh, nothing is loaded. Codes past FFh are not loaded. AL=10h makes BH the
    // font's lines.
    void LoadUserFont(Registers& r);
    // AL=01h, 11h: the ROM's 8x14 font; AL=02h, 12h: its 8x8; AL=04h, 14h: its 8x16,
    // each whole into font block BL (bits 0-2).
    void LoadRomFont(Registers& r, RomFont font);
    // AL=03h: the font blocks of maps A and B from BL, as the sequencer's character
    // map select register takes it (bits 0-1 and 4 map B, for attributes with bit 3
    // clear; bits 2-3 and 5 map A, for those with it set).
    void SetBlockSpecifier(Registers& r);
    // AL=30h: font information. BH picks a font: 00h the INT 1Fh pointer, 01h the
    // INT 43h pointer, 02h the ROM's 8x14, 03h its 8x8, 04h the 8x8's codes 80h-FFh,
    // 05h and 07h the 9-dot alternates, 06h the 8x16. Returns ES:BP the font, CX the
    // screen font's lines (0040:0085), DL the screen's last row (0040:0084). Any other
    // BH leaves ES:BP as it was.
    void GetFontInformation(Registers& r);
    // The ROM fonts in the video BIOS's ROM, and the vectors that point at them.
    void InstallRomFonts();
    // The screen's font after a 1xh load: `lines` lines a glyph, and the rows they
    // leave the mode's scan lines.
    void UseFontOf(int lines);

    // The text modes' palette registers, colour registers and character generator,
    // loaded by the mode set as a VGA's BIOS loads them.
    void LoadTextModeLooks(uint8_t mode);

    // The VGA's registers through their ports, as the BIOS reaches them.
    [[nodiscard]] uint8_t ReadAttributeRegister(uint8_t index);
    void WriteAttributeRegister(uint8_t index, uint8_t value);
    void WriteSequencerRegister(uint8_t index, uint8_t value);

    // INT 16h AH=00h: read key. Waits for a key; returns AH scan code, AL character.
    void ReadKey(Registers& r);
    // INT 16h AH=01h: key waiting? ZF=1 when none; else ZF=0 and AX as AH=00h would
    // return it, the key staying in the buffer.
    void PeekKey(Registers& r);

    // INT 17h AH=00h: print character AL on printer DX (0-2). Returns AH status. No
    // printer hangs on the host's ports: what a listed port is sent goes nowhere.
    void PrintCharacter(Registers& r);
    // INT 17h AH=01h: initialise printer DX (0-2). Returns AH status.
    void InitialisePrinter(Registers& r);
    [[nodiscard]] uint8_t PrinterStatus(uint16_t printer) const;

    // The key ring's head and tail, the words at 0040:001A and 0040:001C. Either one
    // outside the ring (bda::InKeyBuffer) is a platform fault: a program wrote
    // over it, and the ring it makes is never empty nor full, so that the BIOS would
    // hand out words of its data area as keys nobody typed, for good.
    struct KeyRing {
        uint16_t head = bda::kKeyBuffer;
        uint16_t tail = bda::kKeyBuffer;
        [[nodiscard]] bool Empty() const { return head == tail; }
    };
    [[nodiscard]] KeyRing ReadKeyRing() const;

    void StoreKey(uint8_t character, uint8_t scan);
    void EndOfInterrupt();

    Machine& machine_;
    bool keyAwaited_ = false;
    int printerInitialisations_ = 0;
};

}  // namespace platform
