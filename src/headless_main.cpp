// salvo-headless: runs the game without a screen or sound; see headless/runner.h.
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "replay/replay.h"
#include "headless/runner.h"
#include "program/command_line.h"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    std::error_code ec;
    // Linux's link to the running program gives the folder for the default assets. With `ec` a
    // failure does not throw, and the current directory is used instead.
    const std::filesystem::path self = std::filesystem::canonical("/proc/self/exe", ec);
    salvo::headless::Options options;
    try {
        options = salvo::headless::ParseOptions(args, ec ? "." : self.parent_path());
    } catch (const salvo::headless::UsageError& e) {
        std::cerr << "salvo-headless: " << e.what() << '\n' << salvo::headless::UsageText();
        return 2;
    }
    // Help comes before version, and both before any play. The arguments are parsed in full first,
    // so a bad one is an error even beside --help.
    if (options.help) {
        std::cout << salvo::headless::UsageText();
        return 0;
    }
    if (options.version) {
        std::cout << salvo::VersionText("salvo-headless");
        return 0;
    }
    if (options.replay) return salvo::headless::RunReplay(options, std::cout, std::cerr);
    return salvo::headless::Run(options, std::cerr);
}
