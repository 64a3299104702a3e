// libFuzzer target: the network protocol's message reader, on any bytes a client or a server
// may send. It must refuse or read every line without fault, and what it reads it must write
// back byte for byte (one way to write each message); the same for the codes a person types.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "net/invite_code.h"
#include "net/protocol.h"

namespace {

void Check(bool good) {
    if (!good) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view line(reinterpret_cast<const char*>(data), size);
    using salvo::net::Format;
    for (const salvo::net::Parsed& parsed :
         {salvo::net::ParseClientMessage(line), salvo::net::ParseServerMessage(line)}) {
        if (parsed.message) {
            Check(parsed.error.empty());
            Check(Format(*parsed.message) == line);
            Check(line.size() <= salvo::net::kMaxMessageBytes);
        } else {
            Check(!parsed.error.empty() && parsed.error.size() <= 120);
        }
    }
    std::string error;
    if (const auto commands = salvo::net::ParseCommands(line, &error)) {
        Check(salvo::net::FormatCommands(*commands) == line);
    }
    if (const auto code = salvo::net::NormalizeInviteCode(line)) {
        Check(salvo::net::NormalizeInviteCode(*code) == *code);
        Check(salvo::net::IsInstanceName(salvo::net::InstanceOfCode(*code)));
    }
    return 0;
}
