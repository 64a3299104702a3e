#include "shell/volume_keys.h"

namespace salvo {

namespace {
/// Keys as the event pump sends them: letters go down as their capital, keys that type no
/// character as 256 + their USB scancode (the keypad's - is 86, its + is 87).
constexpr int16_t kKeyM = 'M';
constexpr int16_t kKeypadMinus = 256 + 86;
constexpr int16_t kKeypadPlus = 256 + 87;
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
        case '-':
            return VolumeKey::Quieter;
        case '+':
        case '=':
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
