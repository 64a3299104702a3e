// libFuzzer target: the headless runner's script reader on any text. A malformed script must
// end in ScriptError; anything else that escapes is a fault.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "headless/script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    try {
        static_cast<void>(salvo::headless::ParseScript(in));
    } catch (const salvo::headless::ScriptError&) {
    }
    return 0;
}
