/*
 * Drives self-update checks from the main thread. shared builds one Updater from the real
 * environment. checkForUpdate filters on the guard, the busy flag and the check interval, then
 * runs runUpdate on a new low-priority thread. When that thread finishes, a handler back on the
 * main thread calls the installed hook for a successful installation. The Environment functions
 * let tests replace the clock, the setup and the relaunch.
 */
#include "updater.h"

#include "system/app_bundle.h"
#include "update/bundle_swap.h"
#include "update/relaunch.h"
#include "update/update_config.h"
#include "update/update_rules.h"

#include <QCoreApplication>
#include <QThread>

#include <memory>

Updater &Updater::shared()
{
    // Created on first use and never deleted in the code shown.
    static Updater *instance = [] {
        Environment environment;
        environment.builtIn = UpdateConfig::builtIn();
        environment.bundleFolder = AppBundle::bundleFolder();
        // Captures the folder by value; the setup is built anew at each check, so settings and the
        // site are read at that moment.
        environment.setup = [folder = environment.bundleFolder] { return UpdateConfig::runningSetup(folder); };
        environment.now = [] { return QDateTime::currentDateTimeUtc(); };
        environment.installed = [](const QString &bundle) {
            // Without a process to start the new build, this one keeps running.
            if (Relaunch::afterExit(bundle + QStringLiteral("/Contents/bin/kalendra")))
                QCoreApplication::quit();
        };
        return new Updater(std::move(environment));
    }();
    return *instance;
}

// Leftovers are removed only where updates may run, so a development build or a system install is
// left alone.
Updater::Updater(Environment environment, QObject *parent) : QObject(parent), m_environment(std::move(environment))
{
    // What a killed earlier attempt left beside the application goes first.
    if (UpdateRules::guard(m_environment.builtIn, m_environment.bundleFolder) == UpdateRules::Guard::none)
        BundleSwap::removeLeftovers(m_environment.bundleFolder);
}

void Updater::checkForUpdate()
{
    if (m_busy)
        return;
    if (UpdateRules::guard(m_environment.builtIn, m_environment.bundleFolder) != UpdateRules::Guard::none)
        return;
    const QDateTime now = m_environment.now();
    // The first check has no earlier time and is due at once. Later ones need more than the
    // interval, measured with the injected clock.
    if (!UpdateRules::isCheckDue(m_lastCheck ? std::optional<qint64>(m_lastCheck->secsTo(now)) : std::nullopt))
        return;
    // Set before the thread starts, so calls during the run return at once. m_lastCheck advances
    // even when the run finds nothing.
    m_busy = true;
    m_lastCheck = now;

    auto outcome = std::make_shared<UpdateOutcome>();
    // The setup is evaluated here on the main thread and copied into the thread's lambda. The
    // outcome is shared so the worker writes it and the finished handler reads it.
    QThread *thread = QThread::create([setup = m_environment.setup(), outcome] { *outcome = runUpdate(setup); });
    // Queued to this object's thread, so the handler runs on the main thread. wait ensures the
    // thread has fully stopped before it is deleted.
    connect(thread, &QThread::finished, this, [this, thread, outcome] {
        thread->wait();
        delete thread;
        m_busy = false;
        // Only an installed ending calls the hook; every other ending leaves the program running.
        if (outcome->ending == UpdateOutcome::Ending::installed)
            m_environment.installed(m_environment.bundleFolder);
    }, Qt::QueuedConnection);
    thread->setObjectName(QStringLiteral("update"));
    thread->start(QThread::LowPriority);
}
