/*
 * Generates the synthetic content as byte arrays by plain string concatenation and writes it to a
 * folder. calendarJson and nationalJson walk a range of dates, giving each day a season from
 * seasonOf and celebration ids from saintId, and the saint and Sunday ids they pick stay within
 * the ranges their names tables cover. The other generators loop over a fixed count of saints.
 * Output depends only on the years passed in, so repeated calls give the same bytes. writeAll
 * builds every file in memory before writing any of them.
 */
#include "synthetic_content.h"

#include "support/gzip_bytes.h"

#include <QDate>
#include <QDir>
#include <QFile>


namespace SyntheticContent {

namespace {

// 560 saints: the memorial index (dayOfYear × 7) % 560 and the optional one (saint + 1) % 560 both
// stay in 0..559, so each saint a day names also has a name, a bio and a sources line.
constexpr int saintCount = 560;
// The index loop starts at 1 and "ireland" is written first, so the index has 60 entries in all.
constexpr int nationalCount = 60;
// National saint ids run 0..39; each national day picks dayOfYear % 40.
constexpr int nationalSaintCount = 40;

// For example, saintId(3) gives "saint_number_3_bishop_and_martyr".
QByteArray saintId(int i)
{
    return "saint_number_" + QByteArray::number(i) + "_bishop_and_martyr";
}

// Seasons come from the day of the year alone, with the checks in this order: day 5 or 360 gives
// CHRISTMAS_TIME, 340 gives ADVENT, 96 gives PASCHAL_TRIDUUM, 100 gives EASTER_TIME.
const char *seasonOf(QDate d)
{
    const int doy = d.dayOfYear();
    if (doy < 10 || doy > 358)
        return "CHRISTMAS_TIME";
    if (doy > 330)
        return "ADVENT";
    if (doy > 50 && doy < 95)
        return "LENT";
    if (doy >= 95 && doy < 98)
        return "PASCHAL_TRIDUUM";
    if (doy >= 98 && doy < 148)
        return "EASTER_TIME";
    return "ORDINARY_TIME";
}

}  // namespace

QByteArray calendarJson(int firstYear, int lastYear)
{
    QByteArray out = "{\"calendars\":{";
    for (const char *calendar : {"general", "us"}) {
        // A comma goes between the two tables: after "general" closes, out ends with '}', while
        // before it out still ends with '{'.
        if (out.endsWith('}'))
            out += ',';
        out += '"';
        out += calendar;
        out += "\":{";
        bool first = true;
        for (QDate d(firstYear, 1, 1); d.year() <= lastYear; d = d.addDays(1)) {
            if (!first)
                out += ',';
            first = false;
            out += '"' + d.toString(Qt::ISODate).toLatin1() + "\":{\"s\":\"" + seasonOf(d) + "\",\"c\":[";
            // A Sunday gets only its Sunday entry: weekNumber % 34 + 1 falls in 1..34, so week 40
            // gives "ordinary_time_7_sunday", which the names loop below covers.
            if (d.dayOfWeek() == 7) {
                out += "[\"ordinary_time_" + QByteArray::number(d.weekNumber() % 34 + 1) + "_sunday\",\"SUNDAY\"]";
            } else {
                out += "[\"weekday_" + QByteArray::number(d.dayOfWeek()) + "\",\"WEEKDAY\"]";
                // On day 100, the memorial is saint 700 % 560 = 140.
                const int saint = (d.dayOfYear() * 7) % saintCount;
                out += ",[\"" + saintId(saint) + "\",\"MEMORIAL\"]";
                // The 3rd, 6th, 9th, … of each month add the next saint as an optional memorial,
                // with a trailing 1 in its array.
                if (d.day() % 3 == 0)
                    out += ",[\"" + saintId((saint + 1) % saintCount) + "\",\"OPTIONAL_MEMORIAL\",1]";
            }
            out += "]}";
        }
        out += '}';
    }
    out += "},\"names\":{";
    for (int i = 0; i < saintCount; ++i)
        out += (i ? ",\"" : "\"") + saintId(i) + "\":\"Saint Number " + QByteArray::number(i) + ", Bishop and Martyr\"";
    for (int i = 1; i <= 34; ++i)
        out += ",\"ordinary_time_" + QByteArray::number(i) + "_sunday\":\"Sunday " + QByteArray::number(i)
               + " in Ordinary Time\"";
    // The index of the national calendars: about as many as the real content has.
    out += "},\"national\":{\"ireland\":\"Ireland\"";
    // Starting at 1 means "ireland" plus nation-1..nation-59 make 60 entries.
    for (int i = 1; i < nationalCount; ++i)
        out += ",\"nation-" + QByteArray::number(i) + "\":\"Nation " + QByteArray::number(i) + "\"";
    out += "},\"lastYear\":" + QByteArray::number(lastYear) + "}";
    return out;
}

QByteArray nationalJson(int firstYear, int lastYear)
{
    // One day in five differs from the general table: more than any real
    // national calendar, whose own days are its saints and moved solemnities.
    QByteArray out = "{\"base\":\"general\",\"days\":{";
    bool first = true;
    // Steps of five days run on across year ends, not from each 1 January, which gives one day in
    // five.
    for (QDate d(firstYear, 1, 1); d.year() <= lastYear; d = d.addDays(5)) {
        if (!first)
            out += ',';
        first = false;
        const int saint = d.dayOfYear() % nationalSaintCount;
        out += '"' + d.toString(Qt::ISODate).toLatin1() + "\":{\"s\":\"" + seasonOf(d) + "\",\"c\":[[\"national_saint_"
               + QByteArray::number(saint) + "\",\"FEAST\"],[\"weekday_" + QByteArray::number(d.dayOfWeek())
               + "\",\"WEEKDAY\"]]}";
    }
    // The id, year and name keys follow the "days" object inside the same top-level object.
    out += "},\"id\":\"ireland\",\"lastYear\":" + QByteArray::number(lastYear) + ",\"name\":\"Ireland\",\"names\":{";
    for (int i = 0; i < nationalSaintCount; ++i)
        out += (i ? ",\"" : "\"") + QByteArray("national_saint_") + QByteArray::number(i) + "\":\"National Saint "
               + QByteArray::number(i) + "\"";
    return out + "}}";
}

QByteArray imagesJson()
{
    QByteArray out = "{";
    // Only even-numbered saints get an image entry, 280 in all.
    for (int i = 0; i < saintCount; i += 2)
        out += (i ? ",\"" : "\"") + saintId(i) + "\":{\"artist\":\"Painter " + QByteArray::number(i)
               + "\",\"license\":\"Public domain\",\"fx\":0.5,\"fy\":0.3}";
    // Twelve empty season entries follow the saints, so the comma in front of each is always
    // needed.
    for (int i = 1; i <= 12; ++i)
        out += ",\"season_ORDINARY_TIME_" + QByteArray::number(i) + "\":{}";
    return out + "}";
}

QByteArray biosJson()
{
    QByteArray out = "{";
    for (int i = 0; i < saintCount; ++i)
        out += (i ? ",\"" : "\"") + saintId(i) + "\":{\"years\":\"died c. " + QByteArray::number(300 + i)
               + "\",\"bio\":\"A bishop who kept the faith under persecution and gave his life for it; his people "
                 "remembered him at the place of his burial.\"}";
    return out + "}";
}

QByteArray sourcesTsv()
{
    QByteArray out;
    for (int i = 0; i < saintCount; ++i)
        out += saintId(i) + "\tSaint Number " + QByteArray::number(i) + "\n";
    return out;
}

bool writeAll(const QString &folder)
{
    QDir().mkpath(folder);
    // The gzip of the national file happens here, before anything is written.
    const std::pair<const char *, QByteArray> files[] = {
        {"calendar.json", calendarJson()}, {"images.json", imagesJson()}, {"bios.json", biosJson()},
        {"art.json", "{}"}, {"sources.tsv", sourcesTsv()}, {"calendars/ireland.json.gz", gzipBytes(nationalJson())}};
    // The calendars folder has to exist before calendars/ireland.json.gz can be opened.
    QDir().mkpath(folder + QStringLiteral("/calendars"));
    for (const auto &[name, bytes] : files) {
        QFile out(folder + u'/' + QLatin1String(name));
        // A failed open or a short write returns false at once; files already written stay in
        // place.
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(bytes) != bytes.size())
            return false;
    }
    return true;
}

}  // namespace SyntheticContent
