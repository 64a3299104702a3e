// Running POV-Ray from the asset generator: a private work folder and one render per process.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace assetgen {

/// A fresh folder under the system's temporary directory, removed with its contents.
class TempDir {
  public:
    explicit TempDir(const std::string& prefix);
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& Path() const { return path_; }

  private:
    std::filesystem::path path_;
};

/// One povray process started in `workDir` with `args` (no shell); its console output goes to
/// a log file there and is shown only when the render fails.
class PovrayJob {
  public:
    PovrayJob(const std::filesystem::path& workDir, const std::vector<std::string>& args);
    /// Stops a render that was never waited for (an earlier step failed).
    ~PovrayJob();
    PovrayJob(const PovrayJob&) = delete;
    PovrayJob& operator=(const PovrayJob&) = delete;
    /// Waits for the render; throws with POV-Ray's last words when it did not succeed.
    void Wait();

  private:
    pid_t pid_ = -1;
    std::filesystem::path log_;
};

}  // namespace assetgen
