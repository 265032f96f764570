// SleepWatch on a private bus, with a stand-in for logind that owns its name.
#include "app/sleep_watch.h"
#include "support/ci_skip.h"
#include "support/event_loop.h"
#include "../desktop/session_servers.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

class SleepWatchTest : public ::testing::Test {
protected:
    SessionServers::DBusSession bus;
    std::optional<QDBusConnection> logind, impostor, watcherBus;

    void SetUp() override
    {
        QString problem;
        if (!bus.start(&problem))
            KALENDRA_SKIP_UNLESS_CI("no private bus: " << problem.toStdString());
        logind = connect(QStringLiteral("logind"));
        impostor = connect(QStringLiteral("impostor"));
        watcherBus = connect(QStringLiteral("watcher"));
        ASSERT_TRUE(logind->isConnected() && impostor->isConnected() && watcherBus->isConnected())
            << logind->lastError().message().toStdString();
        ASSERT_TRUE(logind->registerService(QStringLiteral("org.freedesktop.login1")));
    }
    void TearDown() override
    {
        for (const char *name : {"logind", "impostor", "watcher"})
            QDBusConnection::disconnectFromBus(connectionName(QString::fromLatin1(name)));
    }

    QString connectionName(const QString &role) const { return role + u' ' + bus.address(); }
    QDBusConnection connect(const QString &role) const
    {
        return QDBusConnection::connectToBus(bus.address(), connectionName(role));
    }

    // Sends logind's signal from `from`, then waits for the bus to have handled
    // it: a call made afterwards is answered only once the signal went out.
    static void prepareForSleep(QDBusConnection &from, bool sleeping)
    {
        QDBusMessage signal = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/login1"),
                                                         QStringLiteral("org.freedesktop.login1.Manager"),
                                                         QStringLiteral("PrepareForSleep"));
        signal << sleeping;
        ASSERT_TRUE(from.send(signal));
        from.interface()->registeredServiceNames();
    }
};

TEST_F(SleepWatchTest, ReportsSleepAndWakeFromLogindOnly)
{
    SleepWatch watch(*watcherBus);
    ASSERT_TRUE(watch.listening());
    QSignalSpy woke(&watch, &SleepWatch::woke);
    QSignalSpy sleeping(&watch, &SleepWatch::goingToSleep);

    prepareForSleep(*logind, true);
    ASSERT_TRUE(sleeping.wait(5000));
    EXPECT_EQ(woke.size(), 0) << "going to sleep is no wake";

    // The same signal from a sender that does not own logind's name is not
    // logind's. Signals come in the order sent: once logind's next one is
    // here, the impostor's would have been too.
    prepareForSleep(*impostor, false);
    prepareForSleep(*logind, true);
    ASSERT_TRUE(spinUntil([&] { return sleeping.size() == 2; }, 5000));
    EXPECT_EQ(woke.size(), 0);

    prepareForSleep(*logind, false);
    ASSERT_TRUE(woke.wait(5000));
    EXPECT_EQ(woke.size(), 1);
    EXPECT_EQ(sleeping.size(), 2);
}

TEST(SleepWatchWithoutBus, StaysSilent)
{
    SleepWatch watch(QDBusConnection(QStringLiteral("never connected")));
    EXPECT_FALSE(watch.listening());
}

}  // namespace
