#pragma once

#include <optional>
#include <vector>

#include "platform/machine.h"
#include "script/script.h"
#include "session/ending.h"
#include "sound/wav_writer.h"

namespace session {

struct ShowOptions {
    platform::MachineConfig machine;
    // Keys pressed during the program's first DOS call, while the first picture loads.
    std::vector<platform::KeyStroke> typeahead;
    // Where the speaker's sound is recorded as a WAV file as the run goes, if anywhere:
    // a descriptor open for writing, which the show does not close.
    std::optional<int> soundFile = std::nullopt;
};

// One run of the slide show on a machine of its own: power on, DOS loads the program
// and runs it until it terminates, the machine faults or the front end ends the run.
class Show {
public:
    Show(const ShowOptions& options, platform::Clock& clock, platform::Host& host);

    // Runs the show to its end. The one place where the ways of the floors below to
    // stop (a platform fault, a run-time error that no service took) become an Ending.
    Ending Run();

    [[nodiscard]] platform::Machine& Machine() { return machine_; }
    [[nodiscard]] const platform::Machine& Machine() const { return machine_; }
    // The run-time state of the run, once DOS has loaded the program.
    [[nodiscard]] runtime::Runtime* Runtime() { return program_.Runtime(); }
    // The speaker's sound so far, when the options asked for it.
    [[nodiscard]] sound::SpeakerRecording* Recording() { return recording_ ? &*recording_ : nullptr; }

private:
    platform::Machine machine_;
    script::SlideshowProgram program_;
    std::vector<platform::KeyStroke> typeahead_;
    std::optional<sound::SpeakerRecording> recording_;
};

}  // namespace session
