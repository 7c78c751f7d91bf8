#include "frontend/window/window_libraries.h"

#include <stdexcept>

#include "sdl/sdl_library.h"

namespace window {

WindowLibrariesLoading::WindowLibrariesLoading()
    : thread_([] {
          try {
              (void)sdl::Sdl();
          } catch (const std::runtime_error&) {
              // Loaded again, and told, as the window opens.
          }
      }) {}

WindowLibrariesLoading::~WindowLibrariesLoading() { thread_.join(); }

}  // namespace window
