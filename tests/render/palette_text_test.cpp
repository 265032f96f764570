/*
 * Checks the liturgical palettes and the three text lines drawn on the wallpaper: the date line
 * with its rank, the subtitle, and the image credit. Each text test fills a DayInfo or ImageCredit
 * with only the fields under test. It then compares the whole string, spacing and separators
 * included. The credit test runs every artist/licence case against every source, so the Commons
 * suffix is checked independently of the rest of the line.
 */
#include "render/palette.h"
#include "render/velicor_text.h"

#include "support/temp_home.h"

#include <gtest/gtest.h>

namespace {

// Builds a DayInfo whose date is local midnight of the given ISO day, with every other field left
// at its default.
DayInfo dayOn(const char *isoDate)
{
    DayInfo info;
    info.date = QDate::fromString(QString::fromLatin1(isoDate), Qt::ISODate).startOfDay();
    return info;
}

TEST(Palette, EveryColourOpaqueAndRoseDiffersFromViolet)
{
    // Each of the five colours must give a fully opaque accent, light and dark.
    for (LiturgicalColor c : {LiturgicalColor::white, LiturgicalColor::red, LiturgicalColor::green,
                              LiturgicalColor::violet, LiturgicalColor::rose}) {
        const Palette p(c);
        for (const QColor &colour : {p.accent, p.light, p.dark})
            EXPECT_EQ(colour.alpha(), 255);
    }
    const Palette rose(LiturgicalColor::rose), violet(LiturgicalColor::violet);
    EXPECT_NE(rose.accent, violet.accent);
    EXPECT_NE(rose.light, violet.light);
    EXPECT_NE(rose.dark, violet.dark);
    const Palette white(LiturgicalColor::white);
    EXPECT_EQ(white.accent, QColor::fromRgbF(0.95f, 0.82f, 0.52f));
    EXPECT_EQ(white.dark, QColor::fromRgbF(0.06f, 0.05f, 0.04f));
}

TEST(VelicorText, TopLineIsTheDateAndTheRank)
{
    // In a zone fourteen hours ahead of UTC, local midnight on 25 December is 10:00 on 24 December
    // in UTC. A top line formatted from the UTC instant would therefore show the wrong day.
    ScopedTimeZone zone("Pacific/Kiritimati");
    DayInfo christmas = dayOn("2024-12-25");
    christmas.rankLabel = QStringLiteral("Solemnity");
    // The rank is joined to the date by two spaces, a middle dot and two spaces; with no rank
    // label, the line is the date alone.
    EXPECT_EQ(VelicorText::topLine(christmas), QStringLiteral("December 25, 2024  \u00B7  Solemnity"));
    DayInfo plain = dayOn("2025-03-01");
    EXPECT_EQ(VelicorText::topLine(plain), QStringLiteral("March 1, 2025"));
}

TEST(VelicorText, SubtitleRules)
{
    struct Case {
        std::optional<QString> commemoration, subtitle, years;
        std::optional<QString> expected;
    };
    const auto s = [](const char *text) { return std::optional<QString>(QString::fromUtf8(text)); };
    const std::optional<QString> none;
    // The table encodes these rules. A commemoration wins outright, even when it is empty.
    // Otherwise the subtitle and years are joined with the spaced middle dot, and an empty part is
    // dropped. Years shaped like a capitalised word, a space and a number (e.g. a chapter
    // reference) are dropped, but a lowercase word or a missing space keeps them.
    const Case cases[] = {
        {s("Commemoration of Louise"), s("Virgin"), s("1591–1660"), s("Commemoration of Louise")},
        {s(""), s("Virgin"), s("1591–1660"), s("")},
        {none, s("Virgin"), s("1591–1660"), s("Virgin  \u00B7  1591–1660")},
        {none, none, s("1591–1660"), s("1591–1660")},
        {none, s(""), s("1591–1660"), s("1591–1660")},
        {none, s("Apostle"), s("Mark 1:16"), s("Apostle")},
        {none, none, s("John 3"), none},
        {none, s("Apostle"), s("mark 1"), s("Apostle  \u00B7  mark 1")},
        {none, s("Apostle"), s("Mark1"), s("Apostle  \u00B7  Mark1")},
        {none, s("Apostle"), s(""), s("Apostle")},
        {none, none, none, none},
    };
    for (const Case &c : cases) {
        DayInfo info;
        info.commemoration = c.commemoration;
        info.subtitle = c.subtitle;
        info.years = c.years;
        // The years are printed on failure to tell the rows apart.
        EXPECT_EQ(VelicorText::subtitle(info), c.expected) << c.years.value_or(QString()).toStdString();
    }
}

TEST(VelicorText, CreditLineNamesCommonsOnlyForACommonsCredit)
{
    struct Case {
        QString artist, license, expected;
    };
    // At 60 characters an artist is kept whole. At 61 it is cut to its first 57 characters plus an
    // ellipsis.
    const QString sixty(60, u'a'), sixtyOne(61, u'b');
    const Case cases[] = {
        {QStringLiteral("Giotto"), QStringLiteral("Public domain"), QStringLiteral("Giotto \u00B7 Public domain")},
        {QStringLiteral("Unknown"), QStringLiteral("CC BY-SA 4.0"), QStringLiteral("CC BY-SA 4.0")},
        {sixty, QString(), sixty},
        {sixtyOne, QString(), QString(57, u'b') + QChar(0x2026)},
        {QString(), QString(), QString()},
    };
    // Each artist and licence once with a Commons file, once with a Commons
    // source page only, and once with neither (a copy of unknown origin).
    struct Source {
        const char *commonsFile, *sourcePage;
        bool commons;
    };
    // A source counts as Commons either through a non-blank file name or through an http or https
    // page on the Commons host or its mobile host, in any letter case. A whitespace-only file
    // name, another host, a lookalike host with a longer suffix, a missing scheme or ftp does not
    // count.
    const Source sources[] = {
        {"File:Giotto - Saint Stephen.jpg", "", true},
        {"", "https://commons.wikimedia.org/wiki/File:Stephen.jpg", true},
        {"", "http://Commons.Wikimedia.org/wiki/File:Stephen.jpg", true},
        {"", "https://commons.m.wikimedia.org/wiki/File:Stephen.jpg", true},
        {"", "", false},
        {"  ", "", false},
        {"", "https://www.wga.hu/html/g/giotto/stephen.html", false},
        {"", "https://commons.wikimedia.org.example.com/File:Stephen.jpg", false},
        {"", "commons.wikimedia.org/wiki/File:Stephen.jpg", false},
        {"", "ftp://commons.wikimedia.org/Stephen.jpg", false},
    };
    for (const Source &source : sources) {
        for (const Case &c : cases) {
            ImageCredit credit;
            credit.artist = c.artist;
            credit.license = c.license;
            credit.commonsFile = QString::fromUtf8(source.commonsFile);
            credit.sourcePage = QString::fromUtf8(source.sourcePage);
            // The suffix is appended even when the rest of the line is empty, so the all-empty
            // case expects the suffix alone, leading space included.
            const QString expected =
                source.commons ? c.expected + QStringLiteral(" \u00B7 Wikimedia Commons") : c.expected;
            EXPECT_EQ(namesCommons(credit), source.commons) << source.commonsFile << source.sourcePage;
            EXPECT_EQ(VelicorText::creditLine(credit), expected) << source.commonsFile << source.sourcePage;
        }
    }
}

}  // namespace
