/*
 * Decides from a bitmap's first bytes and the file's length whether its pixels may be read.
 * ReadClaim turns the bytes into a Claim, and CheckBmpHeader tests it step by step, later tests
 * relying on earlier ones: sides are bounded before they are multiplied, and the depth is known
 * before HeadersEnd shifts by it. A failed test leaves through Refuse, which throws.
 * ExplainBmpFailure serves afterwards, for files that passed here but could not be loaded.
 */
#include "platform/pictures/bmp_header.h"

#include <stdexcept>

namespace salvo::platform {

namespace {

constexpr size_t kFileHeaderBytes = 14;
constexpr uint32_t kCoreHeaderBytes = 12;  ///< the oldest header: 16-bit width and height
constexpr uint32_t kInfoHeaderBytes = 40;  ///< BITMAPINFOHEADER; later headers extend it

// Compression field values.
constexpr uint32_t kUncompressed = 0;
constexpr uint32_t kRle8 = 1;
constexpr uint32_t kRle4 = 2;
constexpr uint32_t kBitFields = 3;
constexpr uint32_t kAlphaBitFields = 6;

/// What the headers claim.
struct Claim {
    uint32_t headerBytes = 0;
    uint32_t pixelOffset = 0;  ///< where the pixel rows start; 0 when the writer left it out
    int64_t width = 0;
    int64_t height = 0;  ///< negative: rows stored top-down
    uint32_t bitsPerPixel = 0;
    uint32_t compression = kUncompressed;
    uint32_t coloursUsed = 0;  ///< palette entries; 0: as many as the depth can tell apart
};

// Reads `count` bytes, at most 4, as a little-endian number: the bytes 0x36, 0x04 give 0x0436, or
// 1078. The caller must make sure that `bytes` reaches that far.
uint32_t Le(std::span<const uint8_t> bytes, size_t offset, size_t count) {
    uint32_t value = 0;
    for (size_t i = 0; i < count; ++i) value |= uint32_t{bytes[offset + i]} << (8 * i);
    return value;
}

[[noreturn]] void Refuse(const std::string& name, const std::string& why) {
    throw std::runtime_error("cannot read the picture " + name + ": " + why);
}

std::string SizeText(const Claim& c) {
    return std::to_string(c.width) + " x " + std::to_string(c.height) + " pixels";
}

Claim ReadClaim(std::span<const uint8_t> head, uint64_t fileSize, const std::string& name) {
    const auto cutShort = [&] {
        Refuse(name, "the file is cut short (" + std::to_string(fileSize) +
                         " bytes, less than its headers)");
    };
    // A file too short to show its first two bytes passes this test and is reported as cut short
    // by the next.
    if (head.size() >= 2 && (head[0] != 'B' || head[1] != 'M'))
        Refuse(name, "not a Windows bitmap");
    // The 4 bytes after the file header hold the information header's own length, which decides
    // how the rest is laid out.
    if (head.size() < kFileHeaderBytes + 4) cutShort();
    Claim c;
    c.pixelOffset = Le(head, 10, 4);
    c.headerBytes = Le(head, 14, 4);
    if (c.headerBytes == kCoreHeaderBytes) {
        if (head.size() < kFileHeaderBytes + kCoreHeaderBytes) cutShort();
        // Both sides are unsigned in this header, so it cannot ask for top-down rows.
        c.width = Le(head, 18, 2);
        c.height = Le(head, 20, 2);
        c.bitsPerPixel = Le(head, 24, 2);
    } else if (c.headerBytes >= kInfoHeaderBytes) {
        // A longer header needs only its first 40 bytes in `head`, since the fields read below lie
        // within them.
        if (head.size() < kFileHeaderBytes + kInfoHeaderBytes) cutShort();
        c.width = static_cast<int32_t>(Le(head, 18, 4));
        // The sign counts: a height stored as 0xFFFFFF38 becomes -200, for 200 rows stored
        // top-down, where the unsigned value would be over four thousand million.
        c.height = static_cast<int32_t>(Le(head, 22, 4));
        c.bitsPerPixel = Le(head, 28, 2);
        c.compression = Le(head, 30, 4);
        c.coloursUsed = Le(head, 46, 4);
    } else {
        Refuse(name, "a bitmap header of " + std::to_string(c.headerBytes) +
                         " bytes, not one this game reads");
    }
    return c;
}

/// Where the headers, their colour masks and the palette end: pixels cannot start before.
uint64_t HeadersEnd(const Claim& c) {
    uint64_t end = kFileHeaderBytes + uint64_t{c.headerBytes};
    // The oldest two headers keep the colour masks of bit-field pixels after themselves.
    if (c.headerBytes == kInfoHeaderBytes && c.compression == kBitFields) end += 3 * 4;
    if (c.headerBytes == kInfoHeaderBytes && c.compression == kAlphaBitFields) end += 4 * 4;
    if (c.bitsPerPixel <= 8) {
        const uint64_t full = uint64_t{1} << c.bitsPerPixel;
        // A count of 0, or one above what the depth allows, means a full palette. At 8 bits with a
        // 40-byte header that is 256 entries of 4 bytes, so the headers end at 14 + 40 + 1024 =
        // 1078.
        const uint64_t colours = c.coloursUsed != 0 && c.coloursUsed < full ? c.coloursUsed : full;
        const uint64_t entryBytes = c.headerBytes == kCoreHeaderBytes ? 3 : 4;
        end += colours * entryBytes;
    }
    return end;
}

bool KnownDepth(uint32_t bits) {
    return bits == 1 || bits == 2 || bits == 4 || bits == 8 || bits == 16 || bits == 24 ||
           bits == 32;
}

}  // namespace

PictureSize CheckBmpHeader(std::span<const uint8_t> head, uint64_t fileSize,
                           const std::string& name, const std::optional<PictureSize>& required) {
    const Claim c = ReadClaim(head, fileSize, name);
    // In 64 bits, so that negating the lowest 32-bit height cannot overflow.
    const int64_t rows = c.height < 0 ? -c.height : c.height;
    if (c.width <= 0 || c.height == 0)
        Refuse(name, "it claims " + SizeText(c) + ", an empty or negative size");
    if (c.width > kMaxPictureSide || rows > kMaxPictureSide)
        Refuse(name, "it claims " + SizeText(c) + ", more than " + std::to_string(kMaxPictureSide) +
                         " on a side");
    // Both sides are now from 1 to 16384, so neither the casts to int nor the products below can
    // overflow.
    const PictureSize size{static_cast<int>(c.width), static_cast<int>(rows)};
    if (required && size != *required)
        Refuse(name, "it is " + std::to_string(size.width) + " x " + std::to_string(size.height) +
                         " pixels, but the game needs " + std::to_string(required->width) + " x " +
                         std::to_string(required->height));
    // Asked only without a required size, which by matching has already settled the pixel count.
    if (!required && c.width * rows > kMaxPicturePixels)
        Refuse(name, "it claims " + SizeText(c) + ", more than " +
                         std::to_string(kMaxPicturePixels) + " in all");
    if (!KnownDepth(c.bitsPerPixel))
        Refuse(name, "it claims " + SizeText(c) + " of " + std::to_string(c.bitsPerPixel) +
                         " bits each, not a depth of a bitmap");
    const bool runLength = c.compression == kRle8 || c.compression == kRle4;
    if (!runLength && c.compression != kUncompressed && c.compression != kBitFields &&
        c.compression != kAlphaBitFields)
        Refuse(name, "it claims " + SizeText(c) + " stored with compression " +
                         std::to_string(c.compression) + ", which this game does not read");

    // A reader takes the pixels from where the file header says, even from inside the headers.
    const uint64_t headersEnd = HeadersEnd(c);
    // An offset of 0 is refused here too, as the headers end no earlier than byte 26.
    if (c.pixelOffset < headersEnd)
        Refuse(name, "its pixels are said to start at byte " + std::to_string(c.pixelOffset) +
                         ", inside its headers and colour table, which end at byte " +
                         std::to_string(headersEnd));
    if (c.pixelOffset >= fileSize)
        Refuse(name, "its pixels are said to start at byte " + std::to_string(c.pixelOffset) +
                         ", but the file holds only " + std::to_string(fileSize) + " bytes");
    if (runLength) return size;  // run-length pixels may legitimately take few bytes

    // Every row is padded to a multiple of 4 bytes, the last one too.
    const uint64_t rowBytes = (static_cast<uint64_t>(c.width) * c.bitsPerPixel + 31) / 32 * 4;
    // With 5 pixels of 24 bits a row takes 15 bytes, padded to (120 + 31) / 32 * 4 = 16; three
    // such rows from offset 54 need 54 + 48 = 102 bytes.
    const uint64_t needed = c.pixelOffset + rowBytes * static_cast<uint64_t>(rows);
    if (needed > fileSize)
        Refuse(name, "it claims " + SizeText(c) + ", which need " + std::to_string(needed) +
                         " bytes, but the file holds only " + std::to_string(fileSize));
    return size;
}

// Matches on fragments of SDL's English messages, so a message worded otherwise falls through and
// is returned unchanged.
std::string ExplainBmpFailure(const std::string& sdlReason, const PictureSize& size) {
    const std::string pixels = std::to_string(size.width) + " x " + std::to_string(size.height);
    if (sdlReason.find("Error reading from datastream") != std::string::npos)
        return "its pixel data ends before all " + pixels +
               " pixels are read: the file is cut short or its run-length codes are damaged";
    if (sdlReason.find("Unknown pixel format") != std::string::npos)
        return "its colour masks describe no pixel format this game can read";
    if (sdlReason.find("Out of memory") != std::string::npos)
        return "not enough memory for its " + pixels + " pixels";
    return sdlReason;
}

}  // namespace salvo::platform
