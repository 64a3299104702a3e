// The headers of a Windows bitmap file, checked before anything is allocated for its pixels.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace salvo::platform {

/// The largest side of a picture the game reads. Its own pictures are at most about 2,000
/// pixels long; a larger side can only come from a damaged file.
inline constexpr int64_t kMaxPictureSide = 16384;

/// Bytes of a bitmap file that CheckBmpHeader needs: the file header and the first 40 bytes
/// of the information header, up to its compression field.
inline constexpr size_t kBmpHeadBytes = 14 + 40;

/// Checks what the start of a bitmap file claims against the file's length `fileSize`:
/// a "BM" file with a header the game reads, a width of 1 to 16,384, a height of 1 to 16,384
/// (negative for rows stored top-down), a known pixel depth, and, for uncompressed pixels,
/// enough bytes in the file to hold them all. `head` holds the first bytes of the file, up to
/// kBmpHeadBytes. Throws std::runtime_error naming `name` and the size it claims.
void CheckBmpHeader(std::span<const uint8_t> head, uint64_t fileSize, const std::string& name);

}  // namespace salvo::platform
