#include "audio/mod_dx_sound.h"

#include <exception>
#include <utility>

#include "common/numeric.h"

namespace salvo::audio {

namespace {
/// In slot order: the four explosions by side and kind, then the four guns.
constexpr const char* kSoundFiles[] = {"Xplode1.wav", "Xplode2.wav", "Xplode3.wav", "Xplode4.wav",
                                       "gun1.wav",    "gun2.wav",    "fire1.wav",   "fire2.wav"};
}  // namespace

modDXSound::modDXSound(platform::SoundDevice& device, std::filesystem::path audioFolder)
    : device_(device), folder_(std::move(audioFolder)) {}

void modDXSound::InitSounds() {
    InitDirectSound();
    for (int16_t i = 0; i <= 7; ++i) SoundFiles(i) = kSoundFiles[i];
    SoundIndex = {};
    for (int16_t i = 0; i <= 7; ++i) {
        SoundIndex(i) = LoadSound(SoundFiles(i), true);
        // The table starts with one free slot and grows by one per sound: slot i is sound i.
        SetSoundVolume(i, SoundVolume);
    }
}

void modDXSound::InitDirectSound() {
    try {
        device_.Open();
        SoundSlots.clear();
        SoundSlots.emplace_back();
    } catch (const std::exception& e) {
        throw SoundUnavailable(e.what());
    }
}

int16_t modDXSound::LoadSound(const std::string& source, bool ctrlVolume) {
    size_t index = 0;
    while (index < SoundSlots.size() && !SoundSlots[index].Free) ++index;
    // The buffer is made before the slot is taken, so a file that cannot be read leaves the
    // table as it was.
    auto buffer = device_.LoadWave(folder_ / source, CheckedInt16(static_cast<int64_t>(index)));
    if (index == SoundSlots.size()) SoundSlots.emplace_back();
    SoundSlot& slot = SoundSlots[index];
    slot.Free = false;
    slot.CtrlVolume = ctrlVolume;
    slot.Source = source;
    slot.Buffer = std::move(buffer);
    return static_cast<int16_t>(index);
}

SoundSlot& modDXSound::Slot(int16_t index) {
    if (index < 0) throw std::out_of_range("sound slot " + std::to_string(index));
    return SoundSlots.at(static_cast<size_t>(index));
}

void modDXSound::PlaySound(int16_t index) {
    SoundSlot& slot = Slot(index);
    if (slot.Free) return;
    slot.Buffer->Play();
}

void modDXSound::SetSoundVolume(int16_t index, int32_t volume) {
    SoundSlot& slot = Slot(index);
    if (slot.Free || !slot.CtrlVolume) return;
    slot.Buffer->SetVolume(volume);
}

void modDXSound::ReleaseSound(int16_t index) {
    Slot(index) = SoundSlot{};
}

void modDXSound::ReleaseAllSounds() {
    for (SoundSlot& slot : SoundSlots) slot = SoundSlot{};
}

}  // namespace salvo::audio
