#include "picture_tool/private/host_files.h"

#include <sys/stat.h>

#include <string>

#include "platform/whole_file.h"
#include "session/output_file.h"

namespace picture_tool {

std::vector<uint8_t> ReadInputFile(const std::filesystem::path& path) {
    try {
        return platform::ReadWholeFile(path);
    } catch (const platform::UnreadableFile& e) {
        throw RefusedInput(e.what());
    }
}

void WriteOutputFile(const std::filesystem::path& path, std::span<const uint8_t> bytes) {
    session::OutputFile file = session::OutputFile::Open(path.string());
    file.Stream().write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!file.Commit()) throw OutputError(path, "cannot be written: " + file.Failure().value_or(""));
}

OutputFiles::OutputFiles(std::span<const std::filesystem::path> inputs) {
    for (const std::filesystem::path& input : inputs) {
        struct stat status {};
        if (::stat(input.c_str(), &status) == 0) inputs_.emplace(status.st_dev, status.st_ino);
    }
}

void OutputFiles::Write(const std::filesystem::path& path, std::span<const uint8_t> bytes) const {
    struct stat status {};
    if (path != kStandardOutput && ::stat(path.c_str(), &status) == 0 &&
        inputs_.contains({status.st_dev, status.st_ino})) {
        throw RefusedInput("not converted: its output " + path.string() + " is one of the inputs");
    }
    WriteOutputFile(path, bytes);
}

}  // namespace picture_tool
