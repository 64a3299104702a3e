// The picture through an SDL renderer: the graphics card copies and enlarges it.
#include <SDL.h>

#include <stdexcept>
#include <string>

#include "platform/screen/display.h"
#include "platform/screen/picture_layout.h"
#include "platform/screen/presenter.h"

namespace salvo::platform {

namespace {

[[noreturn]] void Fail(const std::string& what) {
    throw std::runtime_error(what + ": " + SDL_GetError());
}

// Present copies the picture into texture_, and Draw brings that to the window, by way of
// enlarged_ when the picture's size is no whole multiple. The textures belong to the renderer, so
// they are made after it and go before it. The window is only borrowed and must outlive this
// object.
class RendererPresenter final : public Presenter {
  public:
    RendererPresenter(SDL_Window* window, bool vsync) : window_(window), vsync_(vsync) {
        CreateRenderer();
        // No destructor runs for an object whose constructor throws, so the renderer has to be
        // released here; SDL frees its textures with it.
        try {
            CreateTexture();
        } catch (...) {
            SDL_DestroyRenderer(renderer_);
            throw;
        }
    }
    ~RendererPresenter() override {
        DestroyTextures();
        SDL_DestroyRenderer(renderer_);
    }
    RendererPresenter(const RendererPresenter&) = delete;
    RendererPresenter& operator=(const RendererPresenter&) = delete;

    // The row flags go unused: the whole picture is copied every time.
    void Present(SDL_Surface& picture, std::span<const uint8_t>) override {
        const bool locked = SDL_MUSTLOCK(&picture);
        if (locked && SDL_LockSurface(&picture) != 0) Fail("cannot read the back buffer");
        const int rc = SDL_UpdateTexture(texture_, nullptr, picture.pixels, picture.pitch);
        // Unlocked before the result is checked, so that a failed copy does not leave the back
        // buffer locked.
        if (locked) SDL_UnlockSurface(&picture);
        if (rc != 0) Fail("cannot copy the back buffer to the screen");
        Draw();
    }

    // texture_ still holds the last picture, and Draw asks for the output size anew.
    void Refresh() override { Draw(); }

    // The new texture has no picture in it until the next Present; enlarged_ is made again when
    // Draw needs it.
    void Restore(bool deviceLost) override {
        DestroyTextures();
        if (deviceLost) {
            SDL_DestroyRenderer(renderer_);
            renderer_ = nullptr;
            CreateRenderer();
        }
        CreateTexture();
    }

    std::string Name() const override {
        SDL_RendererInfo info{};
        SDL_GetRendererInfo(renderer_, &info);
        return std::string("renderer ") + (info.name ? info.name : "?");
    }

  private:
    void CreateRenderer() {
        const Uint32 sync = vsync_ ? SDL_RENDERER_PRESENTVSYNC : 0;
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | sync);
        // Second try with no demands: SDL may give a software renderer, and vsync is no longer
        // asked for.
        if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, 0);
        if (!renderer_) Fail("cannot create a renderer for the game window");
    }

    void CreateTexture() {
        texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                     kScreenWidth, kScreenHeight);
        if (!texture_) Fail("cannot create the screen texture");
        // Game pixels are copied, never smoothed, and the unused top byte is never alpha.
        if (SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest) != 0 ||
            SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_NONE) != 0)
            Fail("cannot set up the screen texture");
    }

    // The pointers are cleared so that a repeated call does nothing and Enlarged knows to make its
    // texture again.
    void DestroyTextures() {
        if (enlarged_) SDL_DestroyTexture(enlarged_);
        enlarged_ = nullptr;
        if (texture_) SDL_DestroyTexture(texture_);
        texture_ = nullptr;
    }

    /// The picture enlarged `multiple` times with nearest-neighbour, ready to be smoothed to
    /// its final size; the plain texture when the renderer cannot draw into textures.
    SDL_Texture* Enlarged(int multiple) {
        if (!SDL_RenderTargetSupported(renderer_)) return texture_;
        // Kept from frame to frame, and made again only when a resize changes the multiple.
        if (enlarged_ && enlargedMultiple_ != multiple) {
            SDL_DestroyTexture(enlarged_);
            enlarged_ = nullptr;
        }
        if (!enlarged_) {
            enlarged_ =
                SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_TARGET,
                                  kScreenWidth * multiple, kScreenHeight * multiple);
            // Without the middle step the picture is still shown, stretched by nearest-neighbour
            // alone.
            if (!enlarged_) return texture_;
            enlargedMultiple_ = multiple;
            // This governs the later copy to the window; the copy into enlarged_ follows
            // texture_'s nearest mode.
            SDL_SetTextureScaleMode(enlarged_, SDL_ScaleModeLinear);
            SDL_SetTextureBlendMode(enlarged_, SDL_BLENDMODE_NONE);
        }
        if (SDL_SetRenderTarget(renderer_, enlarged_) != 0) return texture_;
        SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
        // Back to the window, or Draw's own copy would land in the texture.
        SDL_SetRenderTarget(renderer_, nullptr);
        return enlarged_;
    }

    // In a 1920 x 1080 output the picture is 1440 x 1080 at x = 240 and the multiple is 2:
    // texture_ is enlarged to 1280 x 960, then smoothed to 1440 x 1080.
    void Draw() {
        int w = 0, h = 0;
        if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0) Fail("cannot read the window size");
        const PictureLayout layout = LayOutPicture(w, h);
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        // Clearing the whole output is what makes the bars black.
        SDL_RenderClear(renderer_);
        if (!layout.picture.Empty()) {
            SDL_Texture* source = layout.Whole() ? texture_ : Enlarged(layout.multiple);
            const SDL_Rect to{layout.picture.x, layout.picture.y, layout.picture.w,
                              layout.picture.h};
            SDL_RenderCopy(renderer_, source, nullptr, &to);
        }
        SDL_RenderPresent(renderer_);
    }

    SDL_Window* window_;
    bool vsync_;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;   ///< the back buffer, 640 x 480
    SDL_Texture* enlarged_ = nullptr;  ///< the back buffer times enlargedMultiple_
    // Means something only while enlarged_ is set.
    int enlargedMultiple_ = 0;
};

}  // namespace

std::unique_ptr<Presenter> MakeRendererPresenter(SDL_Window* window, bool vsync) {
    return std::make_unique<RendererPresenter>(window, vsync);
}

}  // namespace salvo::platform
