// The headers of a Windows bitmap file, checked before anything is allocated for its pixels.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace salvo::platform {

/// The largest side of a picture the game reads. Its own pictures are at most about 2,000
/// pixels long; a larger side can only come from a damaged file.
inline constexpr int64_t kMaxPictureSide = 16384;
/// The most pixels a picture of no fixed size may hold: 64 MB once in 32 bits, twenty times
/// the largest of the game's own. Run-length pixels take few bytes in the file, so only this
/// bound keeps a small file from claiming gigabytes.
inline constexpr int64_t kMaxPicturePixels = int64_t{1} << 24;

/// Bytes of a bitmap file that CheckBmpHeader needs: the file header and the first 40 bytes
/// of the information header, up to its count of palette colours.
inline constexpr size_t kBmpHeadBytes = 14 + 40;

/// Width and height of a picture in pixels.
struct PictureSize {
    int width = 0;
    int height = 0;
    friend bool operator==(const PictureSize&, const PictureSize&) = default;
};

/// Checks what the start of a bitmap file claims against the file's length `fileSize`:
/// a "BM" file with a header the game reads, a width of 1 to 16,384, a height of 1 to 16,384
/// (negative for rows stored top-down), the size `required` when one is given (else at most
/// kMaxPicturePixels pixels), a known pixel depth, pixels that start after the headers and
/// the colour table, and, for uncompressed pixels, enough bytes in the file to hold them all.
/// `head` holds the first bytes of the file, up to kBmpHeadBytes. Returns the picture's size.
/// Throws std::runtime_error naming `name` and what it claims.
PictureSize CheckBmpHeader(std::span<const uint8_t> head, uint64_t fileSize,
                           const std::string& name,
                           const std::optional<PictureSize>& required = std::nullopt);

/// Our own words for a reason SDL gives when it cannot read a bitmap that passed
/// CheckBmpHeader; SDL's reason itself where it says enough.
std::string ExplainBmpFailure(const std::string& sdlReason, const PictureSize& size);

}  // namespace salvo::platform
