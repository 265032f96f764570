#pragma once

#include "desktop/desktop.h"

#include <QHash>

#include <algorithm>
#include <optional>

// A desktop held in memory: its screens, the picture each shows, and every
// request to set pictures. Failures can be planned per screen.
class RecordingDesktop : public Desktop {
public:
    QList<ScreenInfo> screenList;
    QHash<QString, QString> pictures;          // screen name → path shown
    QHash<QString, QString> failures;          // screen name → message of a refused change
    QList<QList<PictureAssignment>> requests;  // each setPictures call
    std::optional<qsizetype> answerLimit;      // answers given per call, when fewer than asked
    std::function<void()> workspaceCallback;

    QString name() const override { return QStringLiteral("recording"); }
    QList<ScreenInfo> screens() override { return screenList; }
    std::optional<QString> currentPicture(const ScreenInfo &screen) override
    {
        if (!pictures.contains(screen.name))
            return std::nullopt;
        return pictures.value(screen.name);
    }
    QList<std::optional<QString>> setPictures(const QList<PictureAssignment> &assignments) override
    {
        requests.append(assignments);
        QList<std::optional<QString>> results;
        for (const PictureAssignment &assignment : assignments) {
            if (failures.contains(assignment.screen.name)) {
                results.append(failures.value(assignment.screen.name));
                continue;
            }
            pictures.insert(assignment.screen.name, assignment.file);
            results.append(std::nullopt);
        }
        if (answerLimit)
            results.resize(std::min(*answerLimit, results.size()));
        return results;
    }
    void watchWorkspace(std::function<void()> changed) override { workspaceCallback = std::move(changed); }

    // Screen names set by the last request, in order.
    QStringList lastSetScreens() const
    {
        QStringList names;
        if (!requests.isEmpty())
            for (const PictureAssignment &assignment : requests.last())
                names << assignment.screen.name;
        return names;
    }
};

inline ScreenInfo screen(const QString &name, int width, int height, int topInset = 0)
{
    return {name, QRect(0, 0, width, height), QSize(width, height), topInset};
}
