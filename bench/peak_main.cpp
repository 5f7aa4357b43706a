// varno-bench-peak PROGRAM [ARG...]: runs PROGRAM, its output discarded,
// prints the most memory it held resident, in kilobytes, and exits with its
// exit status (128 + the signal that ended it). varno-bench measures the
// peak memory of a whole process through it: a process counts the resident
// size of the one that started it as its own peak (the kernel carries it
// over when the new program is loaded), and this program is small, where
// varno-bench is not.

#include <cstdio>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: varno-bench-peak PROGRAM [ARG...]\n");
        return 2;
    }
    const pid_t pid = fork();
    if (pid < 0) return 125;
    if (pid == 0) {
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        dup2(null, 2);
        execv(argv[1], argv + 1);
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid) return 125;
    std::printf("%ld\n", usage.ru_maxrss);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
