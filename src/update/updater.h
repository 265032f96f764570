#pragma once

#include "update/update_run.h"

#include <QDateTime>
#include <QObject>

#include <functional>
#include <optional>

// The tray program's self-update: asked on every content synchronisation,
// it checks at most once per 1800 seconds, in a background thread, and after
// installing a new build starts it once this process has quit.
class Updater : public QObject {
    Q_OBJECT
public:
    struct Environment {
        bool builtIn = true;
        QString bundleFolder;                        // the running ".app" folder, or empty
        std::function<UpdateSetup()> setup;          // read when a check starts
        std::function<QDateTime()> now;
        // After an installation: start the new build, end this program.
        std::function<void(const QString &bundleFolder)> installed;
    };

    static Updater &shared();
    explicit Updater(Environment environment, QObject *parent = nullptr);

    // Returns at once; the check and any installation run in the background.
    void checkForUpdate();
    bool busy() const { return m_busy; }

private:
    Environment m_environment;
    bool m_busy = false;                  // main thread only
    std::optional<QDateTime> m_lastCheck;
};
