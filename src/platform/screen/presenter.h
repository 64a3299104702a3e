// Putting the 640 x 480 back buffer on the screen: through an SDL renderer where the display
// has a graphics card that does the enlarging, or through the window's own pixels, enlarged on
// the processor, where the renderer itself would run on the processor (software OpenGL).
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

struct SDL_Surface;
struct SDL_Window;

namespace salvo::platform {

class Presenter {
  public:
    virtual ~Presenter() = default;
    /// Shows `picture` (640 x 480, XRGB) in the window: the largest 4:3 area with black bars,
    /// enlarged by a whole multiple and only then smoothed to its size. `mayDiffer` holds a
    /// flag a row: 0 where the row is surely the one presented last time (empty: any may differ).
    virtual void Present(SDL_Surface& picture, std::span<const uint8_t> mayDiffer) = 0;
    /// Shows the last presented picture again, fitted to the window's current size.
    virtual void Refresh() = 0;
    /// Makes lost textures again (`deviceLost`: the whole renderer). Only a renderer loses any.
    virtual void Restore(bool deviceLost) = 0;
    /// What shows the picture, for the benchmarks: "renderer opengl", "window surface".
    virtual std::string Name() const = 0;
};

/// An SDL renderer on `window` (with vsync when `vsync`). Throws std::runtime_error when SDL
/// has none to give.
std::unique_ptr<Presenter> MakeRendererPresenter(SDL_Window* window, bool vsync);

/// The window's own pixels, filled on the processor. Throws std::runtime_error when the window
/// has none.
std::unique_ptr<Presenter> MakeSurfacePresenter(SDL_Window* window);

}  // namespace salvo::platform
