/*
 * Copies pictures into one another and moves them to and from BMP files. WriteBmp builds the
 * 24-bit file byte by byte, while ReadBmp lets SDL decode and convert it, then copies the pixels
 * into an Image. Both throw when the file cannot be opened.
 */
#include "image.h"

#include <SDL.h>

#include <fstream>

namespace assetgen {

void Image::Paste(const Image& src, int x, int y) {
    for (int sy = 0; sy < src.Height(); ++sy)
        for (int sx = 0; sx < src.Width(); ++sx) Plot(x + sx, y + sy, src.At(sx, sy));
}

namespace {
// Lowest byte first, whatever the byte order of the machine: 390 (0x186) in four bytes becomes 86
// 01 00 00.
void PutLe(std::ofstream& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.put(static_cast<char>((value >> (8 * i)) & 0xFF));
}
}  // namespace

void WriteBmp(const Image& image, const std::filesystem::path& path) {
    // BMP rows are padded to a multiple of four bytes: a width of 390 needs 1170, rounded up to
    // 1172. With 15 rows that makes 17580 data bytes and a file of 17634.
    const uint32_t rowBytes = (static_cast<uint32_t>(image.Width()) * 3 + 3) & ~3u;
    const uint32_t dataBytes = rowBytes * static_cast<uint32_t>(image.Height());
    constexpr uint32_t kHeaderBytes = 14 + 40;
    std::ofstream out(path, std::ios::binary);
    if (!out) throw std::runtime_error("cannot write " + path.string());
    out.write("BM", 2);
    PutLe(out, kHeaderBytes + dataBytes, 4);
    PutLe(out, 0, 4);
    PutLe(out, kHeaderBytes, 4);
    PutLe(out, 40, 4);  // BITMAPINFOHEADER
    PutLe(out, static_cast<uint32_t>(image.Width()), 4);
    PutLe(out, static_cast<uint32_t>(image.Height()), 4);
    PutLe(out, 1, 2);   // planes
    PutLe(out, 24, 2);  // bits per pixel
    PutLe(out, 0, 4);   // no compression
    PutLe(out, dataBytes, 4);
    PutLe(out, 2835, 4);  // 72 dpi
    PutLe(out, 2835, 4);
    PutLe(out, 0, 4);
    PutLe(out, 0, 4);
    // A positive height in the header means the bottom row is stored first.
    for (int y = image.Height() - 1; y >= 0; --y) {
        uint32_t written = 0;
        for (int x = 0; x < image.Width(); ++x) {
            const Rgb& c = image.At(x, y);
            out.put(static_cast<char>(c.b));
            out.put(static_cast<char>(c.g));
            out.put(static_cast<char>(c.r));
            written += 3;
        }
        // Zeros fill the row up to the rowBytes that the header sizes were computed from.
        for (; written < rowBytes; ++written) out.put(0);
    }
    if (!out) throw std::runtime_error("write failed: " + path.string());
}

Image ReadBmp(const std::filesystem::path& path) {
    SDL_Surface* loaded = SDL_LoadBMP(path.string().c_str());
    if (!loaded) throw std::runtime_error("cannot read " + path.string() + ": " + SDL_GetError());
    // SDL's RGB888 takes 32 bits a pixel with the top byte unused, so rows can be read as
    // uint32_t.
    SDL_Surface* rgb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGB888, 0);
    SDL_FreeSurface(loaded);
    if (!rgb) throw std::runtime_error("cannot convert " + path.string());
    Image image(rgb->w, rgb->h);
    SDL_LockSurface(rgb);
    for (int y = 0; y < rgb->h; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(
            static_cast<const uint8_t*>(rgb->pixels) + static_cast<ptrdiff_t>(y) * rgb->pitch);
        for (int x = 0; x < rgb->w; ++x) {
            // The casts drop the higher bits: 0x00FFE28C splits into 255, 226 and 140.
            const uint32_t p = row[x];
            image.At(x, y) = Rgb{static_cast<uint8_t>(p >> 16), static_cast<uint8_t>(p >> 8),
                                 static_cast<uint8_t>(p)};
        }
    }
    SDL_UnlockSurface(rgb);
    SDL_FreeSurface(rgb);
    return image;
}

}  // namespace assetgen
