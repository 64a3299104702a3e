// The song: "Music.mid" plays from start-up to shut-down, started again by the frame loop
// whenever it has ended. Music is optional: without a synthesiser or a readable song the
// game runs silent of music, and says why in one line.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "common/bounded_array.h"
#include "platform/sound/music_device.h"

namespace salvo::audio {

class modDXMusic {
  public:
    /// `audioFolder` holds the song.
    modDXMusic(platform::MusicDevice& device, std::filesystem::path audioFolder);

    /// Sets up the synthesiser; failing that, music stays off for good.
    void InitMusic();
    /// Loads song `songIndex` (0 or 1; another index throws) without starting it. A song
    /// that cannot be read leaves the game without one.
    void LoadMusic(uint8_t songIndex);
    /// Master volume = volume x 42 - 3000 hundredths of a dB, in 16-bit arithmetic: an
    /// overflow throws OverflowError to the caller.
    void SetMusicVolume(int16_t volume);
    /// Starts the song from its beginning, stopping it first if it sounds.
    void PlayMusic();
    /// Once per pass of the frame loop: a song that has ended starts again.
    void UpdateMusic();
    void StopMusic();
    /// Stops the song, frees it and gives the synthesiser back. `MusicReady` keeps its value;
    /// with no song, PlayMusic and UpdateMusic do nothing.
    void CloseMusic();

    /// Receives the one line saying that the match runs without music and why. Stderr,
    /// after "salvo: ", unless replaced.
    std::function<void(const std::string&)> ReportSilence;

    BoundedArray<std::string, 0, 1> MusicFiles;  ///< entry 1 stays empty
    int16_t MusicVolume = 0;                     ///< the volume setting; 65 at start-up
    bool MusicReady = false;  ///< the synthesiser is set up; while false every call is idle

  private:
    platform::MusicDevice& device_;
    std::filesystem::path folder_;
    std::unique_ptr<platform::Song> song_;  ///< none until a load succeeds
    bool songStarted_ = false;              ///< the loaded song has been started
};

}  // namespace salvo::audio
