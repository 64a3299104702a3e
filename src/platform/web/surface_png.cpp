// The page saves no pictures: the headless runner's --png is a tool of the desktop build.
#include <stdexcept>

#include "platform/pictures/surface.h"

namespace salvo::platform {

void Surface::SavePng(const std::filesystem::path& file) const {
    throw std::runtime_error("cannot write " + file.string() + ": no PNG writer in the page");
}

}  // namespace salvo::platform
