/*
 * Opens a font through SDL_ttf, measures texts with it and renders them into surfaces cached by
 * text and colour. OpenDefault goes through Open, which starts the library if needed and hands the
 * font to the private constructor. The object then owns both the font and the cached surfaces, and
 * its destructor frees them.
 */
#include "platform/pictures/text_font.h"

#include <SDL_ttf.h>

#include <stdexcept>
#include <string>

#include "platform/pictures/draw_log.h"

namespace salvo::platform {

namespace {
// Debian's fonts-dejavu-core puts the font here.
constexpr const char* kDefaultFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
}  // namespace

std::unique_ptr<TextFont> TextFont::OpenDefault(int points) {
    return Open(kDefaultFont, points);
}

std::unique_ptr<TextFont> TextFont::Open(const std::filesystem::path& file, int points) {
    if (!TTF_WasInit() && TTF_Init() != 0)
        throw std::runtime_error(std::string("cannot start the font library: ") + TTF_GetError());
    TTF_Font* font = TTF_OpenFont(file.string().c_str(), points);
    if (!font)
        throw std::runtime_error("cannot open the font " + file.string() + ": " + TTF_GetError());
    return std::unique_ptr<TextFont>(new TextFont(font));
}

TextFont::TextFont(TTF_Font* owned) : font_(owned), id_(NewDrawingId()) {}

TextFont::~TextFont() {
    ClearCache();
    TTF_CloseFont(font_);
}

void TextFont::ClearCache() const {
    for (auto& entry : cache_) SDL_FreeSurface(entry.second);
    cache_.clear();
}

int TextFont::Width(const std::string& text) const {
    int w = 0, h = 0;
    return TTF_SizeUTF8(font_, text.c_str(), &w, &h) == 0 ? w : 0;
}

// The font keeps ownership, so callers must not free the surface. It stays valid until a new text
// or colour arrives with 64 entries cached, which frees them all, or until the font is destroyed.
SDL_Surface* TextFont::Rendered(const std::string& text, uint32_t rgb) const {
    // Enough for every text of a few seconds; beyond that start afresh.
    constexpr size_t kMaxCached = 64;
    const auto key = std::make_pair(text, rgb);
    if (const auto found = cache_.find(key); found != cache_.end()) return found->second;
    if (cache_.size() >= kMaxCached) ClearCache();
    // Each cast keeps the low byte: 0xFF8000 gives red 255, green 128, blue 0.
    const SDL_Color c{static_cast<Uint8>(rgb >> 16), static_cast<Uint8>(rgb >> 8),
                      static_cast<Uint8>(rgb), 255};
    SDL_Surface* rendered = TTF_RenderUTF8_Blended(font_, text.c_str(), c);
    // Failures are not cached, so the same text is tried again next time.
    if (!rendered) return nullptr;
    SDL_SetSurfaceBlendMode(rendered, SDL_BLENDMODE_BLEND);
    cache_.emplace(key, rendered);
    return rendered;
}

}  // namespace salvo::platform
