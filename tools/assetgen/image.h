// A plain RGB picture for the asset generator, and its writer to 24-bit Windows bitmaps.
#pragma once

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <vector>

namespace assetgen {

struct Rgb {
    uint8_t r = 0, g = 0, b = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

/// Pure black is the transparent colour of every picture in the game.
inline constexpr Rgb kTransparent{0, 0, 0};
/// The darkest colour a visible pixel may have: anything darker would read as transparent.
inline constexpr Rgb kNearBlack{8, 8, 8};

class Image {
  public:
    Image() = default;
    Image(int width, int height, Rgb fill = kTransparent)
        : width_(width), height_(height), pixels_(static_cast<size_t>(width) * height, fill) {
        if (width <= 0 || height <= 0) throw std::invalid_argument("Image: empty size");
    }

    int Width() const { return width_; }
    int Height() const { return height_; }
    bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }

    Rgb& At(int x, int y) { return pixels_.at(Index(x, y)); }
    const Rgb& At(int x, int y) const { return pixels_.at(Index(x, y)); }
    /// Writes the pixel when it lies inside the picture; drawing code may spill over edges.
    void Plot(int x, int y, Rgb c) {
        if (Contains(x, y)) pixels_[Index(x, y)] = c;
    }
    /// Copies `src` with its top-left corner at (x, y); pixels outside this picture are dropped.
    void Paste(const Image& src, int x, int y);

  private:
    size_t Index(int x, int y) const {
        if (!Contains(x, y)) throw std::out_of_range("Image: pixel outside the picture");
        return static_cast<size_t>(y) * width_ + x;
    }
    int width_ = 0, height_ = 0;
    std::vector<Rgb> pixels_;
};

/// Writes a bottom-up 24-bit BMP that SDL_LoadBMP reads back pixel for pixel.
void WriteBmp(const Image& image, const std::filesystem::path& path);
/// Reads a 24- or 32-bit BMP written by WriteBmp (or any uncompressed BMP SDL understands).
Image ReadBmp(const std::filesystem::path& path);

}  // namespace assetgen
