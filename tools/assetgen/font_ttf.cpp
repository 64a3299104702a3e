/*
 * Opens DejaVu faces through SDL2_ttf and turns strings into coverage masks. Constructing a
 * TrueType starts the library, checks that the font file exists and opens it; the Handle then
 * holds the open font until the destructor closes it. Render draws the text, converts it to one
 * fixed pixel layout and keeps only the alpha.
 */
#include "font_ttf.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <stdexcept>

namespace assetgen::font {

namespace {
const char* FileName(Face face) {
    switch (face) {
        case Face::Sans:
            return "DejaVuSans.ttf";
        case Face::SansBold:
            return "DejaVuSans-Bold.ttf";
        case Face::Mono:
            return "DejaVuSansMono.ttf";
        case Face::MonoBold:
            return "DejaVuSansMono-Bold.ttf";
        case Face::Serif:
            return "DejaVuSerif.ttf";
        case Face::SerifBold:
            return "DejaVuSerif-Bold.ttf";
    }
    // Reached only by a value outside the enumerators, such as one cast from an integer.
    throw std::invalid_argument("unknown font face");
}

// SDL2_ttf is started once for the whole run and stopped when the program ends.
struct TtfLibrary {
    TtfLibrary() {
        if (TTF_Init() != 0) throw std::runtime_error(std::string("TTF_Init: ") + TTF_GetError());
    }
    ~TtfLibrary() { TTF_Quit(); }
};

// The static is built on the first call, and later calls do nothing. If TTF_Init fails, the
// exception leaves it unbuilt, so the next call tries again.
void StartTtf() {
    static const TtfLibrary library;
}
}  // namespace

std::filesystem::path FacePath(Face face) {
    const std::filesystem::path path =
        std::filesystem::path("/usr/share/fonts/truetype/dejavu") / FileName(face);
    if (!std::filesystem::exists(path))
        throw std::runtime_error("font " + path.string() +
                                 " is missing: install the Debian package fonts-dejavu-core");
    return path;
}

struct TrueType::Handle {
    TTF_Font* font = nullptr;
};

TrueType::TrueType(Face face, int pixelSize, bool hinted) : handle_(new Handle) {
    // Must come before TTF_OpenFont. It also completes the library object before this one, so even
    // a static TrueType closes its font before TTF_Quit.
    StartTtf();
    const std::filesystem::path path = FacePath(face);
    handle_->font = TTF_OpenFont(path.string().c_str(), pixelSize);
    if (!handle_->font) {
        // The destructor does not run when a constructor throws, so the handle is freed here.
        delete handle_;
        throw std::runtime_error("cannot open font " + path.string() + ": " + TTF_GetError());
    }
    TTF_SetFontHinting(handle_->font, hinted ? TTF_HINTING_NORMAL : TTF_HINTING_NONE);
}

TrueType::~TrueType() {
    TTF_CloseFont(handle_->font);
    delete handle_;
}

int TrueType::Ascent() const {
    return TTF_FontAscent(handle_->font);
}

int TrueType::TextWidth(const std::string& text) const {
    int w = 0, h = 0;
    if (TTF_SizeUTF8(handle_->font, text.c_str(), &w, &h) != 0)
        throw std::runtime_error(std::string("TTF_SizeUTF8: ") + TTF_GetError());
    return w;
}

draw::Field TrueType::Render(const std::string& text) const {
    // The colour does not matter to the mask: blended rendering puts the glyph's coverage in the
    // alpha channel.
    SDL_Surface* rendered =
        TTF_RenderUTF8_Blended(handle_->font, text.c_str(), SDL_Color{255, 255, 255, 255});
    if (!rendered) throw std::runtime_error(std::string("cannot render text: ") + TTF_GetError());
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(rendered);
    if (!argb) throw std::runtime_error(std::string("cannot convert text: ") + SDL_GetError());
    draw::Field coverage(argb->w, argb->h);
    SDL_LockSurface(argb);
    for (int y = 0; y < argb->h; ++y) {
        // The pitch counts bytes and may exceed four times the width, so rows are stepped in
        // bytes.
        const auto* row = reinterpret_cast<const uint32_t*>(
            static_cast<const uint8_t*>(argb->pixels) + static_cast<ptrdiff_t>(y) * argb->pitch);
        // The top byte of ARGB8888 is alpha: 255 gives 1.0 and 51 gives 0.2.
        for (int x = 0; x < argb->w; ++x)
            coverage.At(x, y) = static_cast<float>(row[x] >> 24) / 255.0f;
    }
    SDL_UnlockSurface(argb);
    SDL_FreeSurface(argb);
    return coverage;
}

}  // namespace assetgen::font
