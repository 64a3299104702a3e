/*
 * Runs POV-Ray as a child process and provides a temporary folder to work in. The PovrayJob
 * constructor starts the render and returns at once, so several can run side by side; Wait
 * collects the result and turns a failure into an exception carrying the end of the log. The work
 * folder has to outlive the job, which writes its log there.
 */
#include "povray_runner.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

extern char** environ;

namespace assetgen {

// mkdtemp replaces the X characters in place, so the pattern holds the real folder name only
// afterwards.
TempDir::TempDir(const std::string& prefix) {
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot make a work folder " + pattern + ": " +
                                 std::strerror(errno));
    path_ = pattern;
}

// The error_code overload keeps a failed removal from throwing out of the destructor.
TempDir::~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

namespace {

/// The end of a render log: POV-Ray puts its error last.
std::string LogTail(const std::filesystem::path& log) {
    std::ifstream in(log);
    std::stringstream all;
    all << in.rdbuf();
    const std::string text = all.str();
    constexpr size_t kTail = 1500;
    return text.size() > kTail ? "..." + text.substr(text.size() - kTail) : text;
}

}  // namespace

PovrayJob::PovrayJob(const std::filesystem::path& workDir, const std::vector<std::string>& args)
    : log_(workDir / "povray.log") {
    std::vector<char*> argv;
    std::string program = "povray";
    argv.push_back(program.data());
    // The argument list needs writable char pointers, so it points into these copies, which must
    // not be resized before the spawn.
    std::vector<std::string> copies = args;
    for (std::string& a : copies) argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    if (posix_spawn_file_actions_init(&actions) != 0)
        throw std::runtime_error("cannot prepare the povray process");
    // The actions run in order: the log is opened before the folder change, so a relative workDir
    // still resolves from the parent's folder.
    const std::string logPath = log_.string();
    const std::string dir = workDir.string();
    // POV-Ray may only read and write below its working folder (and /tmp).
    const bool prepared =
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0) == 0 &&
        posix_spawn_file_actions_addopen(&actions, 1, logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644) == 0 &&
        posix_spawn_file_actions_adddup2(&actions, 1, 2) == 0 &&
        posix_spawn_file_actions_addchdir_np(&actions, dir.c_str()) == 0;
    const int rc =
        prepared ? posix_spawnp(&pid_, "povray", &actions, nullptr, argv.data(), environ) : ENOMEM;
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        pid_ = -1;
        throw std::runtime_error(std::string("cannot start povray (Debian package povray): ") +
                                 std::strerror(rc));
    }
}

// The guard matters because kill with 0 or -1 would signal a whole group of processes. Waiting
// afterwards reaps the child.
PovrayJob::~PovrayJob() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    int status = 0;
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
}

void PovrayJob::Wait() {
    if (pid_ <= 0) throw std::logic_error("PovrayJob::Wait: no render running");
    int status = 0;
    pid_t done;
    while ((done = waitpid(pid_, &status, 0)) < 0 && errno == EINTR) {
    }
    // Cleared before any throw, so the destructor cannot signal a process number that may have
    // been reused.
    pid_ = -1;
    if (done < 0) throw std::runtime_error(std::string("waitpid: ") + std::strerror(errno));
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error("povray failed:\n" + LogTail(log_));
}

}  // namespace assetgen
