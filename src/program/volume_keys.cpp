#include "program/volume_keys.h"

#include "platform/events/key_codes.h"

namespace salvo {

namespace {
using platform::kKeyM;
using platform::kKeypadMinus;
using platform::kKeypadPlus;
constexpr uint32_t kLineShowsMs = 2000;
}  // namespace

VolumeKey VolumeKeyDown(int16_t keyCode) {
    switch (keyCode) {
        case kKeyM:
            return VolumeKey::Mute;
        case kKeypadMinus:
            return VolumeKey::Quieter;
        case kKeypadPlus:
            return VolumeKey::Louder;
        default:
            return VolumeKey::None;
    }
}

VolumeKey VolumeKeyPress(int16_t charCode) {
    switch (charCode) {
        case platform::kCharMinus:
            return VolumeKey::Quieter;
        case platform::kCharPlus:
        case platform::kCharEquals:
            return VolumeKey::Louder;
        default:
            return VolumeKey::None;
    }
}

void VolumeKeys::Press(VolumeKey key) {
    switch (key) {
        case VolumeKey::None:
            return;
        case VolumeKey::Mute:
            volume_.ToggleMute();
            break;
        case VolumeKey::Quieter:
            volume_.Quieter();
            break;
        case VolumeKey::Louder:
            volume_.Louder();
            break;
    }
    settings_.SetVolume(volume_.Setting());
    shownSince_ = clock_.TickCount();
}

std::optional<std::string> VolumeKeys::Line() const {
    if (!shownSince_ || clock_.TickCount() - *shownSince_ >= kLineShowsMs) return std::nullopt;
    return audio::VolumeLine(volume_.Setting());
}

}  // namespace salvo
