// Turns a bitmap file into a picture of the game, repeated in a grid of cells.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>

#include "platform/pictures/surface.h"

namespace salvo::gfx {

/// A new picture of `cols` x `rows` copies of the bitmap in `file`, each scaled by
/// 1 / `divisor`, rows outer and columns inner; black is transparent when it is blitted.
/// Throws std::runtime_error naming the file when it is missing or unreadable, is not of the
/// size `required` (when given), or there is no memory for it.
std::unique_ptr<platform::Surface> LoadSurface(
    const std::filesystem::path& file, int16_t cols, int16_t rows, double divisor = 1,
    const std::optional<platform::PictureSize>& required = std::nullopt);

}  // namespace salvo::gfx
