#pragma once

#include <cstdint>

#include "platform/memory.h"

namespace platform {

class Machine;

// The caller's side of the DOS services: each call loads its registers and raises INT
// 21h through the vector table, so that a hook installed there sees every call. The
// file calls take the address of a file control block and return DOS's answer in AL.
namespace int21 {
inline constexpr uint8_t kFailed = 0xFF;  // AL of an open, close, delete or create that failed

// AH=0Fh: open the file the FCB names.
[[nodiscard]] uint8_t OpenFile(Machine& m, FarAddress fcb);
// AH=10h: close the FCB's file.
[[nodiscard]] uint8_t CloseFile(Machine& m, FarAddress fcb);
// AH=13h: delete the file the FCB names.
[[nodiscard]] uint8_t DeleteFile(Machine& m, FarAddress fcb);
// AH=16h: create the file the FCB names, or empty it.
[[nodiscard]] uint8_t CreateFile(Machine& m, FarAddress fcb);
// AH=19h: the default drive, 0 = A:.
[[nodiscard]] uint8_t CurrentDrive(Machine& m);
// AH=1Ah: the disk transfer area of the transfers that follow.
void SetTransferArea(Machine& m, FarAddress area);
// AH=21h and AH=22h: one record at the FCB's random record number, between the disk
// and the transfer area. AL 0 moved it, 1 at end of file, 2 the area would wrap, 3
// (read) a part record filled with zeros.
[[nodiscard]] uint8_t RandomRead(Machine& m, FarAddress fcb);
[[nodiscard]] uint8_t RandomWrite(Machine& m, FarAddress fcb);
}  // namespace int21

}  // namespace platform
