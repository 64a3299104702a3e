// A reader of a named pipe that has stopped: it opens the pipe to read (without waiting for a
// writer), cuts the pipe's room to one page so that a writer fills it in moments, says "ready"
// and then reads nothing until a signal ends it. For the end-to-end test of the game's
// recording going down a pipe.
// Usage: stalled_reader PIPE
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: stalled_reader PIPE\n");
        return 2;
    }
    const int fd = open(argv[1], O_RDONLY | O_NONBLOCK);
    if (fd < 0 || fcntl(fd, F_SETPIPE_SZ, 4096) < 0) {
        std::perror(argv[1]);
        return 1;
    }
    std::puts("ready");
    std::fflush(stdout);
    for (;;) pause();
}
