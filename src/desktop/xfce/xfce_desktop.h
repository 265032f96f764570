#pragma once

#include "desktop/command_runner.h"
#include "desktop/desktop.h"
#include "desktop/screen_lister.h"

#include <functional>

// XFCE: xfdesktop keeps a picture per monitor and per workspace in the xfconf
// channel "xfce4-desktop", under /backdrop/screen0/monitor<NAME>/workspace<N>/.
// Every workspace of a monitor gets its picture, so switching workspaces keeps it.
class XfceDesktop : public Desktop {
public:
    using WorkspaceReader = std::function<std::optional<int>()>;
    XfceDesktop(CommandRunner &runner, ScreenLister screens, WorkspaceReader currentWorkspace);

    QString name() const override { return QStringLiteral("XFCE"); }
    QList<ScreenInfo> screens() override { return m_screens(); }
    std::optional<QString> currentPicture(const ScreenInfo &screen) override;
    QList<std::optional<QString>> setPictures(const QList<PictureAssignment> &assignments) override;

    // Pure: the workspaces of a monitor that have settings already, from
    // `xfconf-query -l` output, together with 0 … count-1.
    static QList<int> workspaces(const QString &monitorName, const QStringList &properties, int count);

private:
    std::optional<QString> property(const QString &channel, const QString &path);
    std::optional<QString> setProperty(const QString &path, const QString &type, const QString &value);

    CommandRunner &m_runner;
    ScreenLister m_screens;
    WorkspaceReader m_currentWorkspace;
};
