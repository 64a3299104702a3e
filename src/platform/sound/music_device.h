// The MIDI synthesiser as the game's music sees it: a song loaded from a standard MIDI file,
// started from its beginning, asked whether it still sounds, stopped.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>

namespace salvo::platform {

/// A loaded song. Freeing it silences it.
class Song {
  public:
    virtual ~Song() = default;
};

class MusicDevice {
  public:
    virtual ~MusicDevice() = default;
    /// Sets up the synthesiser. Throws std::runtime_error when there is none.
    virtual void Open() = 0;
    /// Reads a standard MIDI file. Throws std::runtime_error naming the file when it cannot.
    virtual std::unique_ptr<Song> Load(const std::filesystem::path& file) = 0;
    /// Starts `song` from its beginning, cutting off whatever song was sounding.
    virtual void Play(const Song& song) = 0;
    /// True while `song` sounds. A synthesiser may report a song as sounding for a moment
    /// after its last note, while the notes die away.
    virtual bool IsPlaying(const Song& song) const = 0;
    /// Silences `song` if it sounds.
    virtual void Stop(const Song& song) = 0;
    /// Master volume in hundredths of a decibel: 0 is the song's own level, negative values
    /// attenuate.
    virtual void SetMasterVolume(int32_t volume) = 0;
    /// Gives the synthesiser back: nothing sounds any more.
    virtual void Close() = 0;
};

/// Throws std::runtime_error naming `file` unless it can be opened and starts like a standard
/// MIDI file: a header chunk followed by a track chunk. A synthesiser may take other data for
/// a song that never sounds.
void CheckSongFile(const std::filesystem::path& file);

/// Throws std::runtime_error naming `file` unless it can be opened and holds a whole SoundFont 2
/// bank: a RIFF file of form "sfbk" whose length is all there. The synthesiser would play a song
/// without instruments as silence, saying only its own words.
void CheckSoundFont(const std::filesystem::path& file);

}  // namespace salvo::platform
