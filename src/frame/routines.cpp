/*
 * Connects the frame code to its callers by two paths: plain callbacks stored in the Runtime, and
 * machine routines registered at code-segment addresses. Start-up computes the same addresses when
 * it sets the interrupt vectors, so both sides must agree on the load segment.
 */
#include "frame/routines.h"

#include "console/tone.h"
#include "files/file_layer.h"
#include "frame/frame.h"
#include "frame/private/errors.h"
#include "runtime/code_layout.h"

namespace frame {

using runtime::EntryAddress;
using runtime::Runtime;
using runtime::RuntimeEntry;

void InstallRoutines(Runtime& rt) {
    // Filled by position, so the order here must match the order the table expects.
    rt.routines = {BreakStop, StopSound, files::WriteCharacter, files::WriteNewLine};
    platform::Machine& m = rt.machine;
    // The hooks below capture `rt` by reference, so the Runtime must outlive their registrations.
    const auto install = [&](RuntimeEntry entry, const char* name, platform::Machine::Routine routine,
                             platform::TickEffect tickEffect = platform::TickEffect::Some) {
        m.RegisterRoutine(EntryAddress(rt.loadSegment, entry), name, std::move(routine), tickEffect);
    };
    install(RuntimeEntry::DivideErrorHook, "DivideErrorHook", [&rt](platform::Registers&) { DivideErrorHook(rt); });
    install(RuntimeEntry::OverflowHook, "OverflowHook", [&rt](platform::Registers&) { OverflowHook(rt); });
    install(RuntimeEntry::CriticalErrorHook, "CriticalErrorHook",
            [&rt](platform::Registers& r) { CriticalErrorHook(rt, r); });
    install(RuntimeEntry::BreakHook, "BreakHook", [&rt](platform::Registers&) { BreakHook(rt); });
    // TickHook has an empty body, and it alone overrides the default tick effect.
    install(
        RuntimeEntry::TickHook, "TickHook", [&rt](platform::Registers&) { TickHook(rt); }, platform::TickEffect::None);
    install(RuntimeEntry::MarkerHandler, "MarkerHandler", [&rt](platform::Registers&) { MarkerHandler(rt); });
    install(RuntimeEntry::KeyboardHook, "KeyboardHook", [&rt](platform::Registers&) { KeyboardHook(rt); });
    install(RuntimeEntry::ToneTimerHook, "ToneTimerHook", [&rt](platform::Registers&) { console::ToneTimerHook(rt); });
}

}  // namespace frame
