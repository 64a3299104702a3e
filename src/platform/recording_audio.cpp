/*
 * Sound and music devices that play nothing and record what was asked of them: the volume set for
 * a voice, the sounds played and the songs started. Buffers and songs hold a reference to the
 * device that made them and change its state, so the device must outlive them. Loading needs a
 * successful Open first, and a failure set beforehand makes Open throw.
 */
#include "platform/recording_audio.h"

#include <stdexcept>

#include "platform/wave_decoder.h"

namespace salvo::platform {

// ---- Sound ------------------------------------------------------------------------------

class RecordingSoundBuffer final : public SoundBuffer {
  public:
    RecordingSoundBuffer(RecordingSoundDevice& device, int voice, std::string file)
        : device_(device), voice_(voice), file_(std::move(file)) {}
    // Kept by voice, not by buffer: when two buffers share voice 3, the later call replaces the
    // earlier volume.
    void SetVolume(int32_t volume) override { device_.volumes_[voice_] = volume; }
    void Play() override { device_.plays_.push_back({voice_, file_}); }

  private:
    RecordingSoundDevice& device_;
    int voice_;
    std::string file_;
};

void RecordingSoundDevice::Open() {
    if (failReason_) throw std::runtime_error(*failReason_);
    open_ = true;
}

std::unique_ptr<SoundBuffer> RecordingSoundDevice::LoadWave(const std::filesystem::path& file,
                                                            int voice) {
    if (!open_) throw std::logic_error("the sound device is not open");
    if (voice < 0) throw std::out_of_range("voice " + std::to_string(voice));
    // Decoded as the real device decodes it, so a file that stops the game stops a test too.
    DecodeWave(ReadSoundFile(file.string()), file.string(), RequestedMixerFormat());
    // Plays are recorded under the bare file name, so "sounds/shot.wav" appears as "shot.wav".
    return std::make_unique<RecordingSoundBuffer>(*this, voice, file.filename().string());
}

std::optional<int32_t> RecordingSoundDevice::VolumeOf(int voice) const {
    const auto found = volumes_.find(voice);
    // No entry means that no volume was set, which differs from a volume of 0.
    if (found == volumes_.end()) return std::nullopt;
    return found->second;
}

// ---- Music ------------------------------------------------------------------------------

class RecordingSong final : public Song {
  public:
    RecordingSong(RecordingMusicDevice& device, std::filesystem::path file)
        : device_(device), file_(std::move(file)) {}
    ~RecordingSong() override {
        // Without this the device would keep a dangling pointer, and a later song at the same
        // address could pass for the one playing.
        if (device_.playing_ == this) device_.playing_ = nullptr;
    }
    RecordingSong(const RecordingSong&) = delete;
    RecordingSong& operator=(const RecordingSong&) = delete;
    const std::filesystem::path& File() const { return file_; }

  private:
    RecordingMusicDevice& device_;
    std::filesystem::path file_;
};

void RecordingMusicDevice::Open() {
    if (failOpen_) throw std::runtime_error("no MIDI synthesiser");
    open_ = true;
}

void RecordingMusicDevice::RequireOpen() const {
    if (!open_) throw std::logic_error("the music device is not open");
}

std::unique_ptr<Song> RecordingMusicDevice::Load(const std::filesystem::path& file) {
    RequireOpen();
    CheckSongFile(file);
    return std::make_unique<RecordingSong>(*this, file);
}

void RecordingMusicDevice::Play(const Song& song) {
    RequireOpen();
    // The cast gives access to File(); a song of another class is refused before anything is
    // recorded.
    const auto* own = dynamic_cast<const RecordingSong*>(&song);
    if (!own) throw std::logic_error("a song of another device");
    playing_ = &song;
    starts_.push_back(own->File());
}

bool RecordingMusicDevice::IsPlaying(const Song& song) const {
    RequireOpen();
    // Compares identity, not file names: two songs loaded from one file are told apart.
    return playing_ == &song;
}

void RecordingMusicDevice::Stop(const Song& song) {
    RequireOpen();
    // Stopping a song that another has already replaced leaves the newer one playing.
    if (playing_ == &song) playing_ = nullptr;
}

void RecordingMusicDevice::SetMasterVolume(int32_t volume) {
    RequireOpen();
    masterVolume_ = volume;
}

// Needs no open device, and leaves the recorded starts and the master volume in place.
void RecordingMusicDevice::Close() {
    open_ = false;
    playing_ = nullptr;
}

}  // namespace salvo::platform
