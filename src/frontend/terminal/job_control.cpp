#include "frontend/terminal/private/job_control.h"

#include <dirent.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>

namespace terminal {
namespace {

// A process whose parent links its group to the rest of the session: the parent is
// in the same session but another group.
bool LinksToTheSession(pid_t parent, pid_t group, pid_t session) {
    return parent > 0 && getsid(parent) == session && getpgid(parent) != group;
}

// The parent, group and session of process `pid` from /proc/PID/stat, where the
// command's name in parentheses may hold any character; false when it has gone or is
// a zombie, which links nothing.
bool ReadStat(const std::string& pid, pid_t& parent, pid_t& group, pid_t& session) {
    std::ifstream file("/proc/" + pid + "/stat");
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const std::size_t after = text.rfind(')');
    if (after == std::string::npos) return false;
    std::istringstream fields(text.substr(after + 1));
    char state = 0;
    fields >> state >> parent >> group >> session;
    return fields && state != 'Z';
}

}  // namespace

bool StopCanTakePlace() {
    const pid_t group = getpgrp();
    const pid_t session = getsid(0);
    // The usual case, a shell with job control as the parent, needs no look further.
    if (LinksToTheSession(getppid(), group, session)) return true;
    // Otherwise any other process of the group may be the link, as when a script
    // that the shell started as a job runs the program.
    const std::unique_ptr<DIR, int (*)(DIR*)> processes(opendir("/proc"), closedir);
    if (!processes) return false;
    while (const dirent* entry = readdir(processes.get())) {
        const std::string name = entry->d_name;
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        pid_t parent = 0;
        pid_t itsGroup = 0;
        pid_t itsSession = 0;
        if (ReadStat(name, parent, itsGroup, itsSession) && itsGroup == group &&
            LinksToTheSession(parent, group, session)) {
            return true;
        }
    }
    return false;
}

}  // namespace terminal
