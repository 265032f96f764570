#pragma once

#include "desktop/command_runner.h"
#include "desktop/desktop.h"
#include "desktop/screen_lister.h"

// Other wlroots compositors (and any with the layer-shell protocol): one
// swaybg per output, started by us and left running; the one it replaces is
// ended. The record keeps each output's file and swaybg process.
class SwaybgDesktop : public Desktop {
public:
    SwaybgDesktop(QString desktopName, CommandRunner &runner, ScreenLister screens);

    QString name() const override { return m_name; }
    QList<ScreenInfo> screens() override { return m_screens(); }
    std::optional<QString> currentPicture(const ScreenInfo &screen) override;
    QList<std::optional<QString>> setPictures(const QList<PictureAssignment> &assignments) override;

private:
    QString m_name;
    CommandRunner &m_runner;
    ScreenLister m_screens;
};
