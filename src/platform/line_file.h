// A text file written a batch of whole lines at a time that holds whole lines whatever
// happens: a write that fails (a full disk, a file size limit) leaves the file as it was
// before that batch, and says why. A little room is kept beyond the end where the file
// system allows (a batch that would leave none is refused as a full disk would refuse it),
// so that a short line saying what went wrong always fits on a full disk.
// Another program with a LineFile on the same file is refused while this one has it.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace salvo::platform {

/// A file that cannot be opened for writing; the message names it and the system's reason.
class FileError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

class LineFile {
  public:
    /// Creates `path`, or empties it, and holds an exclusive lock on it for as long as this
    /// object lives. Throws FileError, naming `what` (e.g. "the recording") and the file, when
    /// it cannot be written or another program holds the lock; the file is left untouched then.
    LineFile(const std::filesystem::path& path, std::string_view what);
    ~LineFile();
    LineFile(const LineFile&) = delete;
    LineFile& operator=(const LineFile&) = delete;

    /// Appends `lines`, which end with a line end. When they cannot all be written, cuts the
    /// file back to where it ended before and returns the system's reason.
    std::optional<std::string> Append(std::string_view lines);

  private:
    /// Back to the end of the last batch written whole, after a failed write.
    void CutBack();
    /// Keeps room for a short line beyond the end of a batch of `written` bytes just written,
    /// where the file system can; the system's error when the disk has no room left for it.
    int KeepRoom(off_t written);

    int fd_ = -1;
    bool regular_ = false;  ///< a plain file, which can be cut back (not a pipe or a device)
    off_t size_ = 0;        ///< bytes written, all of them whole lines
    bool failed_ = false;   ///< a batch could not be written: no more room is kept
};

/// The system's reason for `error` (an errno value), as it words it.
std::string SystemReason(int error);

}  // namespace salvo::platform
