#pragma once

#include <cstdint>

namespace platform {

class Machine;

// What the machine asks of its front end, and nothing more: to show the screen
// (video memory and the BIOS cursor), to wait while the processor is halted, and to
// notice the world now and then while it is busy.
class Host {
public:
    virtual ~Host() = default;

    // The program is about to wait: show what video memory holds now.
    virtual void Present(const Machine& machine) = 0;

    // Blocks until something can happen: a key pressed into the keyboard controller,
    // or the clock reaching `deadline` (in timer input cycles), when the next timer
    // interrupt is due. While machine.TicksPassUnseen(), the host may sleep past the
    // deadline until a key or a signal comes (or an event of its own, such as a
    // blink to draw): the machine counts the ticks that ended in one step on waking.
    // May return early; the machine waits again if nothing came.
    virtual void Wait(Machine& machine, uint64_t deadline) = 0;

    // The machine has worked a millisecond of machine time since it last asked, at a
    // poll point: what came from outside meanwhile (a signal, a typed key) may act
    // now, as a key or a break, or end the run, so that a program that never waits
    // can still be stopped. Must return quickly; most of the time nothing came.
    virtual void Notice(Machine&) {}
};

}  // namespace platform
