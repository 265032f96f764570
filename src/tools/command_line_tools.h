#pragma once

#include <QStringList>

#include <functional>
#include <optional>

// The executable's tool modes. They run before any window, tray item, timer or
// network request exists, and end the process with their exit status.
namespace CommandLineTools {

enum class Mode { render, prepare, days, icon, sync, apply, update, calendars };

struct Request {
    Mode mode;
    qsizetype index;  // position of the flag in the argument list
};

// Which mode the arguments ask for: the flags are scanned in a fixed order and
// the first whose arguments are complete wins. Pure, for tests.
std::optional<Request> requestedMode(const QStringList &args);

// The executables the program is made of. The entry `kalendra` links only what
// drawing and listing need, so a render does not load the libraries of the
// tray program or of the smart crop; it hands everything else to a part.
enum class Part {
    entry,    // --render, --days, --icon (and --help, --version)
    app,      // the tray program, --sync, --apply, --update
    prepare,  // --prepare: OpenCV and dlib
};

// The executable that runs a request; no request means the tray program. Pure, for tests.
Part partFor(const std::optional<Request> &request);

// The process's arguments, decoded before any application object exists.
QStringList arguments(int argc, char **argv);

// One mode's function: `args` is the whole argument list and `i` the index of
// the mode's flag; returns the exit status.
using ModeFunction = std::function<int(const QStringList &args, qsizetype i)>;

// Runs one mode in this process: makes the application object the mode needs
// (handed argc/argv) and returns the mode's exit status. A mode that draws on
// the session's screens first calls `chooseSessionDisplay`, which picks Qt's
// platform or explains on standard error why it cannot (status 1 then).
int runMode(const Request &request, const QStringList &args, int &argc, char **argv, ModeFunction mode,
            bool (*chooseSessionDisplay)() = nullptr);

}  // namespace CommandLineTools
