// The player's own files: where they live (the XDG base folders) and how they are read and
// written so that a crash, a full disk or a second copy of the game never leaves half a file.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace salvo::platform {

/// Which of the XDG base folders.
enum class UserFolderKind {
    Config,  ///< $XDG_CONFIG_HOME, by default ~/.config
    Data,    ///< $XDG_DATA_HOME, by default ~/.local/share
};

/// The base folder from the variable's value and the home folder, both as the environment
/// gives them (null when unset). A value that is empty or relative does not count, as the XDG
/// rules say; then `home` followed by the default. None when neither is an absolute path.
std::optional<std::filesystem::path> XdgBaseFolder(UserFolderKind kind, const char* value,
                                                   const char* home);

/// The game's own folder in the base folder named by the environment ("salvo" in it). When the
/// environment names no home, the user database's home is used; none when there is none.
std::optional<std::filesystem::path> SalvoUserFolder(UserFolderKind kind);
/// The file `name` in that folder; none when there is no folder.
std::optional<std::filesystem::path> SalvoUserFile(UserFolderKind kind, std::string_view name);

/// A file of ours that cannot be read or written; the message names the file and the reason.
class UserFileError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

/// The whole of a small file; none when it does not exist. Throws UserFileError when it
/// cannot be read (a folder, no permission) or holds more than `limit` bytes.
std::optional<std::string> ReadSmallFile(const std::filesystem::path& file, std::size_t limit);

/// Replaces `file` with `contents` in one step: written to a new temporary file beside it,
/// flushed to the disk and renamed over it, so readers see the old file or the new one, never a
/// part. Missing folders are made, private to the user. Throws UserFileError.
void ReplaceFile(const std::filesystem::path& file, std::string_view contents);

/// Adds `line` and a line end at the end of `file` with one write, starting a new line first
/// when the file ends in the middle of one; a new or empty file gets `header` (and a line end)
/// first. Missing folders are made. Throws UserFileError.
void AppendLine(const std::filesystem::path& file, std::string_view line, std::string_view header);

}  // namespace salvo::platform
