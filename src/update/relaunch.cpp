#include "relaunch.h"

#include <QFile>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>

extern char **environ;

namespace Relaunch {

namespace {

// Everything below runs in a child forked from a threaded process: only
// async-signal-safe calls until the program is executed.

long long monotonicMs()
{
    timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1000LL + now.tv_nsec / 1000000;
}

// True once the process has ended, false when the limit passed first.
bool waitForExit(int pidfd, pid_t pid)
{
    const long long deadline = monotonicMs() + waitLimitSeconds * 1000LL;
    while (monotonicMs() < deadline) {
        if (pidfd >= 0) {
            pollfd watch{pidfd, POLLIN, 0};
            const int ready = poll(&watch, 1, int(deadline - monotonicMs()));
            if (ready > 0)
                return true;
            if (ready < 0 && errno != EINTR)
                return false;
        } else {
            // Kernels before 5.3: no process descriptors, so ask by number.
            if (kill(pid, 0) != 0 && errno == ESRCH)
                return true;
            const timespec pause{0, 100 * 1000 * 1000};
            nanosleep(&pause, nullptr);
        }
    }
    return false;
}

[[noreturn]] void runWhenEnded(int pidfd, pid_t pid, char *const argv[])
{
    if (!waitForExit(pidfd, pid))
        _exit(0);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    struct sigaction defaults {};
    defaults.sa_handler = SIG_DFL;
    for (int s = 1; s < NSIG; ++s)
        sigaction(s, &defaults, nullptr);
    if (close_range(3, ~0U, 0) != 0) {
        for (int fd = 3; fd < 4096; ++fd)
            close(fd);
    }
    execve(argv[0], argv, environ);
    _exit(127);
}

}  // namespace

bool afterExit(const QString &executable)
{
    const QByteArray path = QFile::encodeName(executable);
    char *const argv[] = {const_cast<char *>(path.constData()), nullptr};
    const pid_t self = getpid();
    // A descriptor for this very process: unlike its number, it cannot come to
    // name another process once this one has ended.
    const int pidfd = int(syscall(SYS_pidfd_open, self, 0));

    const pid_t first = fork();
    if (first < 0) {
        if (pidfd >= 0)
            close(pidfd);
        return false;
    }
    if (first == 0) {
        // A new session, then a grandchild: not this process's child, and
        // never able to take a controlling terminal.
        setsid();
        const pid_t second = fork();
        if (second != 0)
            _exit(second < 0 ? 1 : 0);
        runWhenEnded(pidfd, self, argv);
    }
    int status = 0;
    while (waitpid(first, &status, 0) < 0 && errno == EINTR) {
    }
    if (pidfd >= 0)
        close(pidfd);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace Relaunch
