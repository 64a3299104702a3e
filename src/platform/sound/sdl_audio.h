// The real sound and music devices on SDL2_mixer. Both play through one mixer output, opened
// by whichever device needs it first.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/sound/music_device.h"
#include "platform/sound/sound_device.h"

namespace salvo::platform {

/// The mixer's linear gain (0..128) for a volume in hundredths of a decibel:
/// 128 * 10^(volume / 2000), rounded half to even and clamped; -750 gives 54.
int MixerGain(int32_t volume);

/// The mixer output the two devices share. Declare it before them: it closes when it is
/// destroyed, after the devices and everything they loaded.
class SdlMixer {
  public:
    SdlMixer() = default;
    ~SdlMixer();
    SdlMixer(const SdlMixer&) = delete;
    SdlMixer& operator=(const SdlMixer&) = delete;

    /// Starts SDL's audio and opens the mixer, once. Throws std::runtime_error with SDL's
    /// reason when there is no audio device.
    void Open();
    bool IsOpen() const { return open_; }

  private:
    bool open_ = false;
};

class SdlSoundDevice final : public SoundDevice {
  public:
    explicit SdlSoundDevice(SdlMixer& mixer) : mixer_(mixer) {}
    void Open() override { mixer_.Open(); }
    /// The voice is a mixer channel; the mixer gets more channels when a voice needs them.
    std::unique_ptr<SoundBuffer> LoadWave(const std::filesystem::path& file, int voice) override;

  private:
    SdlMixer& mixer_;
};

class SdlMusicDevice final : public MusicDevice {
  public:
    /// Debian's General MIDI soundfont; given explicitly, so no system set-up is needed.
    static constexpr const char* kSoundFont = "/usr/share/sounds/sf2/TimGM6mb.sf2";

    explicit SdlMusicDevice(SdlMixer& mixer, std::string soundFont = kSoundFont)
        : mixer_(mixer), soundFont_(std::move(soundFont)) {}
    ~SdlMusicDevice() override;
    SdlMusicDevice(const SdlMusicDevice&) = delete;
    SdlMusicDevice& operator=(const SdlMusicDevice&) = delete;

    /// Throws when the mixer cannot open or has no MIDI synthesiser (FluidSynth).
    void Open() override;
    std::unique_ptr<Song> Load(const std::filesystem::path& file) override;
    void Play(const Song& song) override;
    bool IsPlaying(const Song& song) const override;
    void Stop(const Song& song) override;
    void SetMasterVolume(int32_t volume) override;
    void Close() override;

  private:
    friend class SdlSong;
    void RequireOpen() const;

    SdlMixer& mixer_;
    std::string soundFont_;
    bool open_ = false;
    const Song* current_ = nullptr;  ///< the song last started; cleared when it is freed
};

}  // namespace salvo::platform
