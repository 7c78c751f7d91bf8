#pragma once

#include <cstdint>

#include "platform/bios_data_area.h"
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
    // INT 10h AH=10h: the palette's functions, picked by AL; this BIOS has AL=03h.
    void Palette(Registers& r);
    // INT 10h AX=1003h: what bit 7 of a text attribute does. BL=00h: the background's
    // intensity, so that a background has sixteen colours and nothing blinks; BL=01h:
    // blink. Any other BL changes nothing. Sets the attribute controller's blink
    // enable and bit 5 of the mode-select byte at 0040:0065; a mode set puts them
    // back.
    void SetBlinkOrIntensity(Registers& r);

    // The attribute controller's mode control register, through its ports.
    void SelectModeControl();
    [[nodiscard]] uint8_t ReadModeControl();
    void WriteModeControl(uint8_t value);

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
