// libFuzzer target: the commands' text reader on any text, as the network hands it over. A
// malformed text must end in CommandError; what is read must write as text that reads back
// the same. Anything else is a fault.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "match/command_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<salvo::Command> commands;
    try {
        commands = salvo::ReadCommands(text, salvo::Side::Enemy);
    } catch (const salvo::CommandError&) {
        return 0;
    }
    if (salvo::ReadCommands(salvo::CommandsText(commands), salvo::Side::Enemy) != commands)
        std::abort();
    return 0;
}
