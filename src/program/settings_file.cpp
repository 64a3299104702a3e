/*
 * Turns settings into text and back, keeps that text in a file of the user's, and tracks for one
 * run which values belong there. Loading passes the text to ParseSettings, which gives each
 * setting line to Take and stops at the first bad one; saving goes through FormatSettings.
 * RunSettings loads once, in its constructor, and then holds two copies: the kept one, which Save
 * writes, and the current one, which the command line may change. Its setters compare with the
 * current copy and carry over just what differs, so an override does not reach the file by itself.
 */
#include "program/settings_file.h"

#include <array>
#include <charconv>
#include <utility>

#include "common/quoted.h"
#include "platform/user_files.h"

namespace salvo {

namespace {

/// A settings file is a few lines; anything much longer is not one.
constexpr std::size_t kMaxSettingsBytes = 4096;
constexpr std::string_view kFileName = "settings";
constexpr std::string_view kWhitespace = " \t\r";

constexpr std::string_view kWindow = "window";
constexpr std::string_view kVolume = "volume";
constexpr std::string_view kMute = "mute";
constexpr std::string_view kFullscreenValue = "fullscreen";
constexpr std::string_view kWindowValue = "window";
constexpr std::string_view kOn = "on";
constexpr std::string_view kOff = "off";

// The result is a view into `text` and lives no longer than it. Without the early return, blank
// text would reach substr with npos as its start, which throws.
std::string_view Trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(kWhitespace);
    if (first == std::string_view::npos) return {};
    const std::size_t last = text.find_last_not_of(kWhitespace);
    return text.substr(first, last - first + 1);
}

/// Sets the one setting `name` from `value`; returns what is wrong, or "" when it is sound.
std::string Take(Settings& s, std::string_view name, std::string_view value) {
    if (name == kWindow) {
        if (value != kFullscreenValue && value != kWindowValue)
            return Quoted(value) + " is not a window mode (fullscreen or window)";
        s.windowed = value == kWindowValue;
    } else if (name == kVolume) {
        int level = -1;
        // The number must fill the whole value: for "5x" from_chars reads the 5 and stops at the
        // x, so `end` falls short and the value is refused. An empty value fails through `ec`.
        const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), level);
        if (ec != std::errc() || end != value.data() + value.size() ||
            level < audio::kQuietestLevel || level > audio::kLoudestLevel)
            return Quoted(value) + " is not a volume (" + std::to_string(audio::kQuietestLevel) +
                   " to " + std::to_string(audio::kLoudestLevel) + ")";
        s.volume.level = level;
    } else if (name == kMute) {
        if (value != kOn && value != kOff) return Quoted(value) + " is not on or off";
        s.volume.muted = value == kOn;
    } else {
        return "unknown setting " + Quoted(name);
    }
    return "";
}

}  // namespace

std::string FormatSettings(const Settings& s) {
    // ParseSettings skips this line for its '#'. The names and words below are the constants Take
    // compares with, so what is written here reads back.
    std::string text = "# Salvo's settings, written by the game whenever one changes.\n";
    text.append(kWindow).append(" = ").append(s.windowed ? kWindowValue : kFullscreenValue);
    text.append("\n").append(kVolume).append(" = ").append(std::to_string(s.volume.level));
    text.append("\n").append(kMute).append(" = ").append(s.volume.muted ? kOn : kOff);
    return text + "\n";
}

ParsedSettings ParseSettings(std::string_view text) {
    ParsedSettings parsed;
    // Views into the caller's text; they stay good while `text` itself moves on from line to line.
    std::array<std::string_view, 3> seen{};
    std::size_t seenCount = 0;
    std::size_t lineNumber = 0;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view raw = text.substr(0, end);
        const std::string_view line = Trimmed(raw);
        // A last line without LF is still read: `raw` is then all that remains, and the empty view
        // ends the loop.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        ++lineNumber;
        // Damage anywhere drops the settings already taken from earlier lines: the result starts
        // from a fresh Settings, so a file counts whole or not at all.
        const auto damaged = [&](const std::string& what) {
            return ParsedSettings{Settings{}, "line " + std::to_string(lineNumber) + ": " + what};
        };
        // Read by LF alone, a file of CR line ends would be one line, often a comment.
        if (const std::size_t cr = raw.find('\r');
            cr != std::string_view::npos && cr + 1 < raw.size())
            return damaged(
                "a CR alone ends a line here; a settings file's line ends must be LF (or CR LF), "
                "not the CR of old Macintosh files");
        // A '#' opens a comment only at the front of a line. In "mute = on # quiet" it belongs to
        // the value, which Take refuses.
        if (line.empty() || line.front() == '#') continue;
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos) return damaged("not a setting: " + Quoted(line));
        const std::string_view name = Trimmed(line.substr(0, equals));
        const std::string_view value = Trimmed(line.substr(equals + 1));
        const std::string wrong = Take(parsed.settings, name, value);
        if (!wrong.empty()) return damaged(wrong);
        // This runs after Take, so unknown names never get here. Once all three names are in, a
        // further valid line must repeat one and returns before `seen.at(3)` could throw.
        for (std::size_t i = 0; i < seenCount; ++i)
            if (seen.at(i) == name) return damaged(std::string(name) + " is set twice");
        seen.at(seenCount++) = name;  // Take knows only as many names as `seen` holds
    }
    return parsed;
}

// ---- The file ---------------------------------------------------------------------------

SettingsFile::SettingsFile(std::optional<std::filesystem::path> file, Report report)
    : file_(std::move(file)), report_(std::move(report)) {}

SettingsFile SettingsFile::ForUser(Report report) {
    return SettingsFile(platform::SalvoUserFile(platform::UserFolderKind::Config, kFileName),
                        std::move(report));
}

Settings SettingsFile::Load() {
    if (!file_) return {};
    platform::RemoveAbandonedTemporaries(*file_);  // a game killed while it saved
    std::optional<std::string> text;
    try {
        text = platform::ReadSmallFile(*file_, kMaxSettingsBytes);
    } catch (const platform::UserFileError& e) {
        report_(std::string(e.what()) + "; starting with the default settings");
        return {};
    }
    // No text and no error means there is no file yet, which is not reported.
    if (!text) return {};  // the first run
    ParsedSettings parsed = ParseSettings(*text);
    if (!parsed.damage.empty())
        report_("the settings file " + file_->string() + " is damaged (" + parsed.damage +
                "); starting with the default settings");
    return parsed.settings;
}

void SettingsFile::Save(const Settings& settings) {
    try {
        // Thrown inside the try so that a missing home folder shares the handler below, with its
        // single report.
        if (!file_)
            throw platform::UserFileError(
                "cannot keep the settings: no home folder (HOME or XDG_CONFIG_HOME)");
        platform::ReplaceFile(*file_, FormatSettings(settings));
    } catch (const platform::UserFileError& e) {
        if (!saveFailed_) report_(std::string(e.what()) + "; the settings are not kept");
        // Nothing resets this, so a failure after a later successful save is silent too.
        saveFailed_ = true;
    }
}

// ---- This run ---------------------------------------------------------------------------

RunSettings::RunSettings(SettingsFile& file, const CommandLineOptions& command)
    : file_(file), kept_(file.Load()), current_(kept_) {
    // Only `current_` changes here; `kept_` stays as loaded. With both window options given, full
    // screen wins because it is applied last.
    if (command.windowed) current_.windowed = true;
    if (command.fullscreen) current_.windowed = false;
    if (command.mute) current_.volume.muted = true;
}

void RunSettings::SetWindowed(bool windowed) {
    // With --windowed over a full-screen file, asking for a window changes nothing and saves
    // nothing; the file gets a new mode only on a real switch.
    if (windowed == current_.windowed) return;
    current_.windowed = windowed;
    kept_.windowed = windowed;
    Keep();
}

void RunSettings::SetVolume(const audio::VolumeSetting& volume) {
    if (volume == current_.volume) return;
    // Both comparisons need the old `current_`, so it is replaced after them. If --mute overrides
    // an unmuted file and only the level changes, the file gets the new level and stays unmuted.
    if (volume.level != current_.volume.level) kept_.volume.level = volume.level;
    if (volume.muted != current_.volume.muted) kept_.volume.muted = volume.muted;
    current_.volume = volume;
    Keep();
}

void RunSettings::Keep() {
    file_.Save(kept_);
}

}  // namespace salvo
