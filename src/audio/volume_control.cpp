/*
 * Puts the player's level, mute and pause between the game and its two sound devices. Each wrapper
 * implements the device interface, remembers the volume the game last asked for, and forwards what
 * Heard makes of it. The control holds the setting and the pause flag, which both wrappers read
 * back through a reference to it. When either changes, the remembered volumes are computed afresh,
 * so attenuation never accumulates. Loaded effects refer back to their wrapper, so they must be
 * destroyed before the control.
 */
#include "audio/volume_control.h"

#include <algorithm>
#include <utility>

namespace salvo::audio {

namespace {

int Clamped(int level) {
    return std::clamp(level, kQuietestLevel, kLoudestLevel);
}

}  // namespace

// Level 7 gives (7 - 10) * 300 = -900, and level 10 gives 0. Level 0 is a case of its own, since
// the formula would give only -3000, which can still be heard.
int32_t Attenuation(const VolumeSetting& setting) {
    const int level = Clamped(setting.level);
    if (setting.muted || level == kQuietestLevel) return kSilentHundredths;
    return (level - kLoudestLevel) * kStepHundredths;
}

// Mute hides the level. An unmuted level 0 reads "VOLUME 0/10" although it is just as silent.
std::string VolumeLine(const VolumeSetting& setting) {
    if (setting.muted) return "VOLUME MUTED";
    return "VOLUME " + std::to_string(Clamped(setting.level)) + "/" + std::to_string(kLoudestLevel);
}

// ---- The effects ------------------------------------------------------------------------

class VolumeControl::Effects final : public platform::SoundDevice {
  public:
    Effects(const VolumeControl& control, platform::SoundDevice& inner)
        : control_(control), inner_(inner) {}

    void Open() override { inner_.Open(); }
    std::unique_ptr<platform::SoundBuffer> LoadWave(const std::filesystem::path& file,
                                                    int voice) override {
        return std::make_unique<Buffer>(*this, inner_.LoadWave(file, voice));
    }

    void Apply() {
        for (Buffer* buffer : buffers_) buffer->Apply();
    }
    void StopAll() {
        for (Buffer* buffer : buffers_) buffer->Stop();
    }

  private:
    /// A loaded effect: the volume the game gave it is kept, and reaches the device attenuated.
    class Buffer final : public platform::SoundBuffer {
      public:
        Buffer(Effects& owner, std::unique_ptr<platform::SoundBuffer> inner)
            : owner_(owner), inner_(std::move(inner)) {
            // Registering lets a later change of setting reach this buffer; the destructor takes
            // the pointer out again, so the list never refers to a destroyed effect.
            owner_.buffers_.push_back(this);
            // The device plays a new buffer at the file's own level, 0.
            if (owner_.control_.Heard(volume_) != volume_) Apply();
        }
        ~Buffer() override { std::erase(owner_.buffers_, this); }
        Buffer(const Buffer&) = delete;
        Buffer& operator=(const Buffer&) = delete;

        void SetVolume(int32_t volume) override {
            volume_ = volume;
            Apply();
        }
        void Play() override {
            // An effect asked for during a pause is dropped, not queued: it does not sound when
            // the pause ends.
            if (!owner_.control_.Paused()) inner_->Play();
        }
        void Stop() override { inner_->Stop(); }
        void Apply() { inner_->SetVolume(owner_.control_.Heard(volume_)); }

      private:
        Effects& owner_;
        std::unique_ptr<platform::SoundBuffer> inner_;
        int32_t volume_ = 0;  ///< as the game set it
    };

    const VolumeControl& control_;
    platform::SoundDevice& inner_;
    std::vector<Buffer*> buffers_;  ///< every buffer alive, each removing itself as it goes
};

// ---- The song ---------------------------------------------------------------------------

class VolumeControl::Song final : public platform::MusicDevice {
  public:
    Song(const VolumeControl& control, platform::MusicDevice& inner)
        : control_(control), inner_(inner) {}

    void Open() override {
        inner_.Open();
        // Set only once the inner device has opened; if that throws, Apply goes on sending
        // nothing.
        open_ = true;
    }
    std::unique_ptr<platform::Song> Load(const std::filesystem::path& file) override {
        return inner_.Load(file);
    }
    void Play(const platform::Song& song) override { inner_.Play(song); }
    bool IsPlaying(const platform::Song& song) const override { return inner_.IsPlaying(song); }
    void Stop(const platform::Song& song) override { inner_.Stop(song); }
    void SetMasterVolume(int32_t volume) override {
        master_ = volume;
        Apply();
    }
    void Close() override {
        open_ = false;
        inner_.Close();
    }

    /// Only a volume the game has set is given again, and only while the device is open.
    void Apply() {
        if (!master_ || !open_) return;
        // The game's volume stays untouched in `master_`, so the end of a pause restores the song
        // simply by applying again.
        const int32_t quieter = control_.Paused() ? kPausedSongHundredths : 0;
        inner_.SetMasterVolume(control_.Heard(*master_, quieter));
    }

  private:
    const VolumeControl& control_;
    platform::MusicDevice& inner_;
    bool open_ = false;
    std::optional<int32_t> master_;  ///< as the game set it
};

// ---- The control ------------------------------------------------------------------------

VolumeControl::VolumeControl(platform::SoundDevice& sound, platform::MusicDevice& music,
                             VolumeSetting setting)
    : setting_{Clamped(setting.level), setting.muted},
      effects_(std::make_unique<Effects>(*this, sound)),
      song_(std::make_unique<Song>(*this, music)) {}

// Defined here because the header only declares Effects and Song, and unique_ptr needs the
// complete types to delete them.
VolumeControl::~VolumeControl() = default;

platform::SoundDevice& VolumeControl::Sound() {
    return *effects_;
}

platform::MusicDevice& VolumeControl::Music() {
    return *song_;
}

void VolumeControl::Set(VolumeSetting setting) {
    // Clamping comes before the comparison, so Louder at level 10 asks for 11, gets 10 and leaves
    // the devices alone, unless it also ends a mute.
    setting.level = Clamped(setting.level);
    if (setting == setting_) return;
    setting_ = setting;
    Apply();
}

void VolumeControl::Louder() {
    Set({setting_.level + 1, false});
}

void VolumeControl::Quieter() {
    Set({setting_.level - 1, false});
}

void VolumeControl::ToggleMute() {
    Set({setting_.level, !setting_.muted});
}

void VolumeControl::SetPaused(bool paused) {
    if (paused == paused_) return;
    // The flag changes before the song is applied, because Song::Apply reads it through Paused().
    paused_ = paused;
    if (paused_) effects_->StopAll();
    song_->Apply();
}

void VolumeControl::Apply() {
    effects_->Apply();
    song_->Apply();
}

int32_t VolumeControl::Heard(int32_t volume, int32_t extra) const {
    const int32_t attenuation = Attenuation(setting_);
    // Silence is returned outright: added to a positive volume such as 500, it would come out at
    // -9500. Otherwise the parts add up, so -750 at level 7 becomes -1650, with -10000 as the
    // floor.
    if (attenuation == kSilentHundredths) return kSilentHundredths;
    return std::max(volume + attenuation + extra, kSilentHundredths);
}

}  // namespace salvo::audio
