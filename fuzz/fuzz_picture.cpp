// libFuzzer target: the bytes of a picture file through the header check and the loader. A
// damaged picture must be refused with std::runtime_error before SDL allocates what its headers
// ask for; anything else that escapes (std::bad_alloc above all) is a fault.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>

#include "platform/pictures/bmp_header.h"
#include "platform/pictures/surface.h"

namespace {
/// The title picture's size: any picture the game draws has one fixed size like it.
constexpr salvo::platform::PictureSize kFixedSize{640, 480};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> bytes(data, size);
    const auto head = bytes.first(std::min(size, salvo::platform::kBmpHeadBytes));
    try {
        static_cast<void>(salvo::platform::CheckBmpHeader(head, size, "fuzz.bmp", kFixedSize));
    } catch (const std::runtime_error&) {
    }
    // Without a fixed size only the reader's general bound holds: the most memory a picture
    // can ask for.
    try {
        static_cast<void>(salvo::platform::Surface::LoadBmp(bytes, "fuzz.bmp"));
    } catch (const std::runtime_error&) {
    }
    return 0;
}
