#pragma once

#include <thread>

namespace window {

// SDL, and the fifty libraries it needs, loaded in a thread of its own while this
// lives, so that what a window is to show can be made meanwhile: the loading takes
// about as long as reading a tall piece of art. A failure to load is told when a
// window opens; the thread is done once this goes, before any window opens.
class WindowLibrariesLoading {
public:
    WindowLibrariesLoading();
    ~WindowLibrariesLoading();
    WindowLibrariesLoading(const WindowLibrariesLoading&) = delete;
    WindowLibrariesLoading& operator=(const WindowLibrariesLoading&) = delete;

private:
    std::thread thread_;
};

}  // namespace window
