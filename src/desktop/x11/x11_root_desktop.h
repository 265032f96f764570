#pragma once

#include "desktop/desktop.h"
#include "desktop/screen_lister.h"

// Plain X11 window managers: one pixmap as large as the root window, each
// monitor's picture drawn into its area, made the root window's background and
// announced in _XROOTPMAP_ID and ESETROOT_PMAP_ID for terminals and compositors
// that draw the desktop themselves. The pixmap is kept by the server after we
// leave (RetainPermanent), and the previous one freed, as classic setters do.
class X11RootDesktop : public Desktop {
public:
    X11RootDesktop(QString desktopName, ScreenLister screens);

    QString name() const override { return m_name; }
    QList<ScreenInfo> screens() override { return m_screens(); }
    std::optional<QString> currentPicture(const ScreenInfo &screen) override;
    QList<std::optional<QString>> setPictures(const QList<PictureAssignment> &assignments) override;

private:
    QString m_name;
    ScreenLister m_screens;
};
