// Headless sound and music: nothing is heard, everything is written down. Files are still
// read, so a missing or broken sound or song fails as it would on a sound card.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/sound/music_device.h"
#include "platform/sound/sound_device.h"

namespace salvo::platform {

class HeadlessSoundDevice final : public SoundDevice {
  public:
    struct Play {
        int voice;
        std::string file;  ///< file name without its folder
        bool operator==(const Play&) const = default;
    };

    /// From now on Open fails with `reason`, as with no sound card.
    void FailOpen(std::string reason) { failReason_ = std::move(reason); }

    void Open() override;
    /// Throws unless the device is open and the file decodes as the real device decodes it.
    std::unique_ptr<SoundBuffer> LoadWave(const std::filesystem::path& file, int voice) override;

    bool IsOpen() const { return open_; }
    /// Every play, in order.
    const std::vector<Play>& Plays() const { return plays_; }
    /// The volume last given to the buffer of `voice`, if any.
    std::optional<int32_t> VolumeOf(int voice) const;
    /// The voice of every stop, in order.
    const std::vector<int>& Stops() const { return stops_; }

  private:
    friend class HeadlessSoundBuffer;
    std::optional<std::string> failReason_;
    bool open_ = false;
    std::vector<Play> plays_;
    std::vector<int> stops_;
    std::map<int, int32_t> volumes_;
};

class HeadlessMusicDevice final : public MusicDevice {
  public:
    /// From now on Open fails, as with no MIDI synthesiser.
    void FailOpen() { failOpen_ = true; }
    /// The song that sounds reaches its end.
    void EndSong() { playing_ = nullptr; }

    void Open() override;
    /// Throws unless the device is open and the file is a standard MIDI file.
    std::unique_ptr<Song> Load(const std::filesystem::path& file) override;
    void Play(const Song& song) override;
    bool IsPlaying(const Song& song) const override;
    void Stop(const Song& song) override;
    void SetMasterVolume(int32_t volume) override;
    void Close() override;

    bool IsOpen() const { return open_; }
    /// The file of every start of a song, in order.
    const std::vector<std::filesystem::path>& Starts() const { return starts_; }
    bool AnySongPlaying() const { return playing_ != nullptr; }
    std::optional<int32_t> MasterVolume() const { return masterVolume_; }

  private:
    friend class HeadlessSong;
    void RequireOpen() const;

    bool failOpen_ = false;
    bool open_ = false;
    const Song* playing_ = nullptr;
    std::vector<std::filesystem::path> starts_;
    std::optional<int32_t> masterVolume_;
};

}  // namespace salvo::platform
