// The font of the status texts and the title credit.
#pragma once

#include <filesystem>
#include <memory>

typedef struct _TTF_Font TTF_Font;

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

  private:
    explicit TextFont(TTF_Font* owned) : font_(owned) {}
    TTF_Font* font_;
};

}  // namespace salvo::platform
