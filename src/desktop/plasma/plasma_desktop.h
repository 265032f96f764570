#pragma once

#include "desktop/desktop.h"
#include "desktop/screen_lister.h"

#include <functional>

// KDE Plasma 5 and 6: the shell's scripting interface over D-Bus sets and
// reports each screen's picture; its screens are matched to ours by geometry.
class PlasmaDesktop : public Desktop {
public:
    struct Answer {
        bool ok = false;
        QString text;    // what the script printed
        QString error;   // the D-Bus error when not ok
    };
    using ScriptEvaluator = std::function<Answer(const QString &script)>;

    PlasmaDesktop(ScriptEvaluator evaluate, ScreenLister screens);

    QString name() const override { return QStringLiteral("KDE Plasma"); }
    QList<ScreenInfo> screens() override { return m_screens(); }
    std::optional<QString> currentPicture(const ScreenInfo &screen) override;
    QList<std::optional<QString>> setPictures(const QList<PictureAssignment> &assignments) override;

    // org.kde.PlasmaShell.evaluateScript on the session bus.
    static Answer evaluateOverDBus(const QString &script);

private:
    ScriptEvaluator m_evaluate;
    ScreenLister m_screens;
};
