#pragma once

#include <SDL.h>

namespace sdl {

// Every SDL function the window and the audio device call, by SDL's own names.
#define HOST_SDL_FUNCTIONS(X)         \
    X(SDL_CloseAudioDevice)           \
    X(SDL_CreateRGBSurfaceWithFormat) \
    X(SDL_CreateWindow)               \
    X(SDL_DestroyWindow)              \
    X(SDL_FillRect)                   \
    X(SDL_FreeSurface)                \
    X(SDL_GetCurrentVideoDriver)      \
    X(SDL_GetDisplayBounds)           \
    X(SDL_GetDisplayUsableBounds)     \
    X(SDL_GetError)                   \
    X(SDL_GetModState)                \
    X(SDL_GetWindowDisplayIndex)      \
    X(SDL_GetWindowFlags)             \
    X(SDL_GetWindowPosition)          \
    X(SDL_GetWindowSize)              \
    X(SDL_GetWindowSurface)           \
    X(SDL_InitSubSystem)              \
    X(SDL_OpenAudioDevice)            \
    X(SDL_PauseAudioDevice)           \
    X(SDL_PeepEvents)                 \
    X(SDL_PollEvent)                  \
    X(SDL_PushEvent)                  \
    X(SDL_QuitSubSystem)              \
    X(SDL_RegisterEvents)             \
    X(SDL_SetHint)                    \
    X(SDL_SetWindowBordered)          \
    X(SDL_SetWindowFullscreen)        \
    X(SDL_SetWindowMinimumSize)       \
    X(SDL_SetWindowPosition)          \
    X(SDL_SetWindowSize)              \
    X(SDL_SetWindowTitle)             \
    X(SDL_StartTextInput)             \
    X(SDL_StopTextInput)              \
    X(SDL_UpdateWindowSurfaceRects)   \
    X(SDL_UpperBlit)                  \
    X(SDL_WaitEvent)                  \
    X(SDL_WaitEventTimeout)

// SDL, loaded from its shared library when a window or the audio device is first
// opened. A show in a terminal or headless never maps it, nor the fifty libraries
// it needs in turn, and starts as fast as a program without it. Calls keep SDL's
// names, so SDL's own macros still work: `sdl.SDL_BlitSurface(...)` calls
// SDL_UpperBlit, as SDL.h has it.
struct SdlLibrary {
#define HOST_SDL_POINTER(name) decltype(&::name) name;
    HOST_SDL_FUNCTIONS(HOST_SDL_POINTER)
#undef HOST_SDL_POINTER
};

// The loaded library; throws std::runtime_error saying why when it cannot be
// loaded. Loading is tried again at the next call after a failure.
[[nodiscard]] const SdlLibrary& Sdl();

}  // namespace sdl
