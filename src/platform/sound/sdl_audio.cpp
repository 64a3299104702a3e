#include "platform/sound/sdl_audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <utility>
#include <vector>

#include "platform/sound/song_source.h"
#include "platform/sound/wave_decoder.h"

namespace salvo::platform {

namespace {

/// Frames per mix: about 23 ms at 44.1 kHz, short enough for gunfire to follow the picture.
constexpr int kChunkFrames = 1024;
/// A volume of 20 dB less divides the amplitude by ten; volumes come in hundredths of a dB.
constexpr double kHundredthsPerDecade = 2000.0;

[[noreturn]] void Fail(const std::string& what) {
    throw std::runtime_error(what + ": " + Mix_GetError());
}

class SdlSoundBuffer final : public SoundBuffer {
  public:
    /// `chunk` plays `samples`, which the buffer keeps for as long as the chunk lives.
    SdlSoundBuffer(std::vector<uint8_t> samples, Mix_Chunk* chunk, int voice)
        : samples_(std::move(samples)), chunk_(chunk), voice_(voice) {}
    ~SdlSoundBuffer() override { Mix_FreeChunk(chunk_); }  // also halts its channel
    SdlSoundBuffer(const SdlSoundBuffer&) = delete;
    SdlSoundBuffer& operator=(const SdlSoundBuffer&) = delete;

    void SetVolume(int32_t volume) override { Mix_VolumeChunk(chunk_, MixerGain(volume)); }
    // A channel that is busy is halted and starts the chunk afresh.
    void Play() override {
        if (Mix_PlayChannel(voice_, chunk_, 0) < 0) Fail("cannot play a sound");
    }
    // The channel may have gone on to another chunk since: only this one is halted.
    void Stop() override {
        if (Mix_Playing(voice_) != 0 && Mix_GetChunk(voice_) == chunk_) Mix_HaltChannel(voice_);
    }

  private:
    std::vector<uint8_t> samples_;
    Mix_Chunk* chunk_;
    int voice_;
};

}  // namespace

int MixerGain(int32_t volume) {
    const double gain = MIX_MAX_VOLUME * std::pow(10.0, volume / kHundredthsPerDecade);
    return static_cast<int>(std::clamp(std::nearbyint(gain), 0.0, double{MIX_MAX_VOLUME}));
}

// ---- Mixer ------------------------------------------------------------------------------

SdlMixer::~SdlMixer() {
    if (!open_) return;
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlMixer::Open() {
    if (open_) return;
    // FluidSynth with our soundfont is the one MIDI synthesiser: Timidity would depend on a
    // system-wide set-up and play whatever instruments it found there.
    SDL_SetHint("SDL_MIXER_DISABLE_TIMIDITY", "1");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        throw std::runtime_error(std::string("cannot start SDL audio: ") + SDL_GetError());
    const MixerFormat wanted = RequestedMixerFormat();
    if (Mix_OpenAudio(wanted.frequency, wanted.format, wanted.channels, kChunkFrames) != 0) {
        const std::string reason = Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        throw std::runtime_error("cannot open the audio device: " + reason);
    }
    open_ = true;
}

// ---- Sound ------------------------------------------------------------------------------

std::unique_ptr<SoundBuffer> SdlSoundDevice::LoadWave(const std::filesystem::path& file,
                                                      int voice) {
    if (!mixer_.IsOpen()) throw std::logic_error("the sound device is not open");
    if (voice < 0) throw std::out_of_range("voice " + std::to_string(voice));
    // The same decoder as the headless device's, to the format the mixer really opened.
    MixerFormat output;
    if (Mix_QuerySpec(&output.frequency, &output.format, &output.channels) == 0)
        Fail("cannot ask the mixer for its format");
    std::vector<uint8_t> samples = DecodeWave(ReadSoundFile(file.string()), file.string(), output);
    if (samples.size() > std::numeric_limits<Uint32>::max())
        throw std::runtime_error("cannot read the sound " + file.string() + ": too long");
    Mix_Chunk* chunk = Mix_QuickLoad_RAW(samples.data(), static_cast<Uint32>(samples.size()));
    if (!chunk) Fail("cannot read the sound " + file.string());
    auto buffer = std::make_unique<SdlSoundBuffer>(std::move(samples), chunk, voice);
    if (voice >= Mix_AllocateChannels(-1) && Mix_AllocateChannels(voice + 1) <= voice)
        Fail("cannot get a mixer channel for " + file.string());
    return buffer;
}

// ---- Music ------------------------------------------------------------------------------

class SdlSong final : public Song {
  public:
    SdlSong(SdlMusicDevice& device, Mix_Music* music) : device_(device), music_(music) {}
    ~SdlSong() override {
        if (device_.current_ == this) device_.current_ = nullptr;
        Mix_FreeMusic(music_);  // halts it if it sounds
    }
    SdlSong(const SdlSong&) = delete;
    SdlSong& operator=(const SdlSong&) = delete;
    Mix_Music* Music() const { return music_; }
    static const SdlSong& Of(const Song& song) {
        const auto* own = dynamic_cast<const SdlSong*>(&song);
        if (!own) throw std::logic_error("a song of another device");
        return *own;
    }

  private:
    SdlMusicDevice& device_;
    Mix_Music* music_;
};

SdlMusicDevice::~SdlMusicDevice() {
    if (current_) Mix_HaltMusic();
}

void SdlMusicDevice::Open() {
    CheckSongSource(soundFont_);
    mixer_.Open();
    StartSongSource(soundFont_);
    open_ = true;
}

void SdlMusicDevice::RequireOpen() const {
    if (!open_) throw std::logic_error("the music device is not open");
}

std::unique_ptr<Song> SdlMusicDevice::Load(const std::filesystem::path& file) {
    RequireOpen();
    Mix_Music* music = LoadSong(file);
    if (!music) Fail("cannot read the song " + file.string());
    return std::make_unique<SdlSong>(*this, music);
}

void SdlMusicDevice::Play(const Song& song) {
    RequireOpen();
    if (Mix_PlayMusic(SdlSong::Of(song).Music(), SongLoops()) != 0) Fail("cannot play the song");
    current_ = &song;
}

bool SdlMusicDevice::IsPlaying(const Song& song) const {
    RequireOpen();
    return current_ == &song && Mix_PlayingMusic() != 0;
}

void SdlMusicDevice::Stop(const Song& song) {
    RequireOpen();
    if (current_ != &song) return;
    Mix_HaltMusic();
    current_ = nullptr;
}

void SdlMusicDevice::SetMasterVolume(int32_t volume) {
    RequireOpen();
    Mix_VolumeMusic(MixerGain(volume));
}

void SdlMusicDevice::Close() {
    if (current_) Mix_HaltMusic();
    current_ = nullptr;
    open_ = false;
}

}  // namespace salvo::platform
