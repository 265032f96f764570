#pragma once

#include <QStringList>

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

// The process's arguments, decoded before any application object exists.
QStringList arguments(int argc, char **argv);

// Runs the requested mode and returns its exit status, or nothing when no mode
// applies and the application should start. argc/argv are handed to the
// application object a mode may need.
std::optional<int> runIfRequested(int &argc, char **argv);

}  // namespace CommandLineTools
