#include "command_line_tools.h"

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
    Part part;
};

constexpr std::array<Row, 8> rows{{
    {Mode::render, "--render", 2, Gui::offscreen, Part::entry},
    {Mode::prepare, "--prepare", 2, Gui::none, Part::prepare},
    {Mode::days, "--days", 3, Gui::none, Part::entry},
    {Mode::icon, "--icon", 1, Gui::offscreen, Part::entry},
    {Mode::sync, "--sync", 0, Gui::none, Part::app},
    {Mode::apply, "--apply", 0, Gui::session, Part::app},
    {Mode::update, "--update", 0, Gui::none, Part::app},
    {Mode::calendars, "--calendars", 0, Gui::none, Part::entry},
}};

const Row &rowFor(Mode mode)
{
    for (const Row &row : rows)
        if (row.mode == mode)
            return row;
    return rows.front();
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

Part partFor(const std::optional<Request> &request)
{
    return request ? rowFor(request->mode).part : Part::app;
}

QStringList arguments(int argc, char **argv)
{
    QStringList args;
    args.reserve(argc);
    for (int i = 0; i < argc; ++i)
        args.append(QString::fromLocal8Bit(argv[i]));
    return args;
}

int runMode(const Request &request, const QStringList &args, int &argc, char **argv, ModeFunction mode,
            bool (*chooseSessionDisplay)())
{
    // Drawing modes run on a bare machine: Qt's offscreen platform needs no display.
    std::unique_ptr<QCoreApplication> app;
    switch (rowFor(request.mode).gui) {
    case Gui::offscreen:
        qputenv("QT_QPA_PLATFORM", "offscreen");
        app = std::make_unique<QGuiApplication>(argc, argv);
        break;
    case Gui::session:
        if (!chooseSessionDisplay || !chooseSessionDisplay())
            return 1;
        app = std::make_unique<QGuiApplication>(argc, argv);
        break;
    case Gui::none:
        app = std::make_unique<QCoreApplication>(argc, argv);
        break;
    }
    return mode(args, request.index);
}

}  // namespace CommandLineTools
