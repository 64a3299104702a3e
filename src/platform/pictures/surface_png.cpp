// Saving a picture as PNG, with SDL2_image: on the desktop, for the headless runner's --png.
#include <SDL_image.h>

#include <stdexcept>
#include <string>

#include "platform/pictures/surface.h"

namespace salvo::platform {

void Surface::SavePng(const std::filesystem::path& file) const {
    if (IMG_SavePNG(Raw(), file.string().c_str()) != 0)
        throw std::runtime_error("cannot write " + file.string() + ": " + IMG_GetError());
}

}  // namespace salvo::platform
