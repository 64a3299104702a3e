/*
 * Turns volume keys into changes of the live volume, hands the result to the run's settings and
 * notes the time, from which Line tells whether the level still shows.
 */
#include "program/volume_keys.h"

namespace salvo {

namespace {
using input::KeyAction;
constexpr uint32_t kLineShowsMs = 2000;
}  // namespace

bool VolumeKeys::Pass(const platform::Notification& notification) {
    if (typing && typing()) return true;
    Press(input::BoundAction(input::KeyScope::Volume, notification));
    return true;
}

void VolumeKeys::Press(KeyAction action) {
    switch (action) {
        case KeyAction::Mute:
            volume_.ToggleMute();
            break;
        case KeyAction::Quieter:
            volume_.Quieter();
            break;
        case KeyAction::Louder:
            volume_.Louder();
            break;
        default:
            return;
    }
    settings_.SetVolume(volume_.Setting());
    shownSince_ = clock_.TickCount();
}

std::optional<std::string> VolumeKeys::Line() const {
    // Unsigned subtraction survives the tick count's wrap: shown at 4294967000 and asked at 704,
    // the line is 1000 ms old and still shows.
    if (!shownSince_ || clock_.TickCount() - *shownSince_ >= kLineShowsMs) return std::nullopt;
    return audio::VolumeLine(volume_.Setting());
}

}  // namespace salvo
