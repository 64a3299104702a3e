#include "platform/system.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <system_error>

namespace salvo::platform {

namespace {

std::string_view Env(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string_view(value) : std::string_view();
}

}  // namespace

std::filesystem::path ProgramFolder() {
    const std::unique_ptr<char, decltype(&SDL_free)> base(SDL_GetBasePath(), &SDL_free);
    std::string folder = base ? std::string(base.get()) : std::string();
    if (folder.empty()) {
        std::error_code ec;
        const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
        if (ec) throw std::runtime_error("cannot find the program's folder: " + ec.message());
        return exe.parent_path();
    }
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return folder;
}

bool HasDisplay() {
    const std::string_view driver = Env("SDL_VIDEODRIVER");
    if (driver == "dummy" || driver == "offscreen") return false;
    return SDL_WasInit(SDL_INIT_VIDEO) != 0 || !Env("DISPLAY").empty() ||
           !Env("WAYLAND_DISPLAY").empty();
}

void ReportFatal(std::string_view title, std::string_view message) {
    const std::string t(title);
    const std::string m(message);
    std::fprintf(stderr, "%s: %s\n", t.c_str(), m.c_str());
    std::fflush(stderr);
    const std::string_view suppress = Env("SALVO_NO_MESSAGE_BOX");
    if ((!suppress.empty() && suppress != "0") || !HasDisplay()) return;
    // Nothing more can be done when the box fails too: the message is on stderr already.
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, t.c_str(), m.c_str(), nullptr);
}

}  // namespace salvo::platform
