#include "picture_tool/batch.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <iostream>
#include <map>
#include <system_error>

#include "picture_tool/host_files.h"

namespace picture_tool {
namespace {

volatile sig_atomic_t stopSignal = 0;

void NoteStop(int signal) { stopSignal = signal; }

}  // namespace

void StopOnSignals() {
    struct sigaction action {};
    action.sa_handler = NoteStop;
    sigemptyset(&action.sa_mask);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) sigaction(signal, &action, nullptr);
}

void StopIfSignalled() {
    if (stopSignal != 0) throw Stopped(stopSignal);
}

bool Stopped::ToBeTold() const { return signal_ != SIGPIPE; }

void Messages::Say(const std::filesystem::path& subject, const std::string& text) {
    ClearProgress();
    std::cerr << "slideshow-picture: " << subject.string() << ": " << text << '\n';
}

void Messages::Progress(std::size_t done, std::size_t total, const std::filesystem::path& name) {
    if (!progress_) return;
    std::cerr << "\r\x1B[K[" << done << '/' << total << "] " << name.filename().string() << std::flush;
    lineShown_ = true;
}

void Messages::ClearProgress() {
    if (!lineShown_) return;
    std::cerr << "\r\x1B[K" << std::flush;
    lineShown_ = false;
}

Batch::Batch(std::vector<std::filesystem::path> inputs, const std::string& output) : inputs_(std::move(inputs)) {
    if (inputs_.empty()) throw UsageError("no input is given");
    if (output.empty()) throw UsageError("-o names no output");
    std::error_code error;
    intoFolder_ = output.back() == '/' || std::filesystem::is_directory(output, error);
    output_ = output;
    if (inputs_.size() > 1 && !intoFolder_) {
        throw UsageError(std::to_string(inputs_.size()) + " inputs need an output folder: -o " + output + "/");
    }
}

int Batch::Run(const std::string& extension, const Convert& convert) const {
    Messages messages(inputs_.size() > 1 && ::isatty(STDERR_FILENO) == 1);
    int status = 0;
    const auto worst = [&status](int met) { status = std::max(status, met); };
    if (intoFolder_) {
        std::error_code error;
        std::filesystem::create_directories(output_, error);
        if (error) {
            messages.Say(output_, "cannot be made: " + error.message());
            return kOutputFailed;
        }
    }
    // Two inputs of one stem would write one output; the second is refused.
    std::map<std::filesystem::path, std::filesystem::path> written;
    for (std::size_t done = 0; done < inputs_.size(); ++done) {
        const std::filesystem::path& input = inputs_[done];
        messages.Progress(done, inputs_.size(), input);
        const std::filesystem::path output = intoFolder_ ? output_ / input.filename().replace_extension(extension)
                                                         : output_;
        if (const auto [earlier, added] = written.emplace(output, input); !added) {
            messages.Say(input,
                         "not converted: " + output.string() + " is already made of " + earlier->second.string());
            worst(kRefused);
            continue;
        }
        try {
            StopIfSignalled();
            convert(input, output, messages);
        } catch (const Stopped& stop) {
            if (stop.ToBeTold()) {
                messages.Say(input, "not converted: " + stop.Text() + " after " + std::to_string(done) + " of " +
                                        std::to_string(inputs_.size()) + " inputs");
            }
            return stop.ExitStatus();
        } catch (const RefusedInput& e) {
            messages.Say(input, e.what());
            worst(kRefused);
        } catch (const OutputError& e) {
            messages.Say(e.Path(), e.what());
            worst(kOutputFailed);
        }
    }
    return status;
}

std::filesystem::path NumberedPath(const std::filesystem::path& path, int number) {
    std::filesystem::path numbered = path;
    numbered.replace_filename(path.stem().string() + "-" + std::to_string(number) + path.extension().string());
    return numbered;
}

}  // namespace picture_tool
