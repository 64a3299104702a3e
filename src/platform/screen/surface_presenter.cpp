// The picture through the window's own pixels: enlarged on the processor in one pass, then
// handed to the window system (on X11 through shared memory). Where OpenGL itself runs on the
// processor this costs a fraction of a renderer's present: no texture upload, no rasteriser.
#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/screen/display.h"
#include "platform/screen/picture_layout.h"
#include "platform/screen/presenter.h"
#include "platform/screen/sharp_scaler.h"

namespace salvo::platform {

namespace {

constexpr Uint32 kFormat = SDL_PIXELFORMAT_RGB888;  // the back buffer's

[[noreturn]] void Fail(const std::string& what) {
    throw std::runtime_error(what + ": " + SDL_GetError());
}

struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

SurfacePtr NewSurface(int w, int h) {
    SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, kFormat));
    if (!s) Fail("cannot create a picture for the screen");
    return s;
}

/// Keeps a surface's pixels reachable for one scope, where SDL asks for it.
class PixelLock {
  public:
    explicit PixelLock(SDL_Surface& s) : surface_(s), locked_(SDL_MUSTLOCK(&s)) {
        if (locked_ && SDL_LockSurface(&s) != 0) Fail("cannot reach a picture's pixels");
    }
    ~PixelLock() {
        if (locked_) SDL_UnlockSurface(&surface_);
    }
    PixelLock(const PixelLock&) = delete;
    PixelLock& operator=(const PixelLock&) = delete;

  private:
    SDL_Surface& surface_;
    bool locked_;
};

/// The 32-bit pixels of `s` from (x, y) to its end, and the distance between its rows.
std::span<uint32_t> PixelsFrom(SDL_Surface& s, int x, int y, size_t& stride) {
    stride = static_cast<size_t>(s.pitch) / sizeof(uint32_t);
    const size_t start = static_cast<size_t>(y) * stride + static_cast<size_t>(x);
    const size_t all = static_cast<size_t>(s.h) * stride;
    if (start > all) throw std::out_of_range("a point outside the window's pixels");
    return std::span<uint32_t>(static_cast<uint32_t*>(s.pixels), all).subspan(start);
}

class SurfacePresenter final : public Presenter {
  public:
    explicit SurfacePresenter(SDL_Window* window)
        : window_(window),
          shown_(NewSurface(kScreenWidth, kScreenHeight)),
          changed_(kScreenHeight, 0) {
        SDL_FillRect(shown_.get(), nullptr, 0);
        if (!SDL_GetWindowSurface(window_)) Fail("cannot reach the game window's pixels");
    }

    void Present(SDL_Surface& picture, std::span<const uint8_t> mayDiffer) override {
        {
            const PixelLock lock(picture);
            TakeChanges(picture, mayDiffer);
        }
        Show(false);
    }

    void Refresh() override { Show(true); }
    void Restore(bool) override {}
    std::string Name() const override { return "window surface"; }

  private:
    /// Copies `picture` into shown_ (kept, so that the window can be redrawn at a new size
    /// while the game is not flipping) and marks the rows that differ from the last: only
    /// those are enlarged and sent to the window system. Rows that `mayDiffer` vouches for
    /// are not even compared.
    void TakeChanges(SDL_Surface& picture, std::span<const uint8_t> mayDiffer) {
        if (picture.format->format != kFormat || picture.w != kScreenWidth ||
            picture.h != kScreenHeight) {
            if (SDL_ConvertPixels(kScreenWidth, kScreenHeight, picture.format->format,
                                  picture.pixels, picture.pitch, kFormat, shown_->pixels,
                                  shown_->pitch) != 0)
                Fail("cannot copy the back buffer");
            std::fill(changed_.begin(), changed_.end(), 1);
            return;
        }
        constexpr size_t kRowBytes = kScreenWidth * sizeof(uint32_t);
        const bool vouched = mayDiffer.size() == static_cast<size_t>(kScreenHeight) && primed_;
        primed_ = true;  // from here on shown_ holds a presented picture
        for (int y = 0; y < kScreenHeight; ++y) {
            if (vouched && !mayDiffer[static_cast<size_t>(y)]) {
                changed_[static_cast<size_t>(y)] = 0;
                continue;
            }
            const auto* from = static_cast<const Uint8*>(picture.pixels) +
                               static_cast<ptrdiff_t>(y) * picture.pitch;
            auto* to =
                static_cast<Uint8*>(shown_->pixels) + static_cast<ptrdiff_t>(y) * shown_->pitch;
            const bool differs = std::memcmp(from, to, kRowBytes) != 0;
            if (differs) std::memcpy(to, from, kRowBytes);
            changed_[static_cast<size_t>(y)] = differs ? 1 : 0;
        }
    }

    /// Brings the layout and the scaler in line with the window; true when they changed.
    bool FitWindow(SDL_Surface& screen) {
        if (&screen == screen_ && screen.w == layout_.window.w && screen.h == layout_.window.h)
            return false;
        screen_ = &screen;
        layout_ = LayOutPicture(screen.w, screen.h);
        scaler_.reset();
        converted_.reset();
        const PixelArea& p = layout_.picture;
        if (p.Empty()) return true;
        scaler_ =
            std::make_unique<SharpScaler>(kScreenWidth, kScreenHeight, p.w, p.h, layout_.multiple);
        // A window in another pixel layout gets the picture through one converting copy.
        if (screen.format->format != kFormat) converted_ = NewSurface(p.w, p.h);
        return true;
    }

    /// Enlarges the changed rows (or `everything`, bars included) and sends them on.
    void Show(bool everything) {
        SDL_Surface* screen = SDL_GetWindowSurface(window_);
        if (!screen) Fail("cannot reach the game window's pixels");
        if (FitWindow(*screen)) everything = true;
        // A window of no size (a page's canvas squeezed to nothing for a moment) shows nothing,
        // and the page's canvas would throw out of the game if asked to: the next flip after
        // it has a size again shows the whole picture.
        if (layout_.window.Empty()) return;
        if (everything) SDL_FillRect(screen, nullptr, SDL_MapRGB(screen->format, 0, 0, 0));
        if (scaler_) Scale(*screen, everything);
        const PixelArea& p = layout_.picture;
        if (everything || p.Empty()) {
            if (SDL_UpdateWindowSurface(window_) != 0) Fail("cannot show the picture");
            return;
        }
        if (updates_.empty()) return;  // the same picture as before
        if (SDL_UpdateWindowSurfaceRects(window_, updates_.data(),
                                         static_cast<int>(updates_.size())) != 0)
            Fail("cannot show the picture");
    }

    /// Enlarges shown_ into the window's pixels; notes the areas written in updates_.
    void Scale(SDL_Surface& screen, bool everything) {
        const PixelArea& p = layout_.picture;
        size_t srcStride = 0;
        const std::span<uint32_t> src = PixelsFrom(*shown_, 0, 0, srcStride);
        const std::span<const uint8_t> changed =
            everything ? std::span<const uint8_t>() : std::span<const uint8_t>(changed_);
        updates_.clear();
        if (converted_) {
            size_t stride = 0;
            const std::span<uint32_t> dst = PixelsFrom(*converted_, 0, 0, stride);
            for (const SharpScaler::RowRun& run :
                 scaler_->Scale(src, srcStride, dst, stride, changed)) {
                SDL_Rect from{0, run.begin, p.w, run.end - run.begin};
                SDL_Rect to{p.x, p.y + run.begin, p.w, run.end - run.begin};
                if (SDL_BlitSurface(converted_.get(), &from, &screen, &to) != 0)
                    Fail("cannot copy the picture to the window");
                updates_.push_back({p.x, p.y + run.begin, p.w, run.end - run.begin});
            }
            return;
        }
        const PixelLock lock(screen);
        size_t stride = 0;
        const std::span<uint32_t> dst = PixelsFrom(screen, p.x, p.y, stride);
        for (const SharpScaler::RowRun& run : scaler_->Scale(src, srcStride, dst, stride, changed))
            updates_.push_back({p.x, p.y + run.begin, p.w, run.end - run.begin});
    }

    SDL_Window* window_;
    SurfacePtr shown_;              ///< the last presented picture
    std::vector<uint8_t> changed_;  ///< per row of shown_: it differs from the one before
    bool primed_ = false;           ///< shown_ holds the last presented picture
    SurfacePtr converted_;  ///< the enlarged picture, when the window's pixels differ in layout
    SDL_Surface* screen_ = nullptr;  ///< the window's pixels the layout was made for
    PictureLayout layout_;
    std::unique_ptr<SharpScaler> scaler_;
    std::vector<SDL_Rect> updates_;  ///< the window areas the last Scale wrote
};

}  // namespace

std::unique_ptr<Presenter> MakeSurfacePresenter(SDL_Window* window) {
    return std::make_unique<SurfacePresenter>(window);
}

}  // namespace salvo::platform
