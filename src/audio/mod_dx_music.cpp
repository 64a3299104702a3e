#include "audio/mod_dx_music.h"

#include <exception>
#include <iostream>
#include <utility>

#include "common/numeric.h"

namespace salvo::audio {

namespace {
/// The synthesiser's level until the game sets its own: 9 dB down.
constexpr int32_t kStartMasterVolume = -900;
/// A volume setting of 0 is 30 dB down, and each step of the setting adds 0.42 dB.
constexpr int64_t kVolumeStep = 42;
constexpr int64_t kVolumeAtZero = -3000;
}  // namespace

modDXMusic::modDXMusic(platform::MusicDevice& device, std::filesystem::path audioFolder)
    : ReportSilence([](const std::string& line) { std::cerr << "salvo: " << line << std::endl; }),
      device_(device),
      folder_(std::move(audioFolder)) {}

void modDXMusic::InitMusic() {
    try {
        MusicFiles(0) = "Music.mid";
        device_.Open();
        device_.SetMasterVolume(kStartMasterVolume);
        MusicReady = true;
    } catch (const std::exception& e) {
        MusicReady = false;  // no synthesiser: the game runs without music
        if (ReportSilence) ReportSilence(std::string("the match runs without music: ") + e.what());
    }
}

void modDXMusic::LoadMusic(uint8_t songIndex) {
    if (!MusicReady) return;
    const std::filesystem::path path = folder_ / MusicFiles(songIndex);
    try {
        if (song_ && songStarted_ && device_.IsPlaying(*song_)) device_.Stop(*song_);
        song_ = device_.Load(path);
        songStarted_ = false;
    } catch (const std::exception& e) {
        // A song that cannot be read leaves whatever was there.
        if (ReportSilence) ReportSilence(std::string("the match runs without music: ") + e.what());
    }
}

void modDXMusic::SetMusicVolume(int16_t volume) {
    if (!MusicReady) return;
    const int16_t scaled = CheckedInt16(volume * kVolumeStep);
    device_.SetMasterVolume(CheckedInt16(scaled + kVolumeAtZero));
}

void modDXMusic::PlayMusic() {
    if (!MusicReady || !song_) return;
    if (device_.IsPlaying(*song_)) device_.Stop(*song_);
    device_.Play(*song_);
    songStarted_ = true;
}

void modDXMusic::UpdateMusic() {
    // With no song loaded there is nothing to ask about or to restart.
    if (!MusicReady || !song_) return;
    if (device_.IsPlaying(*song_)) return;
    device_.Play(*song_);
    songStarted_ = true;
}

void modDXMusic::StopMusic() {
    if (MusicReady && song_ && songStarted_) device_.Stop(*song_);
}

void modDXMusic::CloseMusic() {
    StopMusic();
    song_.reset();
    songStarted_ = false;
    device_.Close();
}

}  // namespace salvo::audio
