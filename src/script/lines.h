#pragma once

#include <cstdint>

namespace script {

// The pictures the show loads from the default drive, in this order.
inline constexpr const char* kFirstPicture = "demo1.pic";
inline constexpr const char* kSecondPicture = "demo2.pic";

// Offsets in the data segment.
inline constexpr uint16_t kDemo1Name = 0x0900;  // string descriptor of "demo1.pic"
inline constexpr uint16_t kPrompt = 0x090E;     // string descriptor of "press any key"
inline constexpr uint16_t kDemo2Name = 0x0920;  // string descriptor of "demo2.pic"
inline constexpr uint16_t kVariables = 0x08F0;  // the variable area, 6 bytes
inline constexpr uint16_t kVariablesEnd = 0x08F6;
inline constexpr uint16_t kReply = 0x08F2;  // the one variable, single precision

// Offsets in the script's code segment.
inline constexpr uint16_t kEntry = 0x001A;  // the program's first instruction
inline constexpr uint16_t kLineTable = 0x00A1;

// What the script calls, in the order of its lines.
enum class Service : uint8_t {
    StartupStub,
    ProgramStart,
    InitEventTraps,
    LoadMemoryImage,
    PlaceCursorArg,
    PlaceCursorLast,
    InputPrompt,
    InputItems,
    InputStore,
    EndProgram,
    ImplicitEnd,
};
inline constexpr int kServices = 11;

enum class StepKind : uint8_t { Call, OpenFrame, Marker };

// One step of the script. For a call, `position` is its return position, the offset
// after the 5-byte far call, which a failure inside the service is reported by. For
// a marker, it is the offset of the marker byte; a marker that starts a line carries
// the line number, which makes its LineTable entry.
struct Step {
    StepKind kind;
    uint16_t position;
    Service service = Service::StartupStub;
    uint16_t argument = 0;
    uint16_t line = 0;
};

inline constexpr uint8_t kSingleTypeCode = 5;  // the type code of a single-precision item

// The five lines: 10 and 20 load a picture and put the cursor at row 24, column 1;
// 15 and 25 ask for a number into `reply`; 30 ends the program.
inline constexpr Step kLines[] = {
    {StepKind::Call, 0x001F, Service::StartupStub},
    {StepKind::OpenFrame, 0x001F},
    {StepKind::Call, 0x002B, Service::ProgramStart},
    {StepKind::Call, 0x0030, Service::InitEventTraps},
    {StepKind::Marker, 0x0030, {}, 0, 10},
    {StepKind::Call, 0x0039, Service::LoadMemoryImage, kDemo1Name},
    {StepKind::Marker, 0x0039},
    {StepKind::Call, 0x0042, Service::PlaceCursorArg, 24},
    {StepKind::Call, 0x004A, Service::PlaceCursorLast, 1},
    {StepKind::Marker, 0x004A, {}, 0, 15},
    {StepKind::Call, 0x0054, Service::InputPrompt, kPrompt},
    {StepKind::Call, 0x005B, Service::InputItems, kSingleTypeCode},
    {StepKind::Call, 0x0063, Service::InputStore, kReply},
    {StepKind::Marker, 0x0063, {}, 0, 20},
    {StepKind::Call, 0x006C, Service::LoadMemoryImage, kDemo2Name},
    {StepKind::Marker, 0x006C},
    {StepKind::Call, 0x0075, Service::PlaceCursorArg, 24},
    {StepKind::Call, 0x007D, Service::PlaceCursorLast, 1},
    {StepKind::Marker, 0x007D, {}, 0, 25},
    {StepKind::Call, 0x0087, Service::InputPrompt, kPrompt},
    {StepKind::Call, 0x008E, Service::InputItems, kSingleTypeCode},
    {StepKind::Call, 0x0096, Service::InputStore, kReply},
    {StepKind::Marker, 0x0096, {}, 0, 30},
    {StepKind::Call, 0x009C, Service::EndProgram},
    {StepKind::Call, 0x00A1, Service::ImplicitEnd},
};

// The constants: three string descriptors (length, offset of the text in the data
// segment), each followed by its text and a zero byte.
struct StringConstant {
    uint16_t descriptor;
    const char* text;
};
inline constexpr StringConstant kConstants[] = {
    {kDemo1Name, kFirstPicture},
    {kPrompt, "press any key"},
    {kDemo2Name, kSecondPicture},
};

}  // namespace script
