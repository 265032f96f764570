#include "xfce_desktop.h"

#include <QRegularExpression>

#include <algorithm>

namespace {

const QString xfconfQuery = QStringLiteral("xfconf-query");
const QString channel = QStringLiteral("xfce4-desktop");

QString monitorBase(const QString &monitorName)
{
    return QStringLiteral("/backdrop/screen0/monitor") + monitorName;
}

QString workspacePath(const QString &monitorName, int workspace, const QString &key)
{
    return monitorBase(monitorName) + QStringLiteral("/workspace") + QString::number(workspace) + u'/' + key;
}

}  // namespace

XfceDesktop::XfceDesktop(CommandRunner &runner, ScreenLister screens, WorkspaceReader currentWorkspace)
    : m_runner(runner), m_screens(std::move(screens)), m_currentWorkspace(std::move(currentWorkspace))
{
}

QList<int> XfceDesktop::workspaces(const QString &monitorName, const QStringList &properties, int count)
{
    QList<int> found;
    for (int i = 0; i < count; ++i)
        found.append(i);
    const QRegularExpression pattern(QStringLiteral("^") + QRegularExpression::escape(monitorBase(monitorName))
                                     + QStringLiteral("/workspace(\\d+)/"));
    for (const QString &line : properties) {
        const auto match = pattern.match(line.trimmed());
        if (match.hasMatch() && !found.contains(match.captured(1).toInt()))
            found.append(match.captured(1).toInt());
    }
    std::sort(found.begin(), found.end());
    return found;
}

std::optional<QString> XfceDesktop::property(const QString &inChannel, const QString &path)
{
    const CommandResult got = m_runner.run(xfconfQuery, {QStringLiteral("-c"), inChannel, QStringLiteral("-p"), path});
    if (!got.ok())
        return std::nullopt;
    QString text = QString::fromUtf8(got.out);
    if (text.endsWith(u'\n'))
        text.chop(1);
    return text;
}

std::optional<QString> XfceDesktop::setProperty(const QString &path, const QString &type, const QString &value)
{
    const CommandResult done = m_runner.run(xfconfQuery, {QStringLiteral("-c"), channel, QStringLiteral("-p"), path,
                                                          QStringLiteral("-n"), QStringLiteral("-t"), type,
                                                          QStringLiteral("-s"), value});
    if (done.ok())
        return std::nullopt;
    return QStringLiteral("XFCE: ") + done.problem(xfconfQuery);
}

std::optional<QString> XfceDesktop::currentPicture(const ScreenInfo &screen)
{
    int workspace = m_currentWorkspace().value_or(0);
    if (property(channel, QStringLiteral("/backdrop/single-workspace-mode")) == QStringLiteral("true"))
        workspace = property(channel, QStringLiteral("/backdrop/single-workspace-number")).value_or(QString()).toInt();
    const auto path = property(channel, workspacePath(screen.name, workspace, QStringLiteral("last-image")));
    if (!path || path->isEmpty())
        return std::nullopt;
    return path;
}

QList<std::optional<QString>> XfceDesktop::setPictures(const QList<PictureAssignment> &assignments)
{
    const CommandResult listed = m_runner.run(xfconfQuery, {QStringLiteral("-c"), channel, QStringLiteral("-l")});
    const QStringList properties = QString::fromUtf8(listed.out).split(u'\n', Qt::SkipEmptyParts);
    const int count = std::max(1, property(QStringLiteral("xfwm4"), QStringLiteral("/general/workspace_count"))
                                      .value_or(QString()).toInt());

    QList<std::optional<QString>> results;
    for (const PictureAssignment &a : assignments) {
        std::optional<QString> problem;
        for (int workspace : workspaces(a.screen.name, properties, count)) {
            // A missing or "None" style would hide the picture; "Zoomed" fills the monitor.
            const QString style = workspacePath(a.screen.name, workspace, QStringLiteral("image-style"));
            const auto current = properties.contains(style) ? property(channel, style) : std::nullopt;
            if (!current || *current == QStringLiteral("0"))
                problem = setProperty(style, QStringLiteral("int"), QStringLiteral("5"));
            if (!problem)
                problem = setProperty(workspacePath(a.screen.name, workspace, QStringLiteral("last-image")),
                                      QStringLiteral("string"), a.file);
            if (problem)
                break;
        }
        results.append(problem);
    }
    return results;
}
