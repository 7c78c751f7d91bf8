#pragma once

namespace terminal {

// True when a stop signal can stop this process: its process group is not orphaned,
// that is, some process of the group has its parent in another group of the same
// session, such as a shell with job control that would continue it. The kernel
// discards SIGTSTP, SIGTTIN and SIGTTOU for an orphaned group, as nobody would be
// there to continue it: a program run as a terminal's or a tmux pane's own command,
// or from a desktop launcher, would wait for ever for a SIGCONT that never comes.
[[nodiscard]] bool StopCanTakePlace();

}  // namespace terminal
