#include "script/script.h"

#include <array>
#include <string>

#include "console/prompted_input.h"
#include "console/screen.h"
#include "loader/memory_image.h"
#include "platform/fault.h"
#include "platform/machine.h"
#include "platform/vectors.h"
#include "frame/frame.h"
#include "frame/routines.h"
#include "runtime/code_layout.h"
#include "runtime/script_header.h"
#include "runtime/service_scope.h"

namespace script {
namespace {

using platform::FarAddress;
using runtime::HeaderWord;
using runtime::RuntimeEntry;
namespace layout = runtime::image_layout;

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

constexpr uint8_t kSingleTypeCode = 5;  // the type code of a single-precision item

// The five lines: 10 and 20 load a picture and put the cursor at row 24, column 1;
// 15 and 25 ask for a number into `reply`; 30 ends the program.
constexpr Step kScript[] = {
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

struct HeaderValue {
    HeaderWord word;
    uint16_t value;
    bool relocated = false;  // a paragraph of the image, which DOS relocates at load
};

// The ScriptHeader as this script fills it, a row a word in the header's order.
constexpr HeaderValue kHeader[] = {
    {HeaderWord::Mark, 0x5343},  // "CS"
    {HeaderWord::LineTable, kLineTable},
    {HeaderWord::ConstantsParagraph, layout::kConstants, true},
    {HeaderWord::StubParagraph, layout::kStartupStub, true},
    {HeaderWord::DataParagraph, layout::kDataGroup, true},
    {HeaderWord::ClearStart, 0x08F0},
    {HeaderWord::ClearBytes, 0x0000},
    {HeaderWord::Unread0E, 0x08F0},
    {HeaderWord::Unread10, 0x08F0},
    {HeaderWord::VariablesStart, 0x08F0},
    {HeaderWord::VariablesEnd, 0x08F6},
    {HeaderWord::ConstantsInData, layout::kConstantsInData},
    {HeaderWord::Unread18, 0x0932},
};
static_assert(std::size(kHeader) == runtime::kHeaderWords);
static_assert(runtime::kHeaderBytes == kEntry, "the header ends where the code begins");

// The constants: three string descriptors (length, offset of the text in the data
// segment), each followed by its text and a zero byte.
struct StringConstant {
    uint16_t descriptor;
    const char* text;
};
constexpr StringConstant kConstants[] = {
    {kDemo1Name, kFirstPicture},
    {kPrompt, "press any key"},
    {kDemo2Name, kSecondPicture},
};

constexpr uint8_t kFarCall = 0x9A;
constexpr uint8_t kBreakpoint = 0xCC;  // INT 3, the statement marker
constexpr uint8_t kNop = 0x90;
// push bp; mov bp, sp; sub sp, imm16 (the frame size, at offset 24h)
constexpr uint8_t kOpenFrame[] = {0x55, 0x8B, 0xEC, 0x81, 0xEC, 0x00, 0x00};
constexpr uint8_t kFarCallBytes = runtime::kFarCallBytes;

FarAddress ServiceAddress(uint16_t load, Service service) {
    switch (service) {
        case Service::StartupStub: return {static_cast<uint16_t>(load + layout::kStartupStub), 0};
        case Service::ProgramStart: return EntryAddress(load, RuntimeEntry::ProgramStart);
        case Service::InitEventTraps: return EntryAddress(load, RuntimeEntry::InitEventTraps);
        case Service::LoadMemoryImage: return EntryAddress(load, RuntimeEntry::LoadMemoryImage);
        case Service::PlaceCursorArg: return EntryAddress(load, RuntimeEntry::PlaceCursorArg);
        case Service::PlaceCursorLast: return EntryAddress(load, RuntimeEntry::PlaceCursorLast);
        case Service::InputPrompt: return EntryAddress(load, RuntimeEntry::InputPrompt);
        case Service::InputItems: return EntryAddress(load, RuntimeEntry::InputItems);
        case Service::InputStore: return EntryAddress(load, RuntimeEntry::InputStore);
        case Service::EndProgram: return EntryAddress(load, RuntimeEntry::EndProgram);
        case Service::ImplicitEnd: return EntryAddress(load, RuntimeEntry::ImplicitEnd);
    }
    return {};
}

// Services that report errors record statementMark; the start and end calls leave it.
bool RecordsStatementMark(Service service) {
    switch (service) {
        case Service::LoadMemoryImage:
        case Service::PlaceCursorArg:
        case Service::PlaceCursorLast:
        case Service::InputPrompt:
        case Service::InputItems:
        case Service::InputStore: return true;
        default: return false;
    }
}

void CallService(runtime::Runtime& rt, const Step& step) {
    switch (step.service) {
        case Service::StartupStub: frame::StartupStub(rt); break;
        case Service::ProgramStart: frame::ProgramStart(rt); break;
        case Service::InitEventTraps: frame::InitEventTraps(rt); break;
        case Service::LoadMemoryImage: loader::LoadMemoryImage(rt, step.argument); break;
        case Service::PlaceCursorArg: console::PlaceCursorArg(rt, static_cast<int16_t>(step.argument)); break;
        case Service::PlaceCursorLast: console::PlaceCursorLast(rt, static_cast<int16_t>(step.argument)); break;
        case Service::InputPrompt: console::InputPrompt(rt, step.argument, 0); break;
        case Service::InputItems: {
            const uint8_t typeCode = static_cast<uint8_t>(step.argument);
            console::InputItems(rt, {&typeCode, 1});
            break;
        }
        case Service::InputStore: console::InputStore(rt, step.argument); break;
        case Service::EndProgram: frame::EndProgram(rt);
        case Service::ImplicitEnd: frame::ImplicitEnd(rt, {rt.machine.cpu.cs, step.position});
    }
}

// A far call into the run-time: the return address goes on the stack, and the
// service's RETF must take it back off.
void FarCall(runtime::Runtime& rt, const Step& step) {
    platform::Machine& m = rt.machine;
    const FarAddress back{m.cpu.cs, step.position};
    m.PushFar(back);
    const FarAddress target = ServiceAddress(rt.loadSegment, step.service);
    m.cpu.cs = target.segment;
    m.cpu.ip = target.offset;
    runtime::RunGuarded(rt, [&] { CallService(rt, step); },
                        RecordsStatementMark(step.service) ? runtime::StatementMark::Record
                                                           : runtime::StatementMark::Keep);
    const FarAddress returned = m.PopFar();
    if (returned != back) {
        char text[96];
        std::snprintf(text, sizeof text, "a service returned to %04X:%04X instead of %04X:%04X",
                      returned.segment, returned.offset, back.segment, back.offset);
        throw platform::PlatformFault(text);
    }
    m.cpu.cs = back.segment;
    m.cpu.ip = back.offset;
}

void RunScript(runtime::Runtime& rt) {
    platform::Machine& m = rt.machine;
    for (const Step& step : kScript) {
        switch (step.kind) {
            case StepKind::Call: FarCall(rt, step); break;
            case StepKind::OpenFrame:
                m.Push16(m.cpu.bp);
                m.cpu.bp = m.cpu.sp;
                m.cpu.sp = static_cast<uint16_t>(m.cpu.sp - runtime::ReadFrameSize(m.memory, rt.frame.scriptHeader));
                break;
            case StepKind::Marker:
                // A marker only enters INT 3; whatever the vector names may still raise
                // an error there, as a picture that loaded over the vector table can.
                m.cpu.ip = static_cast<uint16_t>(step.position + 1);  // after the one-byte INT 3
                runtime::RunGuarded(rt, [&] { m.Interrupt(platform::vector::kBreakpoint); }, runtime::StatementMark::Keep);
                break;
        }
    }
    throw platform::PlatformFault("the script ran past its end");
}

void Put16(std::vector<uint8_t>& bytes, uint32_t at, uint16_t value) {
    bytes[at] = static_cast<uint8_t>(value);
    bytes[at + 1] = static_cast<uint8_t>(value >> 8);
}

}  // namespace

platform::Program::Image SlideshowProgram::BuildImage() const {
    Image image;
    image.bytes.assign(layout::kImageBytes, 0);
    std::vector<uint8_t>& bytes = image.bytes;

    for (const HeaderValue& header : kHeader) {
        const auto at = static_cast<uint16_t>(header.word);
        Put16(bytes, at, header.value);
        if (header.relocated) image.relocations.push_back(at);
    }

    // The code: a far call per service, the frame set-up, a marker per statement; the
    // argument loads between them are C++ and their bytes are NOPs.
    std::fill(bytes.begin() + kEntry, bytes.begin() + kLineTable, kNop);
    uint32_t lineTable = kLineTable;
    for (const Step& step : kScript) {
        switch (step.kind) {
            case StepKind::Call: {
                const uint32_t at = step.position - kFarCallBytes;
                const FarAddress target = ServiceAddress(0, step.service);
                bytes[at] = kFarCall;
                Put16(bytes, at + 1, target.offset);
                Put16(bytes, at + 3, target.segment);
                image.relocations.push_back(at + 3);
                break;
            }
            case StepKind::OpenFrame:
                std::copy(std::begin(kOpenFrame), std::end(kOpenFrame), bytes.begin() + step.position);
                break;
            case StepKind::Marker:
                bytes[step.position] = kBreakpoint;
                if (step.line != 0) {
                    Put16(bytes, lineTable, step.position);
                    Put16(bytes, lineTable + 2, step.line);
                    lineTable += 4;
                }
                break;
        }
    }
    Put16(bytes, lineTable, 0);  // the end of the LineTable

    const uint32_t constants = uint32_t{layout::kConstants} * 16;
    for (const StringConstant& constant : kConstants) {
        const uint32_t at = constants + (constant.descriptor - layout::kConstantsInData);
        const std::string text = constant.text;
        Put16(bytes, at, static_cast<uint16_t>(text.size()));
        Put16(bytes, at + 2, static_cast<uint16_t>(constant.descriptor + 4));
        std::copy(text.begin(), text.end(), bytes.begin() + at + 4);
    }

    image.entry = {layout::kScriptCode, kEntry};
    image.stack = {layout::kStackSegment, layout::kStackBytes};
    return image;
}

void SlideshowProgram::Install(platform::Machine& machine, uint16_t loadSegment) {
    runtime_ = std::make_unique<runtime::Runtime>(machine, loadSegment);
    runtime::Runtime& rt = *runtime_;
    machine.RegisterRoutine({loadSegment, kEntry}, "the script", [&rt](platform::Registers&) { RunScript(rt); });
    frame::InstallRoutines(rt);
}

}  // namespace script
