#pragma once

#include <QStringList>

#include <future>
#include <memory>

// One function per tool mode: `args` is the whole argument list and `i` the
// index of the mode's flag. Each returns the process's exit status.
namespace ToolModes {

int days(const QStringList &args, qsizetype i);

// --render in two steps. The first works out the day and starts decoding its
// painting, on threads of their own, so that this happens while Qt starts
// its GUI; the second draws the wallpaper, writes it and reports the day.
struct RenderJob;
using PreparedRender = std::future<std::shared_ptr<RenderJob>>;
PreparedRender prepareRender(const QStringList &args, qsizetype i);
int finishRender(PreparedRender &prepared);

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
