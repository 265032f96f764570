#pragma once

#include <QStringList>

#include <future>

// One function per tool mode: `args` is the whole argument list and `i` the
// index of the mode's flag. Each returns the process's exit status.
namespace ToolModes {

int days(const QStringList &args, qsizetype i);
int render(const QStringList &args, qsizetype i);
// Starts loading the content `render` draws from on a thread of its own, so
// that it is read while Qt starts; `render` waits for it where it is needed.
// The future only keeps the thread joined: nothing depends on starting it.
std::future<void> loadRenderContent(const QStringList &args, qsizetype i);
int prepare(const QStringList &args, qsizetype i);
int icon(const QStringList &args, qsizetype i);
int sync(const QStringList &args, qsizetype i);
int apply(const QStringList &args, qsizetype i);
int update(const QStringList &args, qsizetype i);
int calendars(const QStringList &args, qsizetype i);

// Chooses Qt's platform for the session's display before --apply makes its
// application object; false, after one line on standard error, when there is
// no display to open.
bool chooseSessionDisplay();

}  // namespace ToolModes
