#include "command_line_tools.h"

#include "help_text.h"
#include "tool_modes.h"

#include "desktop/session_display.h"

#include <QGuiApplication>

#include <array>
#include <cstdio>
#include <memory>

namespace CommandLineTools {

namespace {

// The application object a mode needs.
enum class Gui {
    none,       // no GUI at all
    offscreen,  // drawing: a GUI application without a display
    session,    // the desktop session's own display (its screens)
};

struct Row {
    Mode mode;
    const char *flag;
    qsizetype argumentsAfter;  // the flag at i needs i + argumentsAfter < count
    Gui gui;
};

constexpr std::array<Row, 8> rows{{
    {Mode::render, "--render", 2, Gui::offscreen},
    {Mode::prepare, "--prepare", 2, Gui::none},
    {Mode::days, "--days", 3, Gui::none},
    {Mode::icon, "--icon", 1, Gui::offscreen},
    {Mode::sync, "--sync", 0, Gui::none},
    {Mode::apply, "--apply", 0, Gui::session},
    {Mode::update, "--update", 0, Gui::none},
    {Mode::calendars, "--calendars", 0, Gui::none},
}};

const Row &rowFor(Mode mode)
{
    for (const Row &row : rows)
        if (row.mode == mode)
            return row;
    return rows.front();
}

int run(Mode mode, const QStringList &args, qsizetype i)
{
    switch (mode) {
    case Mode::render: return ToolModes::render(args, i);
    case Mode::prepare: return ToolModes::prepare(args, i);
    case Mode::days: return ToolModes::days(args, i);
    case Mode::icon: return ToolModes::icon(args, i);
    case Mode::sync: return ToolModes::sync(args, i);
    case Mode::apply: return ToolModes::apply(args, i);
    case Mode::update: return ToolModes::update(args, i);
    case Mode::calendars: return ToolModes::calendars(args, i);
    default: return 1;
    }
}

// Chooses Qt's platform for the session's display. Qt ends the process when it
// cannot open its display, so the display is tried here first.
bool useSessionDisplay()
{
    const SessionDisplay display = openableSessionDisplay();
    if (display == SessionDisplay::none) {
        std::fputs("kalendra: this mode needs the desktop session's display (WAYLAND_DISPLAY or DISPLAY), "
                   "and none could be opened\n",
                   stderr);
        return false;
    }
    const QByteArray chosen = qgetenv("QT_QPA_PLATFORM");
    if (chosen.isEmpty() || chosen == "offscreen" || chosen == "minimal")
        qputenv("QT_QPA_PLATFORM", display == SessionDisplay::wayland ? "wayland;xcb" : "xcb");
    return true;
}

}  // namespace

std::optional<Request> requestedMode(const QStringList &args)
{
    for (const Row &row : rows) {
        const qsizetype i = args.indexOf(QLatin1String(row.flag));
        if (i >= 0 && i + row.argumentsAfter < args.size())
            return Request{row.mode, i};
    }
    return std::nullopt;
}

QStringList arguments(int argc, char **argv)
{
    QStringList args;
    args.reserve(argc);
    for (int i = 0; i < argc; ++i)
        args.append(QString::fromLocal8Bit(argv[i]));
    return args;
}

std::optional<int> runIfRequested(int &argc, char **argv)
{
    const QStringList args = arguments(argc, argv);
    if (const auto help = HelpText::requested(args))
        return HelpText::answer(*help);
    const auto request = requestedMode(args);
    if (!request)
        return std::nullopt;

    // Drawing modes run on a bare machine: Qt's offscreen platform needs no display.
    std::unique_ptr<QCoreApplication> app;
    switch (rowFor(request->mode).gui) {
    case Gui::offscreen:
        qputenv("QT_QPA_PLATFORM", "offscreen");
        app = std::make_unique<QGuiApplication>(argc, argv);
        break;
    case Gui::session:
        if (!useSessionDisplay())
            return 1;
        app = std::make_unique<QGuiApplication>(argc, argv);
        break;
    case Gui::none:
        app = std::make_unique<QCoreApplication>(argc, argv);
        break;
    }
    return run(request->mode, args, request->index);
}

}  // namespace CommandLineTools
