// The sound effects: eight wave files loaded once into a table of slots, played on demand by
// the frame loop and the robots, released when the game unloads.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/bounded_array.h"
#include "platform/sound/sound_device.h"

namespace salvo::audio {

/// The sound output cannot be opened. The game says so and ends; `Reason` is the system's own
/// explanation, for standard error.
class SoundUnavailable : public std::runtime_error {
  public:
    explicit SoundUnavailable(std::string reason)
        : std::runtime_error("Unable to initialize DirectSound."), reason_(std::move(reason)) {}
    const std::string& Reason() const { return reason_; }

  private:
    std::string reason_;
};

/// Slots of the effects, as the callers pass them to PlaySound.
enum SoundSlotIndex : int16_t {
    kEnemyKind1Destroyed = 0,
    kEnemyKind2Destroyed = 1,
    kPlayerKind1Destroyed = 2,
    kPlayerKind2Destroyed = 3,
    kPlayerKind1Fires = 4,
    kEnemyKind1Fires = 5,
    kPlayerKind2Fires = 6,
    kEnemyKind2Fires = 7,
};

struct SoundSlot {
    std::unique_ptr<platform::SoundBuffer> Buffer;  ///< the loaded sound; none while free
    bool CtrlVolume = false;                        ///< its volume may be set
    std::string Source;                             ///< file name it came from
    bool Free = true;                               ///< the slot holds no sound
};

class modDXSound {
  public:
    /// `audioFolder` holds the wave files.
    modDXSound(platform::SoundDevice& device, std::filesystem::path audioFolder);

    /// Opens the device and loads the eight effects into slots 0 to 7 at `SoundVolume`.
    void InitSounds();
    /// Opens the device and starts the table with one free slot. Throws SoundUnavailable.
    void InitDirectSound();
    /// Loads a wave file of the audio folder into the lowest free slot, adding a slot when
    /// none is free; returns the slot. Throws naming the file when it cannot be read.
    int16_t LoadSound(const std::string& source, bool ctrlVolume);
    /// Plays a slot from its beginning, cutting it off if it still sounds; a free slot is
    /// silent.
    void PlaySound(int16_t index);
    /// `volume` in hundredths of a decibel; a free slot or one without volume control is left.
    void SetSoundVolume(int16_t index, int32_t volume);
    void ReleaseSound(int16_t index);
    void ReleaseAllSounds();

    std::vector<SoundSlot> SoundSlots;  ///< grows one slot at a time, never shrinks
    BoundedArray<std::string, 0, 7> SoundFiles;
    BoundedArray<int16_t, 0, 7> SoundIndex;  ///< slot each file was loaded into
    int32_t SoundVolume = 0;                 ///< hundredths of a dB given to every effect

  private:
    SoundSlot& Slot(int16_t index);

    platform::SoundDevice& device_;
    std::filesystem::path folder_;
};

}  // namespace salvo::audio
