// The player's own files: where they live (the XDG base folders) and how they are read and
// written so that a crash, a full disk or a second copy of the game never leaves half a file.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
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

/// Our files are regular files: a named pipe, a folder or a device in a file's place is refused
/// (a named pipe nobody writes would hold the game forever), without waiting for it.

/// The whole of a small file; none when it does not exist. Throws UserFileError when it
/// cannot be read (not a regular file, no permission) or holds more than `limit` bytes.
std::optional<std::string> ReadSmallFile(const std::filesystem::path& file, std::size_t limit);

/// Hands a file that AppendLine writes to `piece` a piece at a time, in order, however long it
/// is: never more than one piece is held in memory. A game adding a line meanwhile is waited
/// for, a moment at most, so that no half line is read. False when the file does not exist.
/// Throws UserFileError as ReadSmallFile.
bool ReadAppendedFile(const std::filesystem::path& file,
                      const std::function<void(std::string_view)>& piece);

/// Replaces `file` with `contents` in one step: written to a new temporary file beside it,
/// flushed to the disk and renamed over it, so readers see the old file or the new one, never a
/// part. Missing folders are made, private to the user. Throws UserFileError.
void ReplaceFile(const std::filesystem::path& file, std::string_view contents);

/// Removes the temporary files that replacements of `file` left beside it when their game was
/// killed before it could rename them; one that another game is writing now stays.
void RemoveAbandonedTemporaries(const std::filesystem::path& file);

/// Adds `line` and a line end at the end of `file`, whole or not at all (a full disk leaves the
/// file as it was), starting a new line first when the file ends in the middle of one; a new or
/// empty file gets `header` (and a line end) first. Games adding lines at the same moment take
/// turns, so only the first writes the header. Missing folders are made. Throws UserFileError.
/// `whileHeld`, for tests, runs once the file is this call's and before it is measured.
void AppendLine(const std::filesystem::path& file, std::string_view line, std::string_view header,
                const std::function<void()>& whileHeld = {});

}  // namespace salvo::platform
