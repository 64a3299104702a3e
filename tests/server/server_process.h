// A real salvo-server for a test: started on 127.0.0.1 with a free port (read from its first
// line), stopped with a signal, killed if it outlives its test.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

// Runs the server binary as a child process for as long as the object lives. The constructor
// spawns it with stdout on a pipe and blocks until the first line yields the port, so a
// constructed object already has a port to connect to. Signal and Wait then drive an orderly stop,
// and the destructor kills and reaps whatever Wait has not reaped.
extern char** environ;

namespace salvo::test {

class ServerProcess {
  public:
    explicit ServerProcess(std::vector<std::string> options) {
        std::vector<std::string> words{SALVO_SERVER_PATH, "--listen", "127.0.0.1", "--port", "0"};
        words.insert(words.end(), options.begin(), options.end());
        // These pointers lead into the strings of `words`, which must stay unchanged until the
        // spawn.
        std::vector<char*> argv;
        for (std::string& w : words) argv.push_back(w.data());
        argv.push_back(nullptr);
        int out[2];
        // Close-on-exec keeps both pipe ends out of the server; the dup2 below gives it a copy as
        // descriptor 1, which stays open.
        if (pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
            throw std::runtime_error("cannot start salvo-server");
        }
        posix_spawn_file_actions_destroy(&actions);
        // While this process held a write end, ReadLine would get no end of file from a server
        // that died early.
        close(out[1]);
        stdout_ = out[0];
        // "salvo-server: listening on 127.0.0.1 port N"
        const std::string line = ReadLine(std::chrono::seconds(10));
        const auto at = line.rfind(' ');
        if (line.find("listening on") == std::string::npos || at == std::string::npos) {
            throw std::runtime_error("salvo-server said: " + line);
        }
        port_ = static_cast<uint16_t>(std::stoi(line.substr(at + 1)));
    }
    ~ServerProcess() {
        // Once reaped, the pid may belong to another process, so it must not be signalled.
        if (pid_ > 0 && !exited_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        close(stdout_);
    }
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    uint16_t Port() const { return port_; }
    void Signal(int signal) { kill(pid_, signal); }
    /// Its exit status once it has ended within the time, or nothing.
    std::optional<int> Wait(std::chrono::milliseconds within) {
        const auto until = std::chrono::steady_clock::now() + within;
        while (std::chrono::steady_clock::now() < until) {
            int status = 0;
            // With WNOHANG this gives 0 while the server still runs, hence the polling every 10
            // ms.
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                exited_ = true;
                // A death by signal is reported the shell's way: SIGKILL, 9, gives 137.
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            usleep(10'000);
        }
        return std::nullopt;
    }

  private:
    // At the deadline or end of file it returns what has come so far, perhaps nothing, which the
    // constructor's check for "listening on" has to catch.
    std::string ReadLine(std::chrono::milliseconds within) {
        std::string line;
        const auto until = std::chrono::steady_clock::now() + within;
        while (std::chrono::steady_clock::now() < until) {
            pollfd p{stdout_, POLLIN, 0};
            // Waiting in slices of 100 ms lets the loop look at its deadline even when the server
            // prints nothing.
            if (poll(&p, 1, 100) <= 0) continue;
            char c;
            if (read(stdout_, &c, 1) != 1) break;
            if (c == '\n') return line;
            line += c;
        }
        return line;
    }

    pid_t pid_ = -1;
    int stdout_ = -1;
    uint16_t port_ = 0;
    bool exited_ = false;
};

}  // namespace salvo::test
