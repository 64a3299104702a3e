/*
 * Stands in for a sound card and a synthesiser by recording calls in the device objects, where a
 * caller can read them back. Buffers and songs keep a reference to the device that made them and
 * write straight into its private state, so the device must outlive them. Open comes before any
 * load; on the music side playing, stopping, asking and setting the volume need it too. File
 * contents are checked at load and then dropped: only the name or path is kept.
 */
#include "platform/sound/headless_audio.h"

#include <stdexcept>

#include "platform/sound/wave_decoder.h"

namespace salvo::platform {

// ---- Sound ------------------------------------------------------------------------------

class HeadlessSoundBuffer final : public SoundBuffer {
  public:
    HeadlessSoundBuffer(HeadlessSoundDevice& device, int voice, std::string file)
        : device_(device), voice_(voice), file_(std::move(file)) {}
    // Kept per voice, not per buffer: two buffers on one voice share the entry and the last call
    // wins.
    void SetVolume(int32_t volume) override { device_.volumes_[voice_] = volume; }
    void Play() override { device_.plays_.push_back({voice_, file_}); }
    // Recorded even when nothing was played on the voice.
    void Stop() override { device_.stops_.push_back(voice_); }

  private:
    HeadlessSoundDevice& device_;
    int voice_;
    std::string file_;
};

void HeadlessSoundDevice::Open() {
    if (failReason_) throw std::runtime_error(*failReason_);
    open_ = true;
}

std::unique_ptr<SoundBuffer> HeadlessSoundDevice::LoadWave(const std::filesystem::path& file,
                                                           int voice) {
    if (!open_) throw std::logic_error("the sound device is not open");
    if (voice < 0) throw std::out_of_range("voice " + std::to_string(voice));
    // Decoded as the real device decodes it, so a file that stops the game stops a test too.
    DecodeWave(ReadSoundFile(file.string()), file.string(), RequestedMixerFormat());
    // Only the last path part is kept, so "a/b.wav" is recorded as "b.wav".
    return std::make_unique<HeadlessSoundBuffer>(*this, voice, file.filename().string());
}

std::optional<int32_t> HeadlessSoundDevice::VolumeOf(int voice) const {
    const auto found = volumes_.find(voice);
    if (found == volumes_.end()) return std::nullopt;
    return found->second;
}

// ---- Music ------------------------------------------------------------------------------

class HeadlessSong final : public Song {
  public:
    HeadlessSong(HeadlessMusicDevice& device, std::filesystem::path file)
        : device_(device), file_(std::move(file)) {}
    ~HeadlessSong() override {
        // A pointer left behind could match a later song allocated at the same address, which
        // would then seem to be playing.
        if (device_.playing_ == this) device_.playing_ = nullptr;
    }
    HeadlessSong(const HeadlessSong&) = delete;
    HeadlessSong& operator=(const HeadlessSong&) = delete;
    const std::filesystem::path& File() const { return file_; }

  private:
    HeadlessMusicDevice& device_;
    std::filesystem::path file_;
};

void HeadlessMusicDevice::Open() {
    if (failOpen_) throw std::runtime_error("no MIDI synthesiser");
    open_ = true;
}

void HeadlessMusicDevice::RequireOpen() const {
    if (!open_) throw std::logic_error("the music device is not open");
}

std::unique_ptr<Song> HeadlessMusicDevice::Load(const std::filesystem::path& file) {
    RequireOpen();
    CheckSongFile(file);
    return std::make_unique<HeadlessSong>(*this, file);
}

void HeadlessMusicDevice::Play(const Song& song) {
    RequireOpen();
    // A foreign song is refused before any state changes, so the current one goes on.
    const auto* own = dynamic_cast<const HeadlessSong*>(&song);
    if (!own) throw std::logic_error("a song of another device");
    playing_ = &song;
    starts_.push_back(own->File());
}

bool HeadlessMusicDevice::IsPlaying(const Song& song) const {
    RequireOpen();
    return playing_ == &song;
}

void HeadlessMusicDevice::Stop(const Song& song) {
    RequireOpen();
    if (playing_ == &song) playing_ = nullptr;
}

void HeadlessMusicDevice::SetMasterVolume(int32_t volume) {
    RequireOpen();
    masterVolume_ = volume;
}

// Needs no open device. The recorded starts and the volume stay readable afterwards.
void HeadlessMusicDevice::Close() {
    open_ = false;
    playing_ = nullptr;
}

}  // namespace salvo::platform
