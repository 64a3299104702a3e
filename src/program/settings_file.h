// The settings that last from one run to the next: the window mode, the volume and mute. They
// live in the settings file ($XDG_CONFIG_HOME/salvo/settings), read at start and written when
// the player changes one; the command line wins over the file for its run. A file that is
// damaged, unreadable or unwritable never stops the game: one line on stderr says so.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "audio/volume_control.h"
#include "program/command_line.h"

namespace salvo {

struct Settings {
    bool windowed = false;  ///< a window instead of full screen
    audio::VolumeSetting volume;
    friend bool operator==(const Settings&, const Settings&) = default;
};

/// The file's text for `settings`: a comment, then one "name = value" line for each.
std::string FormatSettings(const Settings& settings);

/// What a settings text holds: every setting it names, the defaults for the rest; or, when a
/// line is not a setting as FormatSettings writes them (a name it does not know, a value out of
/// range, a setting given twice), the defaults and what is wrong there.
struct ParsedSettings {
    Settings settings;
    std::string damage;  ///< empty when the text is sound: "line 3: unknown setting 'x'"
};
ParsedSettings ParseSettings(std::string_view text);

/// The settings file of one run. Messages go to `report`, one line each, without "salvo: ".
class SettingsFile {
  public:
    using Report = std::function<void(const std::string&)>;

    /// `file` is none when the user has no home folder: nothing is read or kept.
    SettingsFile(std::optional<std::filesystem::path> file, Report report);
    /// The file in the user's configuration folder, as the environment names it.
    static SettingsFile ForUser(Report report);

    /// The settings in the file; the defaults when there is none, and (with a line) when it is
    /// damaged or cannot be read. Called at start: what a save killed halfway left is removed.
    Settings Load();
    /// Writes the file whole, atomically. A failure is reported once a run; the game goes on.
    void Save(const Settings& settings);

    const std::optional<std::filesystem::path>& File() const { return file_; }

  private:
    std::optional<std::filesystem::path> file_;
    Report report_;
    bool saveFailed_ = false;
};

/// The settings of this run: the file's, with what the command line asks for over them. What
/// the player changes in the game is kept in the file; what the command line asked for lasts
/// this run only, unless the player changes that setting too.
class RunSettings {
  public:
    RunSettings(SettingsFile& file, const CommandLineOptions& command);

    const Settings& Current() const { return current_; }
    /// The window mode now; kept when it differs from the file's.
    void SetWindowed(bool windowed);
    /// The volume now; each part that changed is kept.
    void SetVolume(const audio::VolumeSetting& volume);

  private:
    void Keep();

    SettingsFile& file_;
    Settings kept_;  ///< as the file holds them
    Settings current_;
};

}  // namespace salvo
