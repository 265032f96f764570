#include "app/cross_icon.h"
#include "app/tray_menu.h"
#include "model_harness.h"
#include "support/temp_home.h"
#include "support/table_case.h"

#include <QAction>
#include <QMenu>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using kalendra_test::PrintTo;

// The menu as a user sees it: visible entries, separators as "-", disabled
// entries in brackets, shortcuts after a tab.
QStringList shown(const QMenu &menu)
{
    QStringList entries;
    for (const QAction *action : menu.actions()) {
        if (!action->isVisible())
            continue;
        if (action->isSeparator()) {
            // A leading or doubled separator is collapsed by the menu.
            if (!entries.isEmpty() && entries.last() != u"-")
                entries << u"-"_s;
            continue;
        }
        QString entry = action->isEnabled() ? action->text() : u'[' + action->text() + u']';
        if (!action->shortcut().isEmpty())
            entry += u'\t' + action->shortcut().toString(QKeySequence::PortableText);
        entries << entry;
    }
    return entries;
}

DayInfo day(const QString &rank, std::optional<QString> subtitle, std::optional<QUrl> article)
{
    DayInfo d;
    d.dateKey = u"2024-12-15"_s;
    d.date = QDateTime(QDate(2024, 12, 15), QTime(12, 0));
    d.headline = u"Third Sunday of Advent"_s;
    d.subtitle = std::move(subtitle);
    d.rankLabel = rank;
    d.articleURL = std::move(article);
    return d;
}

struct LinesCase {
    const char *name;
    std::optional<DayInfo> today;
    std::optional<QString> lastError;
    QStringList expect;
};

class MenuLines : public ::testing::TestWithParam<LinesCase> {};

TEST_P(MenuLines, ShowTheDayAndTheProblem)
{
    EXPECT_EQ(menuTextLines(GetParam().today, GetParam().lastError), GetParam().expect);
}

const QString dateText = day({}, {}, {}).dateString();

INSTANTIATE_TEST_SUITE_P(
    Cases, MenuLines,
    ::testing::Values(
        LinesCase{"Nothing", std::nullopt, std::nullopt, {}},
        LinesCase{"OnlyAProblem", std::nullopt, u"Disk full"_s, {u"Problem: Disk full"_s}},
        LinesCase{"FullDay", day(u"Sunday"_s, u"Gaudete Sunday"_s, {}), std::nullopt,
                  {u"Third Sunday of Advent"_s, u"Gaudete Sunday"_s, u"Sunday \u00B7 "_s + dateText}},
        LinesCase{"NoSubtitle", day(u"Sunday"_s, {}, {}), std::nullopt,
                  {u"Third Sunday of Advent"_s, u"Sunday \u00B7 "_s + dateText}},
        LinesCase{"NoRankShowsTheDateAlone", day({}, {}, {}), u"Could not draw the wallpaper"_s,
                  {u"Third Sunday of Advent"_s, dateText, u"Problem: Could not draw the wallpaper"_s}}),
    caseName<LinesCase>);

class TrayMenuTest : public ::testing::Test {
protected:
    TempHome home;
    ModelHarness h;
    int settingsShown = 0, creditsShown = 0, quits = 0;
    QList<QUrl> opened;
    TrayMenu menu{h.model, {[this] { ++settingsShown; }, [this] { ++creditsShown; }, [this] { ++quits; },
                            [this](const QUrl &url) { opened << url; }}};

    QAction *entry(const QString &text) const
    {
        for (QAction *action : menu.menu()->actions())
            if (action->text() == text)
                return action;
        return nullptr;
    }
};

TEST_F(TrayMenuTest, BeforeTheFirstRefreshTheMenuStartsWithTheButtons)
{
    EXPECT_EQ(shown(*menu.menu()),
              (QStringList{u"[Read About Today's Celebration\u2026]"_s, u"Refresh Wallpaper Now"_s, u"-"_s,
                           u"Settings\u2026\tCtrl+,"_s, u"Credits\u2026"_s, u"-"_s, u"Quit Kalendra\tCtrl+Q"_s}));
}

TEST_F(TrayMenuTest, FollowsTheModel)
{
    h.desktop->screenList = {screen(u"A"_s, 800, 600)};
    h.wallpapers->failingSizes = {QSize(800, 600)};
    h.model.refresh(false);
    h.settle();
    const QStringList entries = shown(*menu.menu());
    ASSERT_EQ(entries.size(), 11);
    EXPECT_EQ(entries[0], u"[Headline 2024-12-15]"_s);
    EXPECT_EQ(entries[1], u"[Sunday, December 15, 2024]"_s) << "no rank: the date alone";
    EXPECT_EQ(entries[2], u"[Problem: Could not draw the wallpaper]"_s);
    EXPECT_EQ(entries[3], u"-"_s);
    EXPECT_EQ(entries[4], u"[Read About Today's Celebration\u2026]"_s) << "the day has no article";

    h.wallpapers->failingSizes.clear();
    h.model.refresh(false);
    h.settle();
    EXPECT_EQ(shown(*menu.menu()).size(), 10) << "the problem line is gone";
    EXPECT_EQ(shown(*menu.menu())[2], u"-"_s);
}

TEST_F(TrayMenuTest, CommandsDoWhatTheySay)
{
    h.desktop->screenList = {screen(u"A"_s, 800, 600)};
    QAction *refresh = entry(u"Refresh Wallpaper Now"_s);
    ASSERT_TRUE(refresh);
    refresh->trigger();
    refresh->trigger();  // while the first runs: run once after it
    h.settle();
    EXPECT_EQ(h.desktop->requests.size(), 2) << "never skipped as unnecessary";
    EXPECT_EQ(h.syncer->calendars.size(), 2);

    entry(u"Settings\u2026"_s)->trigger();
    entry(u"Credits\u2026"_s)->trigger();
    entry(u"Quit Kalendra"_s)->trigger();
    EXPECT_EQ(settingsShown, 1);
    EXPECT_EQ(creditsShown, 1);
    EXPECT_EQ(quits, 1);
}

TEST_F(TrayMenuTest, ReadAboutOpensTheArticleOfTheDayShownNow)
{
    QAction *readAbout = entry(u"Read About Today's Celebration\u2026"_s);
    readAbout->trigger();  // no day yet: nothing happens
    EXPECT_TRUE(opened.isEmpty());

    // A model whose days carry an article.
    ModelHarness withArticles;
    AppServices services = withArticles.services();
    const auto plain = services.dayInfo;
    services.dayInfo = [plain](const QDateTime &instant, const QString &calendar) {
        DayInfo d = plain(instant, calendar);
        d.articleURL = QUrl(u"https://en.wikipedia.org/wiki/"_s + d.dateKey);
        return d;
    };
    AppModel model(services);
    TrayMenu articleMenu(model, {[] {}, [] {}, [] {}, [this](const QUrl &url) { opened << url; }});
    QAction *read = nullptr;
    for (QAction *action : articleMenu.menu()->actions())
        if (action->text().startsWith(u"Read About"_s))
            read = action;
    ASSERT_TRUE(read);
    model.refresh(false);
    EXPECT_TRUE(read->isEnabled());
    withArticles.now = withArticles.now.addDays(1);
    model.refresh(false);
    read->trigger();
    EXPECT_EQ(opened, QList<QUrl>{QUrl(u"https://en.wikipedia.org/wiki/2024-12-16"_s)});
}

TEST(CrossIconTest, CrispOnLightAndDarkPanels)
{
    for (const int size : {16, 22, 24, 32, 48}) {
        const QImage image = CrossIcon::image(size);
        ASSERT_EQ(image.size(), QSize(size, size));
        int dark = 0, light = 0, partial = 0;
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                const QColor c = image.pixelColor(x, y);
                if (c.alpha() == 0)
                    continue;
                if (c.lightness() < 80)
                    ++dark;
                else if (c.lightness() > 200)
                    ++light;
                else
                    ++partial;
            }
        }
        EXPECT_EQ(partial, 0) << size << " px: no blurred edge pixels";
        EXPECT_GT(dark, size) << size << " px: a dark body shows on light panels";
        EXPECT_GT(light, size) << size << " px: a light rim shows on dark panels";
        // Symmetric left to right.
        EXPECT_EQ(image, image.mirrored(true, false)) << size << " px";
    }
}

}  // namespace
