#include "swaybg_desktop.h"

#include "desktop/picture_record.h"

#include <QFileInfo>
#include <QJsonObject>

namespace {

const QString swaybg = QStringLiteral("swaybg");
const QString recordName = QStringLiteral("swaybg");
const QString processesKey = QStringLiteral("processes");

}  // namespace

SwaybgDesktop::SwaybgDesktop(QString desktopName, CommandRunner &runner, ScreenLister screens)
    : m_name(std::move(desktopName)), m_runner(runner), m_screens(std::move(screens))
{
}

std::optional<QString> SwaybgDesktop::currentPicture(const ScreenInfo &screen)
{
    // The record holds only while the swaybg we started still draws it.
    const PictureRecord record(recordName);
    const qint64 pid = record.extra(processesKey).toObject().value(screen.name).toInteger();
    if (!m_runner.isRunning(pid, swaybg))
        return std::nullopt;
    return record.file(screen.name);
}

QList<std::optional<QString>> SwaybgDesktop::setPictures(const QList<PictureAssignment> &assignments)
{
    PictureRecord record(recordName);
    QJsonObject processes = record.extra(processesKey).toObject();
    QList<std::optional<QString>> results;
    for (const PictureAssignment &a : assignments) {
        // swaybg reports a bad file only on its own output: check it here.
        if (!QFileInfo(a.file).isReadable()) {
            results.append(m_name + QStringLiteral(": cannot read ") + a.file);
            continue;
        }
        const qint64 pid = m_runner.startDetached(
            swaybg, {QStringLiteral("-o"), a.screen.name, QStringLiteral("-i"), a.file, QStringLiteral("-m"), QStringLiteral("fill")});
        if (pid == 0) {
            results.append(m_name + QStringLiteral(": ") + swaybg + QStringLiteral(" could not be run (is it installed?)"));
            continue;
        }
        // The old one goes after the new one has started, so the output is never bare for long.
        const qint64 previous = processes.value(a.screen.name).toInteger();
        if (previous > 0 && previous != pid)
            m_runner.stopDetached(previous, swaybg);
        processes.insert(a.screen.name, pid);
        record.setFile(a.screen.name, a.file);
        results.append(std::nullopt);
    }
    record.setExtra(processesKey, processes);
    if (const auto problem = record.save())
        PictureRecord::markUnsaved(results, m_name + QStringLiteral(": ") + *problem);
    return results;
}
