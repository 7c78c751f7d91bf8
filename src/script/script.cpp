#include "script/script.h"

#include "frame/routines.h"
#include "platform/machine.h"
#include "script/private/code_image.h"
#include "script/private/executor.h"

namespace script {

platform::Program::Image SlideshowProgram::BuildImage() const { return BuildProgramImage(); }

void SlideshowProgram::Install(platform::Machine& machine, uint16_t loadSegment) {
    runtime_ = std::make_unique<runtime::Runtime>(machine, loadSegment);
    runtime::Runtime& rt = *runtime_;
    machine.RegisterRoutine({loadSegment, kEntry}, "the script", [&rt](platform::Registers&) { RunScript(rt); });
    frame::InstallRoutines(rt);
}

}  // namespace script
