/*
 * Loads a font through SDL_ttf, starting that library on first use, and ties its lifetime to the
 * returned object.
 */
#include "platform/text_font.h"

#include <SDL_ttf.h>

#include <stdexcept>
#include <string>

namespace salvo::platform {

namespace {
// Debian's fonts-dejavu-core puts the font here.
constexpr const char* kDefaultFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
}  // namespace

std::unique_ptr<TextFont> TextFont::OpenDefault(int points) {
    return Open(kDefaultFont, points);
}

std::unique_ptr<TextFont> TextFont::Open(const std::filesystem::path& file, int points) {
    // TTF_Init counts its calls, so a second font does not raise the count.
    if (!TTF_WasInit() && TTF_Init() != 0)
        throw std::runtime_error(std::string("cannot start the font library: ") + TTF_GetError());
    TTF_Font* font = TTF_OpenFont(file.string().c_str(), points);
    if (!font)
        throw std::runtime_error("cannot open the font " + file.string() + ": " + TTF_GetError());
    // make_unique cannot reach the private constructor.
    return std::unique_ptr<TextFont>(new TextFont(font));
}

TextFont::~TextFont() {
    // Pointers handed out by Raw() dangle from here on.
    TTF_CloseFont(font_);
}

}  // namespace salvo::platform
