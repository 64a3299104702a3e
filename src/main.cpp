// salvo: the game on the real platform.
#include <chrono>
#include <cstdio>
#include <exception>

#include "platform/clock.h"
#include "platform/random.h"
#include "platform/sdl_audio.h"
#include "platform/sdl_display.h"
#include "platform/sdl_event_pump.h"
#include "platform/system.h"
#include "shell/form1.h"

int main() {
    using namespace salvo;
    platform::SteadyClock clock;
    // Seeded from the system time: every match places its bases anew.
    platform::Random random(
        static_cast<uint32_t>(std::chrono::system_clock::now().time_since_epoch().count()));
    platform::SdlDisplay display;
    platform::SdlEventPump pump(clock, display);
    platform::SdlMixer mixer;  // before the devices: it closes after them
    platform::SdlSoundDevice sound(mixer);
    platform::SdlMusicDevice music(mixer);
    Form1 form({display, pump, clock, random, sound, music}, platform::ProgramFolder());
    try {
        form.Load();
        form.Paint();  // the window is shown once it has loaded
        while (!form.Unloaded()) {
            pump.WaitForEvents();
            pump.DoEvents();
        }
    } catch (const audio::SoundUnavailable& e) {
        display.Close();
        std::fprintf(stderr, "salvo: %s\n", e.Reason().c_str());  // the system's own reason
        platform::ReportFatal("Salvo", e.what());
        return 1;
    } catch (const std::exception& e) {
        display.Close();  // the desktop comes back before the message
        platform::ReportFatal("Salvo", e.what());
        return 1;
    }
    return 0;
}
