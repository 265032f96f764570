// Two roles, for the relaunch test.
//   relaunch_probe PROGRAM   asks for PROGRAM to be started once this process
//                            has ended, holds a stray descriptor, lingers and ends.
//   relaunch_probe           (as the relaunched program) writes to $RELAUNCH_REPORT
//                            whether the first process had ended, its open
//                            descriptors and its session.
#include "update/relaunch.h"

#include <QString>

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

bool processGone(const std::string &pid)
{
    std::ifstream stat("/proc/" + pid + "/stat");
    std::string line;
    if (!std::getline(stat, line))
        return true;
    const auto close = line.rfind(')');
    return close != std::string::npos && line.size() > close + 2 && line[close + 2] == 'Z';
}

int report()
{
    const char *path = std::getenv("RELAUNCH_REPORT");
    if (!path)
        return 2;
    std::string pid;
    {
        std::ifstream pidFile(std::string(path) + ".pid");
        pidFile >> pid;
    }
    std::string descriptors;
    DIR *fds = opendir("/proc/self/fd");
    const int listing = dirfd(fds);
    while (dirent *entry = readdir(fds)) {
        if (entry->d_name[0] == '.' || std::atoi(entry->d_name) == listing)
            continue;
        descriptors += std::string(entry->d_name) + ' ';
    }
    closedir(fds);
    std::ofstream out(path);
    out << (processGone(pid) ? "gone" : "alive") << '\n'
        << descriptors << '\n'
        << getsid(0) << '\n';
    return 0;
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc == 1)
        return report();
    const char *path = std::getenv("RELAUNCH_REPORT");
    if (!path)
        return 2;
    std::ofstream(std::string(path) + ".pid") << getpid() << '\n';
    // A descriptor without close-on-exec: the relaunched program must not get it.
    const int stray = open("/dev/null", O_RDONLY);
    (void)stray;
    if (!Relaunch::afterExit(QString::fromLocal8Bit(argv[1])))
        return 1;
    usleep(500 * 1000);
    return 0;
}
