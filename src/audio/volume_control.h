// The player's volume: a master level in steps, and mute, over the sound and music devices.
// The game sets the volumes it always sets (the effects 7.5 dB down, the song at its setting);
// the control adds the same attenuation to both, so the song and the effects keep their
// balance at every level. It lives around the match: nothing of the match's state depends on it.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/sound/music_device.h"
#include "platform/sound/sound_device.h"

namespace salvo::audio {

/// The quietest level sounds nothing; the loudest plays everything as the game sets it.
inline constexpr int kQuietestLevel = 0;
inline constexpr int kLoudestLevel = 10;
/// Each level below the loudest takes 3 dB (about a third less sound power) off everything:
/// ten steps reach from full to barely heard.
inline constexpr int32_t kStepHundredths = 300;
/// While the match is paused the song goes on 12 dB quieter, and the effects are silent.
inline constexpr int32_t kPausedSongHundredths = -1200;
/// Far enough down for the mixer's gain to be 0.
inline constexpr int32_t kSilentHundredths = -10000;

/// What the player chose.
struct VolumeSetting {
    int level = kLoudestLevel;  ///< kQuietestLevel .. kLoudestLevel
    bool muted = false;
    friend bool operator==(const VolumeSetting&, const VolumeSetting&) = default;
};

/// Hundredths of a dB to add to every volume the game sets, or kSilentHundredths when nothing
/// may sound (muted, or the quietest level). Levels outside the range count as the nearest end.
int32_t Attenuation(const VolumeSetting& setting);

/// The short line the game shows when the volume changes: "VOLUME 7/10", "VOLUME MUTED".
std::string VolumeLine(const VolumeSetting& setting);

class VolumeControl {
  public:
    /// The game plays through Sound() and Music(), which pass everything on to `sound` and
    /// `music` with the attenuation of `setting` added. Both devices outlive the control.
    VolumeControl(platform::SoundDevice& sound, platform::MusicDevice& music,
                  VolumeSetting setting = {});
    ~VolumeControl();
    VolumeControl(const VolumeControl&) = delete;
    VolumeControl& operator=(const VolumeControl&) = delete;

    /// What the game's effects and its song are given instead of the devices themselves.
    platform::SoundDevice& Sound();
    platform::MusicDevice& Music();

    const VolumeSetting& Setting() const { return setting_; }
    /// Takes a new setting (the level held in range) and applies it to everything loaded.
    void Set(VolumeSetting setting);
    /// One level up or down, held in range; either also ends a mute, so the step is heard.
    void Louder();
    void Quieter();
    void ToggleMute();

    /// While paused every effect is stopped and none starts; the song goes on, quieter.
    void SetPaused(bool paused);
    bool Paused() const { return paused_; }

  private:
    class Effects;
    class Song;
    /// Every volume the devices were given, given again with the attenuation of now.
    void Apply();
    /// `volume` as the device is to play it.
    int32_t Heard(int32_t volume, int32_t extra = 0) const;

    VolumeSetting setting_;
    bool paused_ = false;
    std::unique_ptr<Effects> effects_;
    std::unique_ptr<Song> song_;
};

}  // namespace salvo::audio
