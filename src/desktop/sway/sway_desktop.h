#pragma once

#include "desktop/command_runner.h"
#include "desktop/desktop.h"

// sway: `swaymsg output NAME bg FILE fill` per output. sway does not report the
// picture back, so the backend keeps its own record of what it set. Screens
// come from swaymsg too: the output's real mode, and the bar's strip from the
// visible workspace's area.
class SwayDesktop : public Desktop {
public:
    explicit SwayDesktop(CommandRunner &runner);

    QString name() const override { return QStringLiteral("sway"); }
    QList<ScreenInfo> screens() override;
    std::optional<QString> currentPicture(const ScreenInfo &screen) override;
    QList<std::optional<QString>> setPictures(const QList<PictureAssignment> &assignments) override;

    // Pure: screens from `swaymsg -t get_outputs` and `-t get_workspaces` (JSON).
    static QList<ScreenInfo> parseScreens(const QByteArray &outputs, const QByteArray &workspaces);

    // Pure: the command that gives an output its picture. The path goes through
    // sway's command parser and then a shell-like word expansion, so it is
    // single-quoted; `path` must be one swayTakes() accepts.
    static QString backgroundCommand(const QString &output, const QString &path);

    // Pure: whether a path survives sway's parser (separators and double quotes
    // do not; such files are shown through a link with a plain name).
    static bool swayTakes(const QString &path);

private:
    std::optional<QString> plainPath(const QString &file, QString *problem);

    CommandRunner &m_runner;
};
