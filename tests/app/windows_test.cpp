#include "app/credits_window.h"
#include "app/login_item.h"
#include "app/settings_window.h"
#include "app/window_manager.h"
#include "content/saint_data.h"
#include "system/app_bundle.h"
#include "system/settings.h"
#include "support/temp_home.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QSettings>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

QStringList items(const QComboBox *box)
{
    QStringList texts;
    for (int i = 0; i < box->count(); ++i)
        texts << box->itemText(i) + u" \u2192 "_s + box->itemData(i).toString();
    return texts;
}

class SettingsWindowTest : public ::testing::Test {
protected:
    TempHome home;
    int redraws = 0;
    QList<bool> loginChanges;

    std::unique_ptr<SettingsWindow> make(bool launchAtLogin = false)
    {
        return std::make_unique<SettingsWindow>(
            launchAtLogin, SettingsReactions{[this] { ++redraws; }, [this](bool on) { loginChanges << on; }});
    }
    QString stored(const char *key) const
    {
        return QSettings(home.configHome() + u"/Velicor/settings.ini"_s, QSettings::IniFormat)
            .value(QLatin1String(key))
            .toString();
    }
};

TEST_F(SettingsWindowTest, RowsInOrderWithTheirChoicesAndDefaults)
{
    const auto window = make();
    EXPECT_EQ(window->windowTitle(), u"Kalendra Settings"_s);
    EXPECT_EQ(window->width(), 500);
    const auto *about = window->findChild<QLabel *>(u"about"_s);
    ASSERT_TRUE(about);
    EXPECT_EQ(about->text(),
              u"Your desktop shows what the Church celebrates each day: the feast, the Sunday or season, or the "
              "saint, in the order the liturgical calendar sets. It changes by itself \u2014 there's nothing else you "
              "need to do."_s);

    const auto *form = window->findChild<QFormLayout *>();
    ASSERT_TRUE(form);
    QStringList rows;
    for (int row = 0; row < form->rowCount(); ++row) {
        const QLayoutItem *label = form->itemAt(row, QFormLayout::LabelRole);
        const QLayoutItem *field = form->itemAt(row, QFormLayout::FieldRole);
        const QLayoutItem *spanning = form->itemAt(row, QFormLayout::SpanningRole);
        if (spanning)
            rows << qobject_cast<QCheckBox *>(spanning->widget())->text();
        else
            rows << qobject_cast<QLabel *>(label->widget())->text() + u": "_s + field->widget()->objectName();
    }
    EXPECT_EQ(rows, (QStringList{u"Calendar: calendar"_s, u"Show the name and date on the wallpaper"_s,
                                 u"Tall paintings go on the: paintingSide"_s, u"Start Kalendra when I log in"_s}));

    const auto *calendar = window->findChild<QComboBox *>(u"calendar"_s);
    const auto *side = window->findChild<QComboBox *>(u"paintingSide"_s);
    EXPECT_EQ(items(calendar), (QStringList{u"United States \u2192 us"_s,
                                            u"General Roman Calendar (worldwide) \u2192 general"_s}));
    EXPECT_EQ(items(side), (QStringList{u"Right (words on the left) \u2192 right"_s,
                                        u"Left (words on the right) \u2192 left"_s}));
    // Nothing stored: the defaults.
    EXPECT_EQ(calendar->currentText(), u"United States"_s);
    EXPECT_TRUE(window->findChild<QCheckBox *>(u"showText"_s)->isChecked());
    EXPECT_EQ(side->currentText(), u"Right (words on the left)"_s);
    EXPECT_FALSE(window->findChild<QCheckBox *>(u"launchAtLogin"_s)->isChecked());
    EXPECT_EQ(redraws, 0);
    EXPECT_FALSE(QFile::exists(home.configHome() + u"/Velicor/settings.ini"_s)) << "opening writes nothing";
}

TEST_F(SettingsWindowTest, ShowsWhatIsStored)
{
    Settings::setCalendar(u"general"_s);
    Settings::setShowText(false);
    Settings::setPaintingSide(u"left"_s);
    const auto window = make(true);
    EXPECT_EQ(window->findChild<QComboBox *>(u"calendar"_s)->currentText(), u"General Roman Calendar (worldwide)"_s);
    EXPECT_FALSE(window->findChild<QCheckBox *>(u"showText"_s)->isChecked());
    EXPECT_EQ(window->findChild<QComboBox *>(u"paintingSide"_s)->currentText(), u"Left (words on the right)"_s);
    EXPECT_TRUE(window->findChild<QCheckBox *>(u"launchAtLogin"_s)->isChecked());
    EXPECT_EQ(redraws, 0);
}

TEST_F(SettingsWindowTest, EachRealChangeIsStoredThenRedraws)
{
    const auto window = make();
    auto *calendar = window->findChild<QComboBox *>(u"calendar"_s);
    auto *showText = window->findChild<QCheckBox *>(u"showText"_s);
    auto *side = window->findChild<QComboBox *>(u"paintingSide"_s);

    calendar->setCurrentIndex(1);
    EXPECT_EQ(stored("calendar"), u"general"_s);
    EXPECT_EQ(redraws, 1);
    calendar->setCurrentIndex(1);  // no change
    EXPECT_EQ(redraws, 1);
    calendar->setCurrentIndex(0);  // back again: redraws again
    EXPECT_EQ(stored("calendar"), u"us"_s);
    EXPECT_EQ(redraws, 2);

    showText->setChecked(false);
    EXPECT_EQ(stored("showText"), u"false"_s);
    EXPECT_FALSE(Settings::showText());
    EXPECT_EQ(redraws, 3);

    side->setCurrentIndex(1);
    EXPECT_EQ(stored("paintingSide"), u"left"_s);
    EXPECT_FALSE(Settings::paintingOnRight());
    EXPECT_EQ(redraws, 4);
    EXPECT_TRUE(loginChanges.isEmpty());
}

TEST_F(SettingsWindowTest, LoginSwitchOnlyChangesTheLoginItem)
{
    const auto window = make(false);
    auto *login = window->findChild<QCheckBox *>(u"launchAtLogin"_s);
    login->setChecked(true);
    login->setChecked(false);
    EXPECT_EQ(loginChanges, (QList<bool>{true, false}));
    EXPECT_EQ(redraws, 0);
    EXPECT_FALSE(QFile::exists(home.configHome() + u"/Velicor/settings.ini"_s));
}

TEST_F(SettingsWindowTest, NationalCalendarsAfterTheTwoByNameStoredById)
{
    // The store's own order, from calendar.json's index: the window keeps it.
    AppBundle::setResourcesFolderForTesting(home.path() + u"/shipped"_s);
    home.write(u"shipped/calendar.json"_s,
               R"({"calendars":{"general":{"2024-01-01":{"s":"X","c":[["a","FEAST"]]}}},
                   "national":{"wales":"Wales","australia":"Australia","new-zealand":"New Zealand"}})");
    const SaintData store;
    AppBundle::setResourcesFolderForTesting({});
    Settings::setCalendar(u"new-zealand"_s);
    const auto window = std::make_unique<SettingsWindow>(
        false, SettingsReactions{[this] { ++redraws; }, [](bool) {}}, store.calendarChoices());

    auto *calendar = window->findChild<QComboBox *>(u"calendar"_s);
    EXPECT_EQ(items(calendar), (QStringList{u"United States \u2192 us"_s,
                                            u"General Roman Calendar (worldwide) \u2192 general"_s,
                                            u"Australia \u2192 australia"_s, u"New Zealand \u2192 new-zealand"_s,
                                            u"Wales \u2192 wales"_s}));
    EXPECT_EQ(calendar->currentText(), u"New Zealand"_s);
    EXPECT_EQ(redraws, 0);

    calendar->setCurrentIndex(2);
    EXPECT_EQ(stored("calendar"), u"australia"_s);
    EXPECT_EQ(redraws, 1);
    calendar->setCurrentIndex(1);
    EXPECT_EQ(stored("calendar"), u"general"_s);
    EXPECT_EQ(redraws, 2);
}

TEST_F(SettingsWindowTest, StoredCalendarTheContentNoLongerOffersSelectsNothing)
{
    Settings::setCalendar(u"wales"_s);
    const auto window = make();
    EXPECT_EQ(window->findChild<QComboBox *>(u"calendar"_s)->currentIndex(), -1);
    EXPECT_EQ(stored("calendar"), u"wales"_s) << "opening changes nothing";
}

TEST(WindowManagerTest, MakesEachWindowOnceAndKeepsIt)
{
    TempHome home;
    int settingsMade = 0, creditsMade = 0;
    WindowManager windows({[&] {
                               ++settingsMade;
                               return new SettingsWindow(false, {[] {}, [](bool) {}});
                           },
                           [&] {
                               ++creditsMade;
                               return new CreditsWindow({});
                           },
                           [] {}});
    EXPECT_FALSE(windows.window(u"settings"_s));
    windows.showSettings();
    QWidget *settings = windows.window(u"settings"_s);
    ASSERT_TRUE(settings);
    EXPECT_TRUE(settings->isVisible());
    EXPECT_FALSE(settings->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(settings->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(settings->windowFlags() & Qt::WindowCloseButtonHint);

    settings->move(123, 45);
    const QPoint where = settings->pos();
    settings->close();
    EXPECT_FALSE(settings->isVisible());
    windows.showSettings();
    EXPECT_EQ(windows.window(u"settings"_s), settings) << "the same window, not a second one";
    EXPECT_TRUE(settings->isVisible());
    EXPECT_EQ(settings->pos(), where) << "where the user left it";
    EXPECT_EQ(settingsMade, 1);

    windows.showCredits();
    windows.showCredits();
    EXPECT_EQ(creditsMade, 1);
    EXPECT_EQ(windows.window(u"credits"_s)->windowTitle(), u"Credits"_s);
    EXPECT_EQ(windows.window(u"credits"_s)->size(), QSize(520, 520));
}

ImageCredit credit(const QString &id, const QString &artist, const QString &license, const QString &source,
                   const QString &commonsFile)
{
    ImageCredit c;
    c.id = id;
    c.artist = artist;
    c.license = license;
    c.sourcePage = source;
    c.commonsFile = commonsFile;
    return c;
}

TEST(CreditRowsTest, SortedByDisplayNameWithTheLinkRules)
{
    const QHash<QString, QString> names{{u"lucy"_s, u"Saint Lucy"_s},       {u"advent"_s, u"Advent"_s},
                                        {u"ambrose"_s, u"Saint Ambrose"_s}, {u"lower"_s, u"advent weekday"_s},
                                        {u"twin1"_s, u"Same Name"_s},       {u"twin2"_s, u"Same Name"_s}};
    const QList<ImageCredit> credits{
        credit(u"lucy"_s, u"Francesco del Cossa"_s, u"Public domain"_s,
               u"https://commons.wikimedia.org/wiki/File:Lucy.jpg"_s, u"File:Lucy.jpg"_s),
        credit(u"twin2"_s, u"B"_s, u"CC BY-SA 4.0"_s, u"not a url"_s, u"x"_s),
        credit(u"advent"_s, u"Anonymous"_s, QString(), u"https://commons.wikimedia.org/wiki/File:A.jpg"_s, QString()),
        credit(u"lower"_s, u"C"_s, u"PD"_s, QString(), u"File:C.jpg"_s),
        credit(u"twin1"_s, u"A"_s, u"PD"_s, u"https://example.org/a b"_s, u"y"_s),
        credit(u"ambrose"_s, u"D"_s, u"PD"_s, u"/wiki/File:D.jpg"_s, u"File:D.jpg"_s),
    };
    const QList<CreditRow> rows = creditRows(credits, [&](const QString &id) { return names.value(id); });
    QStringList order;
    for (const CreditRow &row : rows)
        order << row.id;
    // Plain text order: capitals before lower case; equal names keep their order.
    EXPECT_EQ(order, (QStringList{u"advent"_s, u"ambrose"_s, u"lucy"_s, u"twin2"_s, u"twin1"_s, u"lower"_s}));

    EXPECT_EQ(rows[0].byline, u"Anonymous \u2014 "_s) << "an empty licence keeps the dash";
    EXPECT_EQ(rows[0].linkTitle, u"Source"_s);
    EXPECT_EQ(rows[0].link, QUrl(u"https://commons.wikimedia.org/wiki/File:A.jpg"_s));
    EXPECT_FALSE(rows[1].link) << "a relative address opens nothing";
    EXPECT_EQ(rows[2].byline, u"Francesco del Cossa \u2014 Public domain"_s);
    EXPECT_EQ(rows[2].linkTitle, u"File:Lucy.jpg"_s);
    EXPECT_FALSE(rows[3].link) << "not an address";
    EXPECT_FALSE(rows[4].link) << "spaces make an address invalid";
    EXPECT_FALSE(rows[5].link) << "empty source page: no link line";
    for (const CreditRow &row : rows)
        EXPECT_TRUE(row.fromCommons) << row.id.toStdString() << ": names a Commons file or page";

    const QList<CreditRow> copies = creditRows(
        {credit(u"stephen"_s, u"Giotto"_s, u"Public domain"_s, QString(), QString()),
         credit(u"lucy"_s, u"Cossa"_s, u"Public domain"_s, u"https://www.wga.hu/lucy.html"_s, QString())},
        [](const QString &id) { return id; });
    for (const CreditRow &row : copies)
        EXPECT_FALSE(row.fromCommons) << row.id.toStdString() << ": names no Commons file or page";
}

TEST(CreditsWindowTest, NoticesFirstThenTheRowsInOrder)
{
    const QList<CreditRow> rows{{u"a"_s, u"Advent"_s, u"X \u2014 PD"_s, QUrl(u"https://example.org/a"_s), u"A & B"_s},
                                {u"b"_s, u"Lucy"_s, u"Y \u2014 PD"_s, std::nullopt, u"Source"_s}};
    CreditsWindow window(rows);
    EXPECT_EQ(window.windowTitle(), u"Credits"_s);
    EXPECT_EQ(window.size(), QSize(520, 520));
    EXPECT_EQ(window.findChild<QLabel *>(u"scriptureNotice"_s)->text(),
              u"Scripture quotations are from the Revised Standard Version of the Bible \u2014 Second Catholic "
              "Edition (Ignatius Edition), copyright \u00A9 2006 National Council of the Churches of Christ in the "
              "United States of America. Used by permission. All rights reserved worldwide."_s);
    EXPECT_EQ(window.findChild<QLabel *>(u"imageNotice"_s)->text(),
              u"Images are reproductions of paintings by the artists named below, used under the licenses shown."_s)
        << "no credit names Commons";

    const QWidget *list = window.findChild<QWidget *>(u"credits"_s);
    QStringList shown;
    for (const QObject *child : list->children()) {
        if (!child->objectName().startsWith(u"credit:"_s))
            continue;
        QStringList texts;
        for (const QLabel *label : child->findChildren<QLabel *>())
            texts << label->text();
        shown << texts.join(u" | "_s);
    }
    EXPECT_EQ(shown, (QStringList{u"Advent | X \u2014 PD | <a href=\"https://example.org/a\">A &amp; B</a>"_s,
                                  u"Lucy | Y \u2014 PD"_s}));

    CreditsWindow empty({});
    EXPECT_TRUE(empty.findChild<QWidget *>(u"credits"_s)->findChildren<QLabel *>().isEmpty());
    EXPECT_TRUE(empty.findChild<QLabel *>(u"scriptureNotice"_s));
}

// The credits window of the application as shipped: one row per painting
// credit, named after its celebration (or season), crediting the artist as
// public domain, and with no source link, since none is claimed.
TEST(CreditsWindowTest, ShowsTheShippedPaintings)
{
    TempHome home;
    AppBundle::setResourcesFolderForTesting(
        QDir::cleanPath(QFileInfo(QStringLiteral(KALENDRA_EXECUTABLE)).absolutePath() + u"/../Resources"_s));
    SaintData::useDownloaded = false;
    const SaintData store;
    const QList<CreditRow> rows = creditRows(store.credits().values(), [&store](const QString &id) { return store.name(id); });
    ASSERT_EQ(rows.size(), store.credits().size());
    ASSERT_GE(rows.size(), 40);
    for (const CreditRow &row : rows) {
        EXPECT_TRUE(row.byline.endsWith(u" \u2014 Public domain"_s)) << row.byline.toStdString();
        EXPECT_GT(row.byline.size(), QStringView(u" \u2014 Public domain").size()) << row.id.toStdString();
        EXPECT_FALSE(row.link) << row.id.toStdString();
        EXPECT_FALSE(row.name.isEmpty());
    }
    const auto annunciation = std::find_if(rows.begin(), rows.end(), [](const CreditRow &r) { return r.id == u"annunciation_of_the_lord"_s; });
    ASSERT_NE(annunciation, rows.end());
    EXPECT_EQ(annunciation->name, u"The Annunciation of the Lord"_s);
    EXPECT_EQ(annunciation->byline, u"Fra Angelico \u2014 Public domain"_s);

    CreditsWindow window(rows);
    int shown = 0;
    for (const QObject *child : window.findChild<QWidget *>(u"credits"_s)->children())
        shown += child->objectName().startsWith(u"credit:"_s);
    EXPECT_EQ(shown, rows.size());
    SaintData::useDownloaded = true;
    AppBundle::setResourcesFolderForTesting({});
}

TEST(CreditsWindowTest, ImageNoticeNamesCommonsOnlyAsFarAsTheCreditsDo)
{
    const CreditRow commons{u"a"_s, u"Advent"_s, u"X \u2014 PD"_s, std::nullopt, u"File:A.jpg"_s, true};
    const CreditRow copy{u"b"_s, u"Lucy"_s, u"Y \u2014 PD"_s, std::nullopt, u"Source"_s, false};
    struct Case {
        const char *name;
        QList<CreditRow> rows;
        QString notice;
    };
    const Case cases[] = {
        {"every credit from Commons", {commons, commons},
         u"Images come from Wikimedia Commons and are used under the licenses shown."_s},
        {"some from Commons", {commons, copy},
         u"Images come from Wikimedia Commons and other sources and are used under the licenses shown."_s},
        {"none from Commons", {copy},
         u"Images are reproductions of paintings by the artists named below, used under the licenses shown."_s},
        {"no credits", {},
         u"Images are reproductions of paintings by the artists named below, used under the licenses shown."_s},
    };
    for (const Case &c : cases) {
        CreditsWindow window(c.rows);
        EXPECT_EQ(window.findChild<QLabel *>(u"imageNotice"_s)->text(), c.notice) << c.name;
    }
}

}  // namespace
