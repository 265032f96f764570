#pragma once

#include "desktop/command_runner.h"
#include "desktop/desktop.h"
#include "desktop/screen_lister.h"

// The desktops that keep one picture for all screens in GSettings: GNOME (and
// the sessions built on it), Cinnamon and MATE. Several screens showing
// different pictures get one composite spanning the layout, shown "spanned".
struct GsettingsProfile {
    QString desktopName;     // "GNOME"
    QString recordName;      // file name of the backend's record ("gnome")
    QString schema;          // "org.gnome.desktop.background"
    QStringList pictureKeys; // every key that names the picture, the first is read back
    bool keysTakeUri;        // a file:// URI, or a plain path
};

GsettingsProfile gnomeProfile();     // picture-uri and the dark style's picture-uri-dark
GsettingsProfile cinnamonProfile();
GsettingsProfile mateProfile();

class GsettingsDesktop : public Desktop {
public:
    GsettingsDesktop(GsettingsProfile profile, CommandRunner &runner, ScreenLister screens);

    QString name() const override { return m_profile.desktopName; }
    QList<ScreenInfo> screens() override { return m_screens(); }
    std::optional<QString> currentPicture(const ScreenInfo &screen) override;
    QList<std::optional<QString>> setPictures(const QList<PictureAssignment> &assignments) override;

private:
    std::optional<QString> set(const QString &key, const QString &gvariantValue);
    QString valueOf(const QString &picture) const;  // the key's text for a path
    QStringList existingKeys();

    GsettingsProfile m_profile;
    CommandRunner &m_runner;
    ScreenLister m_screens;
};
