#include "platform/dos_calls.h"

#include "platform/machine.h"
#include "platform/vectors.h"

namespace platform::int21 {
namespace {

// INT 21h functions, in AH.
constexpr uint8_t kOpenFile = 0x0F;
constexpr uint8_t kCloseFile = 0x10;
constexpr uint8_t kDeleteFile = 0x13;
constexpr uint8_t kCreateFile = 0x16;
constexpr uint8_t kCurrentDrive = 0x19;
constexpr uint8_t kSetTransferArea = 0x1A;
constexpr uint8_t kRandomRead = 0x21;
constexpr uint8_t kRandomWrite = 0x22;

// A call that takes an address in DS:DX and answers in AL.
uint8_t Call(Machine& m, uint8_t function, FarAddress address) {
    Registers r;
    r.set_ah(function);
    r.ds = address.segment;
    r.dx = address.offset;
    m.Interrupt(vector::kDos, r);
    return r.al();
}

}  // namespace

uint8_t OpenFile(Machine& m, FarAddress fcb) { return Call(m, kOpenFile, fcb); }
uint8_t CloseFile(Machine& m, FarAddress fcb) { return Call(m, kCloseFile, fcb); }
uint8_t DeleteFile(Machine& m, FarAddress fcb) { return Call(m, kDeleteFile, fcb); }
uint8_t CreateFile(Machine& m, FarAddress fcb) { return Call(m, kCreateFile, fcb); }
uint8_t CurrentDrive(Machine& m) {
    Registers r;
    r.set_ah(kCurrentDrive);
    m.Interrupt(vector::kDos, r);
    return r.al();
}

void SetTransferArea(Machine& m, FarAddress area) { (void)Call(m, kSetTransferArea, area); }
uint8_t RandomRead(Machine& m, FarAddress fcb) { return Call(m, kRandomRead, fcb); }
uint8_t RandomWrite(Machine& m, FarAddress fcb) { return Call(m, kRandomWrite, fcb); }

}  // namespace platform::int21
