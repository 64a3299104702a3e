// libFuzzer target: the commands' text reader on any text, as the network hands it over. A
// malformed text must end in CommandError; what is read must write as text that reads back
// the same. The protocol's reader of a pass's commands shares the command's words with it:
// what the protocol reads a recording's line reads the same, and what a recording's line reads
// the protocol reads once written. Anything else is a fault.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "match/command_text.h"
#include "net/protocol.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    const auto sent = salvo::net::ParseCommands(text, &error);
    std::vector<salvo::Command> commands;
    try {
        commands = salvo::ReadCommands(text, salvo::Side::Enemy);
    } catch (const salvo::CommandError&) {
        if (sent) std::abort();
        return 0;
    }
    const std::string written = salvo::CommandsText(commands);
    if (salvo::ReadCommands(written, salvo::Side::Enemy) != commands) std::abort();
    const auto rewritten = salvo::net::ParseCommands(written, &error);
    if (!rewritten || salvo::net::FormatCommands(*rewritten) != written) std::abort();
    if (sent && salvo::net::FormatCommands(*sent) != written) std::abort();
    return 0;
}
