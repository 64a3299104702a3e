#include "platform/sdl_display.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <thread>

namespace salvo::platform {

namespace {

constexpr uint32_t kFramesPerSecond = 60;

bool EnvSet(const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
}

[[noreturn]] void Fail(const std::string& what) {
    throw std::runtime_error(what + ": " + SDL_GetError());
}

/// Sleeps for the bulk of the time, then yields on the counter: SDL_Delay alone may wake a
/// millisecond or more late, which would cost whole frames at 60 per second.
void WaitUntil(uint64_t deadline) {
    const uint64_t ticksPerMs = std::max<uint64_t>(SDL_GetPerformanceFrequency() / 1000, 1);
    for (;;) {
        const uint64_t now = SDL_GetPerformanceCounter();
        if (now >= deadline) return;
        const uint64_t ms = (deadline - now) / ticksPerMs;
        if (ms >= 2)
            SDL_Delay(static_cast<Uint32>(ms - 1));
        else
            std::this_thread::yield();
    }
}

}  // namespace

FramePacer::FramePacer(uint64_t ticksPerSecond, uint32_t framesPerSecond)
    : ticksPerSecond_(ticksPerSecond), framesPerSecond_(framesPerSecond) {
    if (ticksPerSecond == 0 || framesPerSecond == 0 || ticksPerSecond < framesPerSecond)
        throw std::invalid_argument("frame pacer needs a counter faster than its frame rate");
}

uint64_t FramePacer::Schedule(uint64_t now) {
    if (started_) {
        if (++frame_ == framesPerSecond_) {
            anchor_ += ticksPerSecond_;
            frame_ = 0;
        }
        const uint64_t deadline = anchor_ + frame_ * ticksPerSecond_ / framesPerSecond_;
        if (now <= deadline) return deadline;
    }
    started_ = true;
    anchor_ = now;
    frame_ = 0;
    return now;
}

SdlDisplay::SdlDisplay() : pacer_(SDL_GetPerformanceFrequency(), kFramesPerSecond) {}

SdlDisplay::~SdlDisplay() {
    Close();
}

void SdlDisplay::Open() {
    Close();
    try {
        OpenSteps();
    } catch (...) {
        Close();
        throw;
    }
}

void SdlDisplay::OpenSteps() {
    // Without these SDL would pick its invisible offscreen driver and the game would run unseen.
    if (!EnvSet("SDL_VIDEODRIVER") && !EnvSet("DISPLAY") && !EnvSet("WAYLAND_DISPLAY"))
        throw std::runtime_error("no display found (DISPLAY and WAYLAND_DISPLAY are not set)");

    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) Fail("cannot start the SDL video system");
    videoStarted_ = true;

    SDL_DisplayMode desktop{};
    if (SDL_GetDesktopDisplayMode(0, &desktop) != 0) Fail("cannot read the desktop's size");
    // Renderer vsync only where one refresh is one game frame; faster displays are paced alone.
    vsync_ = desktop.refresh_rate == static_cast<int>(kFramesPerSecond);

    // Created at the desktop's size: without a window manager nothing would enlarge it.
    window_ = SDL_CreateWindow("Salvo", SDL_WINDOWPOS_UNDEFINED_DISPLAY(0),
                               SDL_WINDOWPOS_UNDEFINED_DISPLAY(0), desktop.w, desktop.h,
                               SDL_WINDOW_FULLSCREEN_DESKTOP);
    if (!window_) Fail("cannot create the game window");

    CreateRenderer();
    CreateTexture();
    backBuffer_ = Surface::Create(kScreenWidth, kScreenHeight);

    SDL_SetWindowGrab(window_, SDL_TRUE);
    SDL_ShowCursor(cursorVisible_ ? SDL_ENABLE : SDL_DISABLE);
    targetsLost_ = deviceLost_ = false;
    pacer_.Reset();

    // Black until the first flip rather than whatever the window held.
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_RenderPresent(renderer_);
}

void SdlDisplay::CreateRenderer() {
    const Uint32 sync = vsync_ ? SDL_RENDERER_PRESENTVSYNC : 0;
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | sync);
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer_) Fail("cannot create a renderer for the game window");
    // Letterboxed: the 4:3 picture fills the height (or width) with black bars beside it.
    if (SDL_RenderSetLogicalSize(renderer_, kScreenWidth, kScreenHeight) != 0)
        Fail("cannot set the renderer's logical size");
}

void SdlDisplay::CreateTexture() {
    // Read when the texture is made: sharp pixels, no smoothing.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                 kScreenWidth, kScreenHeight);
    if (!texture_) Fail("cannot create the screen texture");
    // The back buffer's unused top byte is 0; without blending it is never read as alpha.
    if (SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_NONE) != 0)
        Fail("cannot set the screen texture's blend mode");
}

void SdlDisplay::Close() {
    if (window_) {
        SDL_SetWindowGrab(window_, SDL_FALSE);
        SDL_SetWindowFullscreen(window_, 0);
    }
    if (texture_) SDL_DestroyTexture(texture_);
    texture_ = nullptr;
    if (renderer_) SDL_DestroyRenderer(renderer_);
    renderer_ = nullptr;
    if (window_) SDL_DestroyWindow(window_);
    window_ = nullptr;
    backBuffer_.reset();
    if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    videoStarted_ = false;
}

Surface& SdlDisplay::BackBuffer() {
    if (!backBuffer_)
        throw std::logic_error("the back buffer exists only while the display is open");
    return *backBuffer_;
}

FlipResult SdlDisplay::Flip() {
    if (!renderer_ || !texture_ || !backBuffer_)
        throw std::logic_error("flip on a display that is not open");
    // Resets may still wait in the queue when the pump has not run since they happened.
    if (SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_RENDER_DEVICE_RESET,
                       SDL_RENDER_DEVICE_RESET) > 0)
        deviceLost_ = true;
    if (SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_RENDER_TARGETS_RESET,
                       SDL_RENDER_TARGETS_RESET) > 0)
        targetsLost_ = true;

    WaitUntil(pacer_.Schedule(SDL_GetPerformanceCounter()));
    if (targetsLost_ || deviceLost_) return FlipResult::SurfaceLost;

    SDL_Surface* pixels = backBuffer_->Raw();
    const bool locked = SDL_MUSTLOCK(pixels);
    if (locked && SDL_LockSurface(pixels) != 0) Fail("cannot read the back buffer");
    const int rc = SDL_UpdateTexture(texture_, nullptr, pixels->pixels, pixels->pitch);
    if (locked) SDL_UnlockSurface(pixels);
    if (rc != 0) Fail("cannot copy the back buffer to the screen");
    Present();
    return FlipResult::Ok;
}

void SdlDisplay::Present() {
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
    SDL_RenderPresent(renderer_);
}

void SdlDisplay::Refresh() {
    if (!renderer_ || !texture_ || targetsLost_ || deviceLost_) return;
    Present();
}

void SdlDisplay::NoteRenderReset(bool deviceReset) {
    if (deviceReset)
        deviceLost_ = true;
    else
        targetsLost_ = true;
}

void SdlDisplay::Restore() {
    if (!window_) throw std::logic_error("restore on a display that is not open");
    if (texture_) SDL_DestroyTexture(texture_);
    texture_ = nullptr;
    if (deviceLost_) {
        SDL_DestroyRenderer(renderer_);
        renderer_ = nullptr;
        CreateRenderer();
    }
    CreateTexture();
    // The resets that led here are dealt with; they must not report the loss a second time.
    SDL_FlushEvents(SDL_RENDER_TARGETS_RESET, SDL_RENDER_DEVICE_RESET);
    targetsLost_ = deviceLost_ = false;
}

void SdlDisplay::ShowCursor(bool visible) {
    cursorVisible_ = visible;
    if (videoStarted_) SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}

}  // namespace salvo::platform
