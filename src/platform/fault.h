#pragma once

#include <stdexcept>
#include <string>

namespace platform {

// The machine cannot go on: a vector that points at no routine, a jump into memory
// that holds no code we know, a halt with interrupts off. Thrown to the host, which
// reports it and stops; nothing of the program runs after it.
class PlatformFault : public std::runtime_error {
public:
    explicit PlatformFault(const std::string& message) : std::runtime_error(message) {}
};

// The program ended through DOS's terminate call. Unwinds everything the program had
// running back to the DOS loader, which returns to the host.
struct ProgramTerminated {};

}  // namespace platform
