// Lettering from Debian's DejaVu fonts (package fonts-dejavu-core) through SDL2_ttf. The text
// comes back as a coverage mask so the pictures can shade, bevel and outline it themselves.
#pragma once

#include <filesystem>
#include <string>

#include "draw_canvas.h"

namespace assetgen::font {

enum class Face { Sans, SansBold, Mono, MonoBold, Serif, SerifBold };

/// The file of a face; throws with the package to install when it is missing.
std::filesystem::path FacePath(Face face);

class TrueType {
  public:
    /// `pixelSize` is the em size in pixels.
    TrueType(Face face, int pixelSize, bool hinted = false);
    ~TrueType();
    TrueType(const TrueType&) = delete;
    TrueType& operator=(const TrueType&) = delete;

    /// Coverage (0..1) of `text`: as wide as the text, as high as the font's line; the baseline
    /// lies Ascent() pixels below the top.
    draw::Field Render(const std::string& text) const;
    int Ascent() const;
    int TextWidth(const std::string& text) const;

  private:
    struct Handle;
    Handle* handle_;
};

}  // namespace assetgen::font
