#include "session/show.h"

#include "platform/fault.h"
#include "runtime/run_error.h"

namespace session {

Show::Show(const ShowOptions& options, platform::Clock& clock, platform::Host& host)
    : machine_(options.machine, clock, host), typeahead_(options.typeahead) {
    machine_.dos.SetCallObserver([this](uint8_t) {
        for (const platform::KeyStroke key : typeahead_) machine_.PressKey(key);
        typeahead_.clear();
    });
    if (options.soundFile) {
        recording_.emplace(*options.soundFile);
        machine_.speaker.SetEndObserver([this](const platform::Sound& sound) { recording_->Add(sound); });
    }
}

Ending Show::Run() {
    Ending ending;
    try {
        machine_.dos.Exec(program_);
    } catch (const Ending& fromOutside) {
        ending = fromOutside;
    } catch (const platform::PlatformFault& fault) {
        ending = Ending::Faulted(fault.what());
    } catch (const runtime::RaisedError& raised) {
        // Every service guards its own errors; one raised outside them, as by a hook
        // that a picture pointed a timer vector at, has nowhere to be reported.
        ending = Ending::Faulted("run-time error " + std::to_string(static_cast<int>(raised.code)) +
                                 " was raised outside any service");
    }
    machine_.speaker.Finish(machine_.Now());
    return ending;
}

}  // namespace session
