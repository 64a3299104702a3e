// libFuzzer target: a picture file through the header check and the loader the game uses.
// A damaged picture must be refused with std::runtime_error before SDL allocates what its
// headers ask for; anything else that escapes (std::bad_alloc above all) is a fault.
#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>

#include "fuzz_file.h"
#include "gfx/load_surface.h"
#include "platform/bmp_header.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static salvo::fuzz::InputFile file("fuzz.bmp");
    const std::span<const uint8_t> bytes(data, size);
    try {
        salvo::platform::CheckBmpHeader(bytes.first(std::min(size, salvo::platform::kBmpHeadBytes)),
                                        size, "fuzz.bmp");
    } catch (const std::runtime_error&) {
        return 0;  // refused by the header check alone; the loader checks the same again
    }
    try {
        static_cast<void>(salvo::gfx::LoadSurface(file.Write(data, size), 1, 1));
    } catch (const std::runtime_error&) {
    }
    return 0;
}
