#include "system/data_paths.h"
#include "system/settings.h"
#include "support/temp_home.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

TEST(Settings, DefaultsWhenNothingIsStored)
{
    TempHome home;
    EXPECT_EQ(Settings::calendar(), QStringLiteral("us"));
    EXPECT_TRUE(Settings::showText());
    EXPECT_EQ(Settings::paintingSide(), QStringLiteral("right"));
    EXPECT_TRUE(Settings::paintingOnRight());
    EXPECT_FALSE(Settings::hasLaunchedBefore());
    EXPECT_FALSE(Settings::etag(QStringLiteral("calendar.json")).has_value());
    EXPECT_EQ(DataPaths::settingsFile(), home.configHome() + QStringLiteral("/Velicor/settings.ini"));
}

TEST(Settings, StoredValuesAndHandEditedOnes)
{
    TempHome home;
    struct Case { const char *ini; const char *calendar; bool showText; bool onRight; bool launched; };
    const Case cases[] = {
        {"[General]\ncalendar=general\nshowText=false\npaintingSide=left\nhasLaunchedBefore=true\n",
         "general", false, false, true},
        {"[General]\nshowText=maybe\npaintingSide=Right\n", "us", true, false, false},  // not a flag: true
        {"[General]\nshowText=1\npaintingSide=right\nhasLaunchedBefore=yes\n", "us", true, true, false},
        {"not an ini file at all \x01\x02", "us", true, true, false},
    };
    for (const Case &c : cases) {
        home.write(QStringLiteral("config/Velicor/settings.ini"), QByteArray(c.ini));
        EXPECT_EQ(Settings::calendar(), QString::fromUtf8(c.calendar)) << c.ini;
        EXPECT_EQ(Settings::showText(), c.showText) << c.ini;
        EXPECT_EQ(Settings::paintingOnRight(), c.onRight) << c.ini;
        EXPECT_EQ(Settings::hasLaunchedBefore(), c.launched) << c.ini;
    }
}

TEST(Settings, WritesGoToTheGeneralSection)
{
    TempHome home;
    Settings::setCalendar(QStringLiteral("general"));
    Settings::setShowText(false);
    Settings::setPaintingSide(QStringLiteral("left"));
    Settings::setHasLaunchedBefore(true);
    Settings::setEtag(QStringLiteral("calendar.json"), QStringLiteral("\"abc\""));
    Settings::setEtag(QStringLiteral("images.json"), QStringLiteral("W/\"x, y\""));
    EXPECT_EQ(Settings::etag(QStringLiteral("calendar.json")), QStringLiteral("\"abc\""));
    EXPECT_EQ(Settings::etag(QStringLiteral("images.json")), QStringLiteral("W/\"x, y\""));
    EXPECT_FALSE(Settings::showText());
    EXPECT_FALSE(Settings::paintingOnRight());

    QFile file(DataPaths::settingsFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray ini = file.readAll();
    EXPECT_TRUE(ini.startsWith("[General]")) << ini.constData();
    for (const char *line : {"calendar=general", "showText=false", "paintingSide=left", "hasLaunchedBefore=true"})
        EXPECT_TRUE(ini.contains(line)) << line;

    Settings::setEtag(QStringLiteral("calendar.json"), std::nullopt);
    EXPECT_FALSE(Settings::etag(QStringLiteral("calendar.json")).has_value());
}

}  // namespace
