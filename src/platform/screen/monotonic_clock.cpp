// The pacer's clock on Linux: CLOCK_MONOTONIC, absolute sleeps, and the scheduler's prompt
// wake-ups.
#include <linux/sched.h>
#include <linux/sched/types.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>

#include "platform/screen/frame_pacer.h"

namespace salvo::platform {

uint64_t MonotonicClock::Now() const {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<uint64_t>(ts.tv_sec) * kTicksPerSecond + static_cast<uint64_t>(ts.tv_nsec);
}

void MonotonicClock::SleepUntil(uint64_t deadline) {
    timespec until{};
    until.tv_sec = static_cast<time_t>(deadline / kTicksPerSecond);
    until.tv_nsec = static_cast<long>(deadline % kTicksPerSecond);
    // A signal cuts the sleep short; the deadline stays the same, so sleep again.
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
    }
}

bool RequestPromptWakeUps() {
    // The shortest slice the kernel grants: the thread then wins the processor on waking.
    constexpr uint64_t kSliceNs = 100'000;
    errno = 0;
    const int nice = getpriority(PRIO_PROCESS, 0);  // this thread's; -1 may be a real value
    if (nice == -1 && errno != 0) return false;
    sched_attr attr{};
    attr.size = sizeof attr;
    attr.sched_policy = SCHED_NORMAL;
    attr.sched_nice = nice;
    attr.sched_runtime = kSliceNs;
    return syscall(SYS_sched_setattr, 0, &attr, 0) == 0;
}

}  // namespace salvo::platform
