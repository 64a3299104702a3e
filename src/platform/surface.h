// Off-screen 32-bit pictures and the one blit the game uses.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/bmp_header.h"
#include "platform/rect.h"

struct SDL_Surface;
struct SDL_RWops;

namespace salvo::platform {

class PictureMemory;
class TextFont;

/// A 32-bit picture in system memory. Pure black (RGB 0, 0, 0) is transparent in every blit.
class Surface {
  public:
    /// A new picture of `width` x `height`, all black. Throws std::runtime_error on an empty size.
    static std::unique_ptr<Surface> Create(int width, int height);
    /// Reads a Windows bitmap file. Throws std::runtime_error naming the file when it cannot,
    /// also when its headers claim another size than `required` (when given), a side above
    /// 16,384, more pixels than the file holds or pixels inside the headers: such a file is
    /// refused before anything is allocated for its pixels (see CheckBmpHeader).
    static std::unique_ptr<Surface> LoadBmp(const std::filesystem::path& file,
                                            const std::optional<PictureSize>& required = {});
    /// The same from the bytes of a bitmap file in memory; `name` is used in messages.
    static std::unique_ptr<Surface> LoadBmp(std::span<const uint8_t> bytes, const std::string& name,
                                            const std::optional<PictureSize>& required = {});

    ~Surface();
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;

    int Width() const;
    int Height() const;

    /// Copies `srcRect` of `src` to (x, y) on this picture; black source pixels are not drawn.
    /// There is no clipping: when the source rectangle is empty or leaves `src`, or the
    /// destination would leave this picture, nothing is drawn and the result is false.
    bool BltFast(int32_t x, int32_t y, const Surface& src, const Rect& srcRect);

    /// Copies the whole of `src`, scaled to `width` x `height`, to (x, y), black included.
    void StretchFrom(const Surface& src, int x, int y, int width, int height);

    /// Fills the picture with black.
    void Clear();
    /// The pixel at (x, y) as 0xRRGGBB. Throws std::out_of_range outside the picture.
    uint32_t GetPixel(int x, int y) const;
    /// Sets the pixel at (x, y) to 0xRRGGBB. Throws std::out_of_range outside the picture.
    void SetPixel(int x, int y, uint32_t rgb);

    /// The colour of the following DrawText calls, 0xRRGGBB.
    void SetForeColor(uint32_t rgb) { foreColor_ = rgb; }
    /// Draws `text` with its top-left corner at (x, y), background left as it is.
    void DrawText(const TextFont& font, int x, int y, std::string_view text);

    /// Writes the picture as a PNG file. Throws std::runtime_error when it cannot.
    void SavePng(const std::filesystem::path& file) const;

    /// The SDL picture behind this surface; for the platform layer only.
    SDL_Surface* Raw() const { return surface_; }

  private:
    Surface(SDL_Surface* owned, std::unique_ptr<PictureMemory> memory);
    /// Reads from `in`, which holds `size` bytes, and closes it.
    static std::unique_ptr<Surface> LoadBmp(SDL_RWops* in, int64_t size, const std::string& name,
                                            const std::optional<PictureSize>& required);
    std::unique_ptr<PictureMemory> memory_;  ///< the pixels of a big picture; else SDL's own
    SDL_Surface* surface_;
    uint32_t foreColor_ = 0xFFFFFF;
};

}  // namespace salvo::platform
