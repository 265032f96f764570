#include "app/first_launch.h"
#include "app/login_item.h"
#include "system/settings.h"
#include "system/system_log.h"
#include "support/temp_home.h"
#include "support/table_case.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using kalendra_test::PrintTo;

class LoginItemTest : public ::testing::Test {
protected:
    TempHome home;
    QStringList log;
    QString entry() const { return home.configHome() + u"/autostart/kalendra.desktop"_s; }

    void SetUp() override
    {
        SystemLog::setSinkForTesting([this](const QString &line) { log << line; });
        LoginItem::setExecutableForTesting(u"/opt/Kalendra.app/Contents/bin/kalendra"_s);
    }
    void TearDown() override
    {
        SystemLog::setSinkForTesting({});
        LoginItem::setExecutableForTesting({});
    }
};

TEST_F(LoginItemTest, WritesAndRemovesTheAutostartEntry)
{
    EXPECT_EQ(LoginItem::entryPath(), entry());
    EXPECT_FALSE(LoginItem::isOn());

    LoginItem::set(true);
    EXPECT_TRUE(LoginItem::isOn());
    QFile file(entry());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    EXPECT_TRUE(text.startsWith("[Desktop Entry]\n")) << text.constData();
    EXPECT_TRUE(text.contains("\nType=Application\n"));
    EXPECT_TRUE(text.contains("\nExec=\"/opt/Kalendra.app/Contents/bin/kalendra\"\n"));

    LoginItem::set(true);  // twice: still on, no complaint
    EXPECT_TRUE(LoginItem::isOn());

    LoginItem::set(false);
    EXPECT_FALSE(QFile::exists(entry()));
    EXPECT_FALSE(LoginItem::isOn());
    LoginItem::set(false);
    EXPECT_TRUE(log.isEmpty()) << log.join(u'\n').toStdString();
}

TEST_F(LoginItemTest, ReadsBackWhatTheSystemHolds)
{
    home.write(u"config/autostart/kalendra.desktop"_s, "[Desktop Entry]\nExec=kalendra\nHidden=true\n");
    EXPECT_FALSE(LoginItem::isOn()) << "switched off by the desktop's own settings";
    LoginItem::set(true);
    EXPECT_TRUE(LoginItem::isOn()) << "switching on replaces a disabled entry";
}

TEST_F(LoginItemTest, AFolderThatCannotBeMadeIsLoggedOnce)
{
    // XDG_CONFIG_HOME names a file: no folder can be made inside it, even as root.
    const QString blocker = home.write(u"not-a-folder"_s, "x");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(blocker));
    LoginItem::set(true);
    ASSERT_EQ(log.size(), 1);
    EXPECT_TRUE(log[0].startsWith(u"Velicor: login item change failed: "_s)) << log[0].toStdString();
    EXPECT_FALSE(LoginItem::isOn());
}

TEST_F(LoginItemTest, AnEntryThatCannotBeRemovedIsLoggedAndStaysOn)
{
    // A folder in the entry's place, not empty, cannot be removed as a file.
    home.write(u"config/autostart/kalendra.desktop/keep"_s, "x");
    LoginItem::set(false);
    ASSERT_EQ(log.size(), 1);
    EXPECT_TRUE(log[0].startsWith(u"Velicor: login item change failed: "_s));
}

struct EnabledCase {
    const char *name;
    const char *text;
    bool enabled;
};

class EntryEnabled : public ::testing::TestWithParam<EnabledCase> {};

TEST_P(EntryEnabled, FollowsTheDesktopEntryKeys)
{
    EXPECT_EQ(LoginItem::entryEnabled(GetParam().text), GetParam().enabled);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EntryEnabled,
    ::testing::Values(EnabledCase{"Plain", "[Desktop Entry]\nExec=k\n", true},
                      EnabledCase{"Hidden", "[Desktop Entry]\nHidden=true\n", false},
                      EnabledCase{"HiddenFalse", "[Desktop Entry]\nHidden=false\n", true},
                      EnabledCase{"GnomeDisabled", "[Desktop Entry]\nX-GNOME-Autostart-enabled=false\n", false},
                      EnabledCase{"GnomeEnabled", "[Desktop Entry]\nX-GNOME-Autostart-enabled=true\n", true},
                      EnabledCase{"SpacesAroundEquals", "[Desktop Entry]\nHidden = true\n", false},
                      EnabledCase{"OtherGroupDoesNotCount", "[Desktop Entry]\nExec=k\n[Desktop Action x]\nHidden=true\n", true},
                      EnabledCase{"CommentDoesNotCount", "[Desktop Entry]\n# Hidden=true\n", true},
                      EnabledCase{"NoEntryGroup", "Exec=k\n", false}, EnabledCase{"Empty", "", false}),
    caseName<EnabledCase>);

struct ExecCase {
    const char *name;
    QString path;
    QString exec;
};

class ExecValue : public ::testing::TestWithParam<ExecCase> {};

TEST_P(ExecValue, QuotesThePath)
{
    EXPECT_EQ(LoginItem::execValue(GetParam().path), GetParam().exec);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ExecValue,
    ::testing::Values(ExecCase{"Plain", u"/usr/bin/kalendra"_s, u"\"/usr/bin/kalendra\""_s},
                      ExecCase{"Space", u"/home/a b/Kalendra.app/Contents/bin/kalendra"_s,
                               u"\"/home/a b/Kalendra.app/Contents/bin/kalendra\""_s},
                      ExecCase{"Percent", u"/opt/100%/kalendra"_s, u"\"/opt/100%%/kalendra\""_s},
                      ExecCase{"QuoteAndDollar", u"/opt/\"$x\"/k"_s, u"\"/opt/\\\\\"\\\\$x\\\\\"/k\""_s},
                      ExecCase{"Backslash", u"/opt/a\\b/k"_s, u"\"/opt/a\\\\\\\\b/k\""_s}),
    caseName<ExecCase>);

class FirstLaunchTest : public LoginItemTest {
protected:
    QList<int> delays;
    int settingsShown = 0;
    void launch()
    {
        FirstLaunch::run([this](int ms, std::function<void()> work) {
            delays << ms;
            work();
        }, [this] { ++settingsShown; });
    }
};

TEST_F(FirstLaunchTest, OnlyTheFirstLaunchActs)
{
    launch();
    EXPECT_TRUE(Settings::hasLaunchedBefore());
    EXPECT_TRUE(LoginItem::isOn());
    EXPECT_EQ(delays, QList<int>{500});
    EXPECT_EQ(settingsShown, 1);

    LoginItem::set(false);  // the user switched it off
    launch();
    EXPECT_FALSE(LoginItem::isOn());
    EXPECT_EQ(settingsShown, 1);

    QFile::remove(home.configHome() + u"/Velicor/settings.ini"_s);  // the flag is gone: first launch again
    launch();
    EXPECT_TRUE(LoginItem::isOn());
    EXPECT_EQ(settingsShown, 2);
}

TEST_F(FirstLaunchTest, ARefusedLoginItemIsNotRetried)
{
    home.write(u"config/autostart/kalendra.desktop/keep"_s, "x");  // nothing can be written there
    launch();
    EXPECT_EQ(log.size(), 1);
    EXPECT_TRUE(Settings::hasLaunchedBefore());
    EXPECT_EQ(settingsShown, 1);
    launch();
    EXPECT_EQ(log.size(), 1);
}

}  // namespace
