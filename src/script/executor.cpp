#include "script/private/executor.h"

#include <cstdio>
#include <iterator>

#include "console/prompted_input.h"
#include "console/screen.h"
#include "frame/frame.h"
#include "loader/memory_image.h"
#include "platform/fault.h"
#include "platform/machine.h"
#include "platform/vectors.h"
#include "runtime/code_layout.h"
#include "runtime/script_header.h"
#include "runtime/service_scope.h"

namespace script {
namespace {

using platform::FarAddress;
using runtime::Runtime;
using runtime::RuntimeEntry;
using runtime::StatementMark;
namespace layout = runtime::program_layout;

// What the script knows of a service: where its code lies (relative to the load
// paragraph), whether it records statementMark, as every service that reports
// errors does, or leaves the mark as the start and end calls do, and the call itself
// with the step's argument.
struct ServiceRow {
    Service service;
    FarAddress entry;
    StatementMark mark;
    void (*call)(Runtime& rt, const Step& step);
};

constexpr FarAddress InRuntime(RuntimeEntry entry) { return {layout::kRuntimeCode, static_cast<uint16_t>(entry)}; }

// One row a service, in the order of Service.
constexpr ServiceRow kServiceTable[] = {
    {Service::StartupStub,
     {layout::kStartupStub, 0},
     StatementMark::Keep,
     [](Runtime& rt, const Step&) { frame::StartupStub(rt); }},
    {Service::ProgramStart, InRuntime(RuntimeEntry::ProgramStart), StatementMark::Keep,
     [](Runtime& rt, const Step&) { frame::ProgramStart(rt); }},
    {Service::InitEventTraps, InRuntime(RuntimeEntry::InitEventTraps), StatementMark::Keep,
     [](Runtime& rt, const Step&) { frame::InitEventTraps(rt); }},
    {Service::LoadMemoryImage, InRuntime(RuntimeEntry::LoadMemoryImage), StatementMark::Record,
     [](Runtime& rt, const Step& step) { loader::LoadMemoryImage(rt, step.argument); }},
    {Service::PlaceCursorArg, InRuntime(RuntimeEntry::PlaceCursorArg), StatementMark::Record,
     [](Runtime& rt, const Step& step) { console::PlaceCursorArg(rt, static_cast<int16_t>(step.argument)); }},
    {Service::PlaceCursorLast, InRuntime(RuntimeEntry::PlaceCursorLast), StatementMark::Record,
     [](Runtime& rt, const Step& step) { console::PlaceCursorLast(rt, static_cast<int16_t>(step.argument)); }},
    {Service::InputPrompt, InRuntime(RuntimeEntry::InputPrompt), StatementMark::Record,
     [](Runtime& rt, const Step& step) { console::InputPrompt(rt, step.argument, 0); }},
    {Service::InputItems, InRuntime(RuntimeEntry::InputItems), StatementMark::Record,
     [](Runtime& rt, const Step& step) {
         const auto typeCode = static_cast<uint8_t>(step.argument);
         console::InputItems(rt, {&typeCode, 1});
     }},
    {Service::InputStore, InRuntime(RuntimeEntry::InputStore), StatementMark::Record,
     [](Runtime& rt, const Step& step) { console::InputStore(rt, step.argument); }},
    {Service::EndProgram, InRuntime(RuntimeEntry::EndProgram), StatementMark::Keep,
     [](Runtime& rt, const Step&) { frame::EndProgram(rt); }},
    {Service::ImplicitEnd, InRuntime(RuntimeEntry::ImplicitEnd), StatementMark::Keep,
     [](Runtime& rt, const Step& step) {
         frame::ImplicitEnd(rt, {rt.machine.cpu.cs, step.position});
     }},
};
static_assert(std::size(kServiceTable) == kServices);
static_assert(
    [] {
        for (int i = 0; i < kServices; ++i) {
            if (static_cast<int>(kServiceTable[i].service) != i) return false;
        }
        return true;
    }(),
    "the rows are in the order of Service");

const ServiceRow& RowOf(Service service) { return kServiceTable[static_cast<int>(service)]; }

// A far call into the run-time: the return address goes on the stack, and the
// service's RETF must take it back off.
void FarCall(Runtime& rt, const Step& step) {
    platform::Machine& m = rt.machine;
    m.Work(platform::kFarCallCycles);
    const ServiceRow& row = RowOf(step.service);
    const FarAddress back{m.cpu.cs, step.position};
    m.PushFar(back);
    const FarAddress target = ServiceAddress(rt.loadSegment, step.service);
    m.cpu.cs = target.segment;
    m.cpu.ip = target.offset;
    runtime::RunGuarded(
        rt, [&] { row.call(rt, step); }, row.mark);
    const FarAddress returned = m.PopFar();
    if (returned != back) {
        char text[96];
        std::snprintf(text, sizeof text, "a service returned to %04X:%04X instead of %04X:%04X", returned.segment,
                      returned.offset, back.segment, back.offset);
        throw platform::PlatformFault(text);
    }
    m.cpu.cs = back.segment;
    m.cpu.ip = back.offset;
}

}  // namespace

FarAddress ServiceAddress(uint16_t loadSegment, Service service) {
    const FarAddress entry = RowOf(service).entry;
    return {static_cast<uint16_t>(loadSegment + entry.segment), entry.offset};
}

void RunScript(Runtime& rt) {
    platform::Machine& m = rt.machine;
    for (const Step& step : kLines) {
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
                runtime::RunGuarded(
                    rt, [&] { m.Interrupt(platform::vector::kBreakpoint); }, StatementMark::Keep);
                break;
        }
    }
    throw platform::PlatformFault("the script ran past its end");
}

}  // namespace script
