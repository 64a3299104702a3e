// Flat placeholder pictures of the right size; used only until a generator draws the real art.
#pragma once

#include "image.h"

namespace assetgen {
inline void WritePlaceholder(const std::filesystem::path& file, int w, int h, Rgb c) {
    WriteBmp(Image(w, h, c), file);
}
}  // namespace assetgen
