/*
 * Turns an exception that escapes the running program into a closed display, a fatal message and
 * exit status 1.
 */
#include "program/real_platform.h"

#include <cstdio>
#include <exception>

#include "audio/mod_dx_sound.h"
#include "platform/system.h"

namespace salvo::program {

void Report(const std::string& line) {
    std::fprintf(stderr, "salvo: %s\n", line.c_str());
}

int Guarded(platform::SdlDisplay& display, const std::function<int()>& body,
            const std::function<void()>& failed) {
    try {
        // A nonzero status from `body` passes straight through: `failed` is not told and the
        // display is not closed here.
        return body();
    } catch (const audio::SoundUnavailable& e) {
        if (failed) failed();
        display.Close();
        Report(e.Reason());  // the system's own reason
        platform::ReportFatal("Salvo", e.what());
    } catch (const std::exception& e) {
        // `failed` must not throw: neither handler here would catch it, so the display would not
        // be closed or the message given.
        if (failed) failed();
        display.Close();  // the desktop comes back before the message
        platform::ReportFatal("Salvo", e.what());
    }
    return 1;
}

}  // namespace salvo::program
