#pragma once

#include <cstdint>
#include <memory>

#include "platform/dos.h"
#include "platform/memory.h"
#include "runtime/runtime.h"
#include "script/lines.h"

namespace script {

// The slide show as DOS loads it: the script with its header, markers and line table,
// the constants, the start-up stub, the data group and the stack, and the run-time
// that the script calls.
class SlideshowProgram final : public platform::Program {
public:
    [[nodiscard]] Image BuildImage() const override;
    void Install(platform::Machine& machine, uint16_t loadSegment) override;

    // The run-time state of the run, once DOS has loaded the program.
    [[nodiscard]] runtime::Runtime* Runtime() { return runtime_.get(); }

private:
    std::unique_ptr<runtime::Runtime> runtime_;
};

}  // namespace script
