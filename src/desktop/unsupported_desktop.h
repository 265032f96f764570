#pragma once

#include "desktop.h"
#include "screen_lister.h"

// A session with no backend: it lists the screens it can see and answers every
// attempt to set a picture with one clear line naming the desktop.
class UnsupportedDesktop : public Desktop {
public:
    UnsupportedDesktop(QString desktopName, ScreenLister screens)
        : m_name(std::move(desktopName)), m_screens(std::move(screens)) {}

    QString name() const override { return m_name; }
    QList<ScreenInfo> screens() override { return m_screens(); }
    std::optional<QString> currentPicture(const ScreenInfo &) override { return std::nullopt; }
    QList<std::optional<QString>> setPictures(const QList<PictureAssignment> &assignments) override
    {
        return everyAssignment(assignments.size(), QStringLiteral("Kalendra cannot set the desktop picture on ") + m_name
                                                       + QStringLiteral(": this desktop is not supported"));
    }

private:
    QString m_name;
    ScreenLister m_screens;
};
