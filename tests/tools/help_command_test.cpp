// --help, -h and --version, the icon's size argument, and the line the tray
// program prints instead of starting without a display.
#include "tools/help_text.h"
#include "tools/icon_maker.h"

#include "system/build_info.h"
#include "support/run_program.h"
#include "support/temp_home.h"

#include <QImage>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

namespace {

// The test's own environment without a display, or Qt's platform choice.
QStringList withoutDisplay(const TempHome &home)
{
    // Rebuilds the environment from the home's "NAME=value" strings so that variables can be
    // removed by name. Only the first '=' splits an entry, so values may themselves contain '='.
    QProcessEnvironment env;
    for (const QString &entry : home.environment()) {
        const qsizetype equals = entry.indexOf(u'=');
        env.insert(entry.left(equals), entry.mid(equals + 1));
    }
    // With these three removed, the tray program has no display to open on, so each case shows
    // whether a mode still works without one.
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QString::fromLatin1(name));
    return env.toStringList();
}

TEST(HelpCommand, SelfDescriptionNeedsNoDisplay)
{
    TempHome home;
    // The expected line is built from the same BuildInfo values the program is built with, so no
    // version number is written into the test.
    const QByteArray version = QByteArray("Kalendra ") + BuildInfo::version() + " (build " +
                               QByteArray::number(BuildInfo::build()) + ")\n";
    // Both the bare run and an unknown option end with this exact stderr line and status 1. An
    // unrecognised argument therefore reaches the tray start-up rather than an error of its own.
    const QByteArray noSession = "kalendra: no graphical session (DISPLAY or WAYLAND_DISPLAY is not set); "
                                 "the command-line modes work without one, see --help\n";
    struct Case { QStringList args; int status; QByteArray out; QByteArray err; };
    const Case cases[] = {
        {{QStringLiteral("--version")}, 0, version, {}},
        {{QStringLiteral("--help")}, 0, HelpText::usage(), {}},
        {{QStringLiteral("-h")}, 0, HelpText::usage(), {}},
        // Checked before every tool mode, wherever it stands.
        {{QStringLiteral("--days"), QStringLiteral("2024-01-01"), QStringLiteral("2024-01-02"),
          home.path() + QStringLiteral("/days.json"), QStringLiteral("--version")}, 0, version, {}},
        {{QStringLiteral("--icon"), home.path() + QStringLiteral("/icon.png"), QStringLiteral("--help")}, 0,
         HelpText::usage(), {}},
        // The tray program, with nothing to show it on.
        {{}, 1, {}, noSession},
        {{QStringLiteral("--unknown")}, 1, {}, noSession},
    };
    // SCOPED_TRACE tags each failure with the arguments of the case that caused it.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.args.join(u' ').toStdString());
        const ProgramResult r = runKalendra(c.args, withoutDisplay(home));
        ASSERT_FALSE(r.crashed);
        EXPECT_EQ(r.exitCode, c.status);
        EXPECT_EQ(r.out, c.out);
        // stderr is compared exactly, so --help and --version write nothing there.
        EXPECT_EQ(r.err, c.err);
    }
    // No mode ran: neither file was written.
    EXPECT_FALSE(QFile::exists(home.path() + QStringLiteral("/days.json")));
    EXPECT_FALSE(QFile::exists(home.path() + QStringLiteral("/icon.png")));
}

TEST(HelpCommand, UsageNamesEveryModeAndOption)
{
    const QByteArray usage = HelpText::usage();
    // Each word only has to appear somewhere in the usage text.
    for (const char *word : {"--days", "--calendars", "CALENDAR", "--render", "--prepare", "--icon", "--sync", "--apply", "--update", "--help",
                             "-h,", "--version", "notext", "online", "general", "VELICOR_SITE", "settings.ini"})
        EXPECT_TRUE(usage.contains(word)) << word;
    // Lines are split and measured in bytes, so any multi-byte UTF-8 character counts more than
    // once against the 80 limit.
    for (const QByteArray &line : usage.split('\n'))
        EXPECT_LE(line.size(), 80) << line.constData();
}

TEST(HelpCommand, FirstSelfDescriptionFlagWins)
{
    using HelpText::Request;
    struct Case { QStringList args; std::optional<Request> request; };
    const QString exe = QStringLiteral("kalendra");
    // Matching is exact and case-sensitive, so "--HELP" and "-help" are not requests. When both
    // flags appear, the earlier one wins, even after a mode's own arguments.
    const Case cases[] = {
        {{}, std::nullopt},
        {{exe}, std::nullopt},
        {{exe, QStringLiteral("--render"), QStringLiteral("2024-01-01"), QStringLiteral("out.jpg")}, std::nullopt},
        {{exe, QStringLiteral("--HELP")}, std::nullopt},
        {{exe, QStringLiteral("-help")}, std::nullopt},
        {{exe, QStringLiteral("-h")}, Request::help},
        {{exe, QStringLiteral("--version"), QStringLiteral("--help")}, Request::version},
        {{exe, QStringLiteral("--sync"), QStringLiteral("--help"), QStringLiteral("--version")}, Request::help},
        // The executable's own name is not an argument.
        {{QStringLiteral("--help")}, std::nullopt},
    };
    // requested() takes the whole list, executable first. std::nullopt means no self-description
    // was asked for.
    for (const Case &c : cases)
        EXPECT_EQ(HelpText::requested(c.args), c.request) << c.args.join(u' ').toStdString();
}

TEST(IconCommand, SizeIsAWholeNumberInRange)
{
    struct Case { QStringList after; std::optional<int> size; };
    // With no argument, or an option such as --sync, the size is 1024. Accepted values run from 1
    // to 16384, and leading zeros are allowed. Signs, spaces, suffixes, an empty string, non-ASCII
    // digits and a value too big for int are all refused.
    const Case cases[] = {
        {{}, 1024},
        {{QStringLiteral("48")}, 48},
        {{QStringLiteral("1")}, 1},
        {{QStringLiteral("16384")}, 16384},
        {{QStringLiteral("016")}, 16},
        {{QStringLiteral("--sync")}, 1024},
        {{QStringLiteral("0")}, std::nullopt},
        {{QStringLiteral("16385")}, std::nullopt},
        {{QStringLiteral("99999999999")}, std::nullopt},
        {{QStringLiteral("-5")}, std::nullopt},
        {{QStringLiteral("+64")}, std::nullopt},
        {{QStringLiteral(" 64")}, std::nullopt},
        {{QStringLiteral("64px")}, std::nullopt},
        {{QStringLiteral("")}, std::nullopt},
        {{QString::fromUtf8("\xd9\xa4")}, std::nullopt},  // ARABIC-INDIC DIGIT FOUR
    };
    for (const Case &c : cases) {
        const QStringList args = QStringList{QStringLiteral("kalendra"), QStringLiteral("--icon"), QStringLiteral("o.png")} + c.after;
        // The 1 is the position of "--icon" in args. The size is read from the argument after the
        // output path.
        EXPECT_EQ(IconMaker::requestedSize(args, 1), c.size) << c.after.join(u' ').toStdString();
    }
}

TEST(IconCommand, DrawsTheSizeAskedForOrRefusesABadOne)
{
    TempHome home;
    const QString icon = home.path() + QStringLiteral("/icon.png");
    struct Case { const char *size; int status; QSize drawn; };
    // A bad size ends with status 2 and no file. An image that cannot be loaded has the size {0,
    // 0}.
    const Case cases[] = {{"16", 0, {16, 16}}, {"256", 0, {256, 256}}, {"0", 2, {0, 0}}, {"big", 2, {0, 0}}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.size);
        // Removing the icon keeps an image from an earlier case from passing this case's size
        // check.
        QFile::remove(icon);
        const ProgramResult r = runKalendra({QStringLiteral("--icon"), icon, QString::fromLatin1(c.size)}, withoutDisplay(home));
        EXPECT_EQ(r.exitCode, c.status) << r.err.toStdString();
        EXPECT_TRUE(r.out.isEmpty());
        EXPECT_EQ(QImage(icon).size(), c.drawn);
        EXPECT_EQ(QFile::exists(icon), c.status == 0);
        if (c.status == 2) {
            // The error echoes the size argument exactly as given.
            EXPECT_TRUE(r.err.contains(QByteArray("bad icon size: ") + c.size)) << r.err.toStdString();
        }
    }
}

}  // namespace
