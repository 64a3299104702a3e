// The sound card as the game's effects see it: wave files loaded into buffers, each buffer
// bound to its own voice so that playing it again cuts it off and starts it afresh.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>

namespace salvo::platform {

/// One loaded sound. Freeing it silences it.
class SoundBuffer {
  public:
    virtual ~SoundBuffer() = default;
    /// Volume in hundredths of a decibel: 0 is the file's own level, negative values attenuate.
    virtual void SetVolume(int32_t volume) = 0;
    /// Plays the sound once from its beginning. If it is still sounding it is cut off and
    /// starts again; other buffers keep sounding.
    virtual void Play() = 0;
    /// Silences the sound if it still sounds; other buffers keep sounding.
    virtual void Stop() = 0;
};

class SoundDevice {
  public:
    virtual ~SoundDevice() = default;
    /// Takes the sound output. Throws std::runtime_error with the system's reason when there
    /// is none. Opening an open device does nothing.
    virtual void Open() = 0;
    /// Loads a wave file whole into a buffer that plays on voice `voice` (0 and up; one voice
    /// per buffer). Throws std::runtime_error naming the file when it cannot be read.
    virtual std::unique_ptr<SoundBuffer> LoadWave(const std::filesystem::path& file, int voice) = 0;
};

}  // namespace salvo::platform
