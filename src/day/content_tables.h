#pragma once

#include "calendar_table.h"
#include "day_info.h"

#include <QHash>
#include <QJsonObject>
#include <QString>

using TextRecord = QHash<QString, QString>;

// One national calendar: the days on which it differs from the general table,
// and the names of the celebrations calendar.json does not name.
struct NationalCalendar {
    QString id;                         // "ireland"; empty when no national calendar is loaded
    QString name;                       // "Ireland"
    CalendarTable days;                 // date key -> day entry, only where it differs
    QHash<QString, QString> names;      // display name by celebration id
    int lastYear = 0;
};

// The parsed content: what the five content files hold.
struct ContentTables {
    QHash<QString, QString> names;           // display name by celebration id
    QHash<QString, CalendarTable> calendars; // calendar name -> date key -> day entry (kept as JSON text)
    QHash<QString, ImageCredit> credits;     // painting credit by image key
    QHash<QString, QString> articles;        // Wikipedia article title by id
    QHash<QString, TextRecord> bios;         // "years", "bio" by id
    QHash<QString, TextRecord> arts;         // "text", "label" by image key
    int lastYearCovered = 0;
    QHash<QString, QString> nationalIndex;   // calendar id -> English name (calendar.json "national")
    NationalCalendar national;               // the national calendar in use, if any
};

// Where painting files are looked for.
struct PictureLocator {
    bool useDownloaded = true;
    QString pictureFolder;     // downloaded paintings
    QString shippedPictures;   // paintings that ship with the program ("Saints"); may be empty
};
