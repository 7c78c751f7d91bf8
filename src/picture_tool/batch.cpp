#include "picture_tool/private/batch.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <iostream>
#include <map>
#include <system_error>

#include "picture_tool/private/host_files.h"
#include "session/host_text.h"

namespace picture_tool {
namespace {

volatile sig_atomic_t stopSignal = 0;

std::string Lowered(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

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
    std::cerr << session::MessageLine(kProgram, subject.string() + ": " + text);
}

void Messages::Progress(std::size_t done, std::size_t total, const std::filesystem::path& name) {
    if (!progress_) return;
    std::cerr << "\r\x1B[K[" << done << '/' << total << "] " << session::EscapedForLocale(name.filename().string())
              << std::flush;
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
    output_ = output;
    intoFolder_ = !ToStandardOutput() && (output.back() == '/' || std::filesystem::is_directory(output, error));
    if (inputs_.size() > 1 && ToStandardOutput()) {
        throw UsageError("-o - writes one output to standard output, and " + std::to_string(inputs_.size()) +
                         " inputs are given");
    }
    if (inputs_.size() > 1 && !intoFolder_) {
        throw UsageError(std::to_string(inputs_.size()) + " inputs need an output folder: -o " + output + "/");
    }
    std::set<std::string> stems;
    for (const std::filesystem::path& input : inputs_) {
        const std::string stem = Lowered(input.stem().string());
        if (!stems.insert(stem).second) sharedStems_.insert(stem);
    }
}

std::filesystem::path Batch::InFolder(std::size_t index, const std::string& extension) const {
    const std::filesystem::path name = inputs_[index].filename();
    if (sharedStems_.contains(Lowered(name.stem().string()))) return output_ / (name.string() + extension);
    return output_ / std::filesystem::path(name).replace_extension(extension);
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
    const OutputFiles files(inputs_);
    // Two inputs of one name in two folders would write one output; the second is
    // refused.
    std::map<std::filesystem::path, std::filesystem::path> written;
    for (std::size_t done = 0; done < inputs_.size(); ++done) {
        const std::filesystem::path& input = inputs_[done];
        messages.Progress(done, inputs_.size(), input);
        const std::filesystem::path output = intoFolder_ ? InFolder(done, extension) : output_;
        if (const auto [earlier, added] = written.emplace(output, input); !added) {
            messages.Say(input,
                         "not converted: " + output.string() + " is already made of " + earlier->second.string());
            worst(kRefused);
            continue;
        }
        try {
            StopIfSignalled();
            convert(input, output, files, messages);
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
        } catch (const std::exception& e) {
            // A fault of the program itself, met on this input alone.
            messages.Say(input, std::string("internal error: ") + e.what());
            worst(kInternalError);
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
