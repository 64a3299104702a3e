// The font of the status texts and the title credit.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <utility>

typedef struct _TTF_Font TTF_Font;
struct SDL_Surface;

namespace salvo::platform {

class TextFont {
  public:
    /// The game's text font: DejaVu Sans Bold at `points`. Throws std::runtime_error naming
    /// the font file when it cannot be opened.
    static std::unique_ptr<TextFont> OpenDefault(int points = 11);
    static std::unique_ptr<TextFont> Open(const std::filesystem::path& file, int points);
    ~TextFont();
    TextFont(const TextFont&) = delete;
    TextFont& operator=(const TextFont&) = delete;

    TTF_Font* Raw() const { return font_; }
    /// Tells this font from every other, for the record of what was drawn with it.
    uint64_t Id() const { return id_; }

    /// `text` rendered in `rgb` on a transparent background, or null when there is nothing to
    /// draw. The font keeps what it rendered: the status texts change about once a second,
    /// and drawing them again every pass then costs no new picture.
    SDL_Surface* Rendered(const std::string& text, uint32_t rgb) const;
    /// How many pixels wide `text` is drawn; 0 when it cannot be measured.
    int Width(const std::string& text) const;

  private:
    explicit TextFont(TTF_Font* owned);
    void ClearCache() const;
    TTF_Font* font_;
    uint64_t id_;
    mutable std::map<std::pair<std::string, uint32_t>, SDL_Surface*> cache_;
};

}  // namespace salvo::platform
