#include "platform/background_task.h"

#include <SDL.h>

#include <utility>

namespace salvo::platform {

BackgroundTask::BackgroundTask(std::function<void()> work) : work_(std::move(work)) {
    // SDL fills some tables on first use (the processor's features and the memory alignment
    // they ask for) that both threads read: they are settled here, before the second starts.
    SDL_HasSSE2();
    SDL_SIMDGetAlignment();
    // An SDL thread: SDL frees what it keeps for the thread (its error text) when it ends.
    thread_ = SDL_CreateThread(&BackgroundTask::Run, "salvo-loader", this);
    if (!thread_) Run(this);
}

BackgroundTask::~BackgroundTask() {
    Join();
}

int BackgroundTask::Run(void* task) {
    auto* self = static_cast<BackgroundTask*>(task);
    try {
        self->work_();
    } catch (...) {
        self->failure_ = std::current_exception();
    }
    return 0;
}

void BackgroundTask::Join() {
    if (thread_) SDL_WaitThread(thread_, nullptr);
    thread_ = nullptr;
}

void BackgroundTask::Wait() {
    Join();
    if (failure_) std::rethrow_exception(std::exchange(failure_, nullptr));
}

}  // namespace salvo::platform
