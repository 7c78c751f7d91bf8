#include "platform/bios.h"

#include <cstdio>
#include <optional>
#include <string>
#include <tuple>

#include "platform/bios_data_area.h"
#include "platform/fault.h"
#include "platform/machine.h"
#include "platform/private/bios_common.h"
#include "platform/text_modes.h"
#include "platform/vectors.h"

namespace platform {
namespace {

// The ROM entry points, where the vector table points after power-on.
constexpr FarAddress kKeyboardEntry{Bios::kRomSegment, 0xE987};
constexpr FarAddress kVideoEntry{Bios::kRomSegment, 0xF065};
constexpr FarAddress kKeyboardServicesEntry{Bios::kRomSegment, 0xE82E};
constexpr FarAddress kPrinterEntry{Bios::kRomSegment, 0xEFD2};
constexpr FarAddress kDummyReturn{Bios::kRomSegment, 0xFF53};  // a lone IRET

// The usual I/O ports of the three printer adapters.
constexpr uint16_t kPrinterIoPorts[3] = {0x03BC, 0x0378, 0x0278};

// Printer status bits of INT 17h.
constexpr uint8_t kPrinterTimeOut = 0x01;
constexpr uint8_t kPrinterSelected = 0x10;
constexpr uint8_t kPrinterNotBusy = 0x80;

struct ModeParameters {
    uint16_t columns;
    uint16_t pageSize;
    uint8_t modeSelect;   // for 0040:0065, blink set
    uint8_t modeControl;  // the attribute controller's, blink enabled in the text modes
};

// A text mode's parameters: its shape from the table of text modes.
constexpr ModeParameters TextModeParameters(uint8_t mode, uint8_t modeSelect, uint8_t modeControl) {
    const TextMode text = *TextModeOf(mode);
    return {text.columns, text.pageBytes, modeSelect, modeControl};
}

// Modes 0-7 of the colour and monochrome adapters, as a VGA's BIOS sets them.
constexpr ModeParameters kModes[8] = {
    TextModeParameters(0, 0x2C, 0x0C),  // 0: 40x25 text, grey
    TextModeParameters(1, 0x28, 0x0C),  // 1: 40x25 text, colour
    TextModeParameters(2, 0x2D, 0x0C),  // 2: 80x25 text, grey
    TextModeParameters(3, 0x29, 0x0C),  // 3: 80x25 text, colour
    {40, 0x4000, 0x2A, 0x01},           // 4: 320x200 graphics
    {40, 0x4000, 0x2E, 0x01},           // 5: 320x200 graphics, grey
    {80, 0x4000, 0x1E, 0x01},           // 6: 640x200 graphics
    TextModeParameters(7, 0x29, 0x0E),  // 7: 80x25 text, monochrome adapter
};
static_assert(std::size(kModes) == 8);

// The cursor's lines after a graphics mode is set, which draws none.
constexpr uint8_t kGraphicsCursorStartLine = 6;
constexpr uint8_t kGraphicsCursorEndLine = 7;

// The font's lines after a mode set: the VGA's 8x16 in text, the colour adapter's
// 8x8 in its graphics modes.
constexpr uint16_t kTextModeFontLines = 16;
constexpr uint16_t kGraphicsFontLines = 8;

// The bytes a mode set clears: the colour adapter's 16 KB, the monochrome adapter's 4 KB.
constexpr uint16_t kColourBufferBytes = 0x4000;
constexpr uint16_t kMonochromeBufferBytes = 0x1000;

}  // namespace

void UnhandledFunction(const char* service, uint8_t function, std::optional<uint8_t> subfunction) {
    char text[96];
    if (subfunction) {
        std::snprintf(text, sizeof text, "%s function %02X%02Xh is not provided by this BIOS", service, function,
                      *subfunction);
    } else {
        std::snprintf(text, sizeof text, "%s function %02Xh is not provided by this BIOS", service, function);
    }
    throw PlatformFault(text);
}

void Bios::Install() {
    Memory& m = machine_.memory;
    machine_.RegisterRoutine(
        kDummyReturn, "BIOS dummy interrupt return", [](Registers&) {}, TickEffect::None);
    for (int n = 0; n < 256; ++n) machine_.SetVector(static_cast<uint8_t>(n), kDummyReturn);

    machine_.RegisterRoutine(kTimerEntry, "BIOS INT 08h", [this](Registers& r) { TimerTick(r); });
    machine_.RegisterRoutine(kKeyboardEntry, "BIOS INT 09h", [this](Registers& r) { KeyboardInterrupt(r); });
    machine_.RegisterRoutine(kVideoEntry, "BIOS INT 10h", [this](Registers& r) { Video(r); });
    machine_.RegisterRoutine(kKeyboardServicesEntry, "BIOS INT 16h", [this](Registers& r) { KeyboardServices(r); });
    machine_.RegisterRoutine(kPrinterEntry, "BIOS INT 17h", [this](Registers& r) { Printer(r); });
    machine_.SetVector(vector::kTimer, kTimerEntry);
    machine_.SetVector(vector::kKeyboard, kKeyboardEntry);
    machine_.SetVector(vector::kVideo, kVideoEntry);
    machine_.SetVector(vector::kKeyboardServices, kKeyboardServicesEntry);
    machine_.SetVector(vector::kPrinter, kPrinterEntry);
    InstallRomFonts();

    const MachineConfig& config = machine_.Config();
    for (int printer = 0; printer < 3; ++printer) {
        const uint16_t ioPort = printer < config.printerPorts ? kPrinterIoPorts[printer] : 0;
        m.Write16(bda::kSegment, static_cast<uint16_t>(bda::kPrinterPorts + 2 * printer), ioPort);
    }
    bda::Equipment equipment{.diskette = true, .printers = config.printerPorts};
    if (config.videoMode == kMonochromeMode) equipment.video = bda::Equipment::Video::Monochrome;
    else if (config.videoMode <= 1) equipment.video = bda::Equipment::Video::Color40;
    else equipment.video = bda::Equipment::Video::Color80;
    m.Write16(bda::kSegment, bda::kEquipment, equipment.Word());
    m.Write16(bda::kSegment, bda::kMemorySizeKb, config.memoryKb);
    m.Write16(bda::kSegment, bda::kKeyBufferHead, bda::kKeyBuffer);
    m.Write16(bda::kSegment, bda::kKeyBufferTail, bda::kKeyBuffer);

    // The timer runs at the standard tick rate, about 18.2 a second.
    machine_.Out(port::kTimerControl, Pit::kControlChannel0);
    machine_.Out(port::kTimer0, 0);
    machine_.Out(port::kTimer0, 0);

    Registers r;
    r.ax = config.videoMode;
    SetVideoMode(r);
}

void Bios::EndOfInterrupt() { machine_.Out(port::kPicCommand, Pic::kEndOfInterrupt); }

void Bios::TimerTick(Registers&) {
    CountTicks(1);
    machine_.Interrupt(vector::kUserTick);
    EndOfInterrupt();
}

void Bios::CountTicks(uint64_t ticks) {
    if (ticks == 0) return;
    Memory& m = machine_.memory;
    // The first tick as one tick takes it, whatever the count held (a 32-bit count,
    // compared with a day's ticks); from a count inside the day the rest follow in
    // one step.
    const uint32_t first = bda::TickCount(m) + 1;
    bool pastMidnight = first >= bda::kTicksPerDay;
    const uint64_t count = (pastMidnight ? 0 : uint64_t{first}) + (ticks - 1);
    pastMidnight = pastMidnight || count >= bda::kTicksPerDay;
    if (pastMidnight) m.Write8(bda::kSegment, bda::kMidnightFlag, 1);
    bda::SetTickCount(m, static_cast<uint32_t>(count % bda::kTicksPerDay));
}

void Bios::KeyboardInterrupt(Registers&) {
    const uint8_t scan = machine_.In(port::kKeyboardData);
    const auto key = machine_.keyboard.Latched();
    const uint8_t control = machine_.In(port::kSystemControl);
    machine_.Out(port::kSystemControl, control | SystemControlPort::kKeyboardAcknowledge);
    machine_.Out(port::kSystemControl, control);
    if (key && key->kind == KeyStroke::Kind::CtrlBreak) {
        Memory& m = machine_.memory;
        m.Write8(bda::kSegment, bda::kBreakFlag, m.Read8(bda::kSegment, bda::kBreakFlag) | 0x80);
        machine_.Interrupt(vector::kCtrlBreak);  // the buffer is left as it is
    } else if (key) {
        StoreKey(key->character, scan);
    }
    EndOfInterrupt();
}

bool Bios::KeyBufferEmpty() const { return ReadKeyRing().Empty(); }

Bios::KeyRing Bios::ReadKeyRing() const {
    const Memory& m = machine_.memory;
    const KeyRing ring{m.Read16(bda::kSegment, bda::kKeyBufferHead), m.Read16(bda::kSegment, bda::kKeyBufferTail)};
    for (const auto& [word, at, value] : {std::tuple{"head", bda::kKeyBufferHead, ring.head},
                                          std::tuple{"tail", bda::kKeyBufferTail, ring.tail}}) {
        if (bda::InKeyBuffer(value)) continue;
        char text[160];
        std::snprintf(text, sizeof text,
                      "the BIOS key buffer's %s at 0040:%04X is %04Xh, outside the buffer (%04Xh to %04Xh): it would "
                      "give keys nobody typed",
                      word, at, value, bda::kKeyBuffer, bda::kKeyBufferEnd - 1);
        throw PlatformFault(text);
    }
    return ring;
}

void Bios::StoreKey(uint8_t character, uint8_t scan) {
    const KeyRing ring = ReadKeyRing();
    const uint16_t next = bda::NextKeySlot(ring.tail);
    if (next == ring.head) return;  // full: the key is lost
    Memory& m = machine_.memory;
    m.Write16(bda::kSegment, ring.tail, Registers::Pair(scan, character));
    m.Write16(bda::kSegment, bda::kKeyBufferTail, next);
    keyAwaited_ = false;
}

void Bios::Video(Registers& r) {
    switch (r.ah()) {
        case 0x00: SetVideoMode(r); break;
        case 0x01: SetCursorType(r); break;
        case 0x02: SetCursorPosition(r); break;
        case 0x06: ScrollUp(r); break;
        case 0x09: WriteCharacterAndAttribute(r); break;
        case 0x0F: GetVideoMode(r); break;
        case 0x10: Palette(r); break;
        case 0x11: CharacterGenerator(r); break;
        default: UnhandledFunction("INT 10h", r.ah());
    }
}

void Bios::SetVideoMode(Registers& r) {
    const uint8_t mode = r.al();
    if (mode >= std::size(kModes)) return;  // not a mode of these adapters: nothing changes
    Memory& m = machine_.memory;
    m.Write8(bda::kSegment, bda::kVideoMode, mode);
    m.Write16(bda::kSegment, bda::kColumns, kModes[mode].columns);
    m.Write16(bda::kSegment, bda::kPageSize, kModes[mode].pageSize);
    m.Write16(bda::kSegment, bda::kPageStart, 0);
    m.Write8(bda::kSegment, bda::kActivePage, 0);
    const std::optional<TextMode> text = TextModeOf(mode);
    const bool monochrome = text && text->Monochrome();
    m.Write16(bda::kSegment, bda::kCrtcPort, monochrome ? 0x03B4 : 0x03D4);
    for (uint8_t page = 0; page < 8; ++page) bda::SetCursor(m, page, {});
    m.Write8(bda::kSegment, bda::kCursorStartLine, text ? text->cursorStartLine : kGraphicsCursorStartLine);
    m.Write8(bda::kSegment, bda::kCursorEndLine, text ? text->cursorEndLine : kGraphicsCursorEndLine);
    // The mode's blink comes back with it, unless the machine sets its modes with
    // blinking off.
    const bool blinkOff = machine_.Config().attributeBit7 == AttributeBit7::BackgroundIntensity;
    const ModeParameters& parameters = kModes[mode];
    m.Write8(bda::kSegment, bda::kModeSelect,
             blinkOff ? WithBits(parameters.modeSelect, bda::kModeSelectBlink, false) : parameters.modeSelect);
    if (text) LoadTextModeLooks(mode);
    WriteAttributeRegister(AttributeController::kModeControl,
                           blinkOff ? WithBits(parameters.modeControl, AttributeController::kBlinkEnable, false)
                                    : parameters.modeControl);
    bda::SetRows(m, text ? text->rows : kTextRows);
    m.Write16(bda::kSegment, bda::kCharacterHeight, text ? kTextModeFontLines : kGraphicsFontLines);

    // The graphics modes are the colour adapter's.
    const uint16_t segment = text ? text->segment : kColourBufferSegment;
    const uint16_t bytes = monochrome ? kMonochromeBufferBytes : kColourBufferBytes;
    for (uint16_t offset = 0; offset < bytes; offset += 2) {
        m.Write16(segment, offset, text ? 0x0720 : 0x0000);
    }
}

uint8_t Bios::ReadAttributeRegister(uint8_t index) {
    // Reading input status 1, six ports above the CRT controller's index port, makes
    // port 3C0h take an index; the palette's source stays set, so the screen shows.
    (void)machine_.In(static_cast<uint16_t>(bda::CrtcPort(machine_.memory) + 6));
    machine_.Out(port::kAttributeController, index | AttributeController::kPaletteSource);
    return machine_.In(port::kAttributeData);
}

void Bios::WriteAttributeRegister(uint8_t index, uint8_t value) {
    (void)machine_.In(static_cast<uint16_t>(bda::CrtcPort(machine_.memory) + 6));
    machine_.Out(port::kAttributeController, index | AttributeController::kPaletteSource);
    machine_.Out(port::kAttributeController, value);
}

void Bios::WriteSequencerRegister(uint8_t index, uint8_t value) {
    machine_.Out(port::kSequencerIndex, index);
    machine_.Out(port::kSequencerData, value);
}

void Bios::SetCursorType(Registers& r) {
    Memory& m = machine_.memory;
    m.Write8(bda::kSegment, bda::kCursorStartLine, r.ch());
    m.Write8(bda::kSegment, bda::kCursorEndLine, r.cl());
}

void Bios::SetCursorPosition(Registers& r) { bda::SetCursor(machine_.memory, r.bh(), {r.dh(), r.dl()}); }

void Bios::ScrollUp(Registers& r) {
    Memory& m = machine_.memory;
    const std::optional<TextMode> mode = TextModeOf(bda::VideoMode(m));
    if (!mode) return;  // the run-time always works in a text mode
    const int columns = bda::Columns(m);
    const int top = r.ch();
    const int left = r.cl();
    const int bottom = std::min<int>(r.dh(), bda::Rows(m) - 1);
    const int right = std::min<int>(r.dl(), columns - 1);
    if (top > bottom || left > right) return;
    const int height = bottom - top + 1;
    const int lines = r.al() == 0 || r.al() >= height ? height : r.al();
    const uint16_t segment = mode->segment;
    const uint16_t page = bda::PageStart(m);
    const auto cell = [&](int row, int column) { return static_cast<uint16_t>(page + (row * columns + column) * 2); };
    for (int row = top; row <= bottom; ++row) {
        for (int column = left; column <= right; ++column) {
            const int from = row + lines;
            const uint16_t value = from <= bottom ? m.Read16(segment, cell(from, column))
                                                  : Registers::Pair(r.bh(), ' ');
            m.Write16(segment, cell(row, column), value);
        }
    }
}

void Bios::WriteCharacterAndAttribute(Registers& r) {
    Memory& m = machine_.memory;
    const std::optional<TextMode> mode = TextModeOf(bda::VideoMode(m));
    if (!mode) return;  // the run-time always works in a text mode
    const uint8_t page = r.bh() & 7;
    const bda::CursorPosition cursor = bda::Cursor(m, page);
    const uint16_t segment = mode->segment;
    uint16_t offset = static_cast<uint16_t>(page * bda::PageSize(m) +
                                            (cursor.row * bda::Columns(m) + cursor.column) * 2);
    for (uint16_t count = r.cx; count > 0; --count, offset += 2) {
        m.Write16(segment, offset, Registers::Pair(r.bl(), r.al()));
    }
}

void Bios::GetVideoMode(Registers& r) {
    const Memory& m = machine_.memory;
    r.set_al(bda::VideoMode(m));
    r.set_ah(static_cast<uint8_t>(bda::Columns(m)));
    r.set_bh(bda::ActivePage(m));
}

void Bios::KeyboardServices(Registers& r) {
    switch (r.ah()) {
        case 0x00: ReadKey(r); break;
        case 0x01: PeekKey(r); break;
        default: UnhandledFunction("INT 16h", r.ah());
    }
}

void Bios::ReadKey(Registers& r) {
    keyAwaited_ = false;
    machine_.EnableInterrupts();  // keys arrive by interrupt while the BIOS waits
    KeyRing ring = ReadKeyRing();
    while (ring.Empty()) {
        keyAwaited_ = true;
        machine_.Halt();
        ring = ReadKeyRing();
    }
    keyAwaited_ = false;
    Memory& m = machine_.memory;
    r.ax = m.Read16(bda::kSegment, ring.head);
    m.Write16(bda::kSegment, bda::kKeyBufferHead, bda::NextKeySlot(ring.head));
}

void Bios::PeekKey(Registers& r) {
    const KeyRing ring = ReadKeyRing();
    if (ring.Empty()) {
        keyAwaited_ = true;
        r.zero = true;
        return;
    }
    r.ax = machine_.memory.Read16(bda::kSegment, ring.head);
    r.zero = false;
}

void Bios::Printer(Registers& r) {
    switch (r.ah()) {
        case 0x00: PrintCharacter(r); break;
        case 0x01: InitialisePrinter(r); break;
        default: UnhandledFunction("INT 17h", r.ah());
    }
}

uint8_t Bios::PrinterStatus(uint16_t printer) const {
    const bool present = printer < 3 && machine_.memory.Read16(bda::kSegment, static_cast<uint16_t>(bda::kPrinterPorts +
                                                                                                    2 * printer)) != 0;
    return present ? kPrinterSelected | kPrinterNotBusy : kPrinterTimeOut;
}

void Bios::PrintCharacter(Registers& r) { r.set_ah(PrinterStatus(r.dx)); }

void Bios::InitialisePrinter(Registers& r) {
    ++printerInitialisations_;
    r.set_ah(PrinterStatus(r.dx));
}

}  // namespace platform
