// Work on a second thread during start-up (the pictures load while the display opens).
#pragma once

#include <exception>
#include <functional>

struct SDL_Thread;

namespace salvo::platform {

class BackgroundTask {
  public:
    /// Starts `work` on a new thread; where none can be made, runs it here and now.
    explicit BackgroundTask(std::function<void()> work);
    /// A task is always waited for, also when the caller leaves by an exception.
    ~BackgroundTask();
    BackgroundTask(const BackgroundTask&) = delete;
    BackgroundTask& operator=(const BackgroundTask&) = delete;

    /// Waits for the work to end and throws what it threw.
    void Wait();

  private:
    static int Run(void* task);
    void Join();

    std::function<void()> work_;
    std::exception_ptr failure_;
    SDL_Thread* thread_ = nullptr;
};

}  // namespace salvo::platform
