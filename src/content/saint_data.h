#pragma once

#include "calendar_choices.h"
#include "day/content_tables.h"
#include "day/day_info.h"

#include <QDateTime>
#include <QSet>
#include <QStringList>
#include <QTimeZone>

#include <optional>

class Clock;

// The one in-memory store of the content: calendar tables, names, painting
// credits, article titles, biographies and art notes, read from the five
// content files (a downloaded copy in the content folder first, else the copy
// shipped with the program). Day resolution works on it. Main thread only.
class SaintData {
public:
    static SaintData &shared();

    // When true (the default), downloaded copies are preferred to shipped ones.
    // Tool modes set it before the first use of shared().
    static bool useDownloaded;
    static QString contentFolder();
    static QString pictureFolder();

    static const QStringList &dataFiles();  // in reading and stamp order

    void reload();

    // `calendar` is "general", "us" or a national calendar's id. A national
    // calendar's file is read on its first use (one at a time is kept); an id
    // that is not in the index, or whose file no copy of can be read, gives the
    // General Roman Calendar and one log line.
    DayInfo dayInfo(const QString &key, const QDateTime &date, const QString &calendar) const;
    // The day of an instant: its calendar day in `zone`, or in the process's
    // local time.
    DayInfo dayInfo(const QDateTime &instant, const QTimeZone &zone, const QString &calendar) const;
    DayInfo dayInfo(const QDateTime &instant, const QString &calendar) const;
    // The paintings of `days` days from the clock's today.
    QStringList upcomingPictureFiles(int days, const QString &calendar, const Clock &clock) const;

    QString name(const QString &id) const;

    const QHash<QString, ImageCredit> &credits() const { return m_tables.credits; }
    QSet<QString> allPictureFiles() const;
    // The calendars whose tables were read ("general", "us").
    QStringList calendarNames() const { return m_tables.calendars.keys(); }
    // Every calendar that can be chosen, in the order offered: general, us,
    // then the national calendars of calendar.json's index by name.
    QList<CalendarChoice> calendarChoices() const { return CalendarChoices::ordered(m_tables.nationalIndex); }
    // The content file a sync keeps fresh for `calendar`: "calendars/<id>.json.gz"
    // for a national calendar of the index, else empty.
    QString nationalFileName(const QString &calendar) const;
    // The first eight hexadecimal digits of the SHA-256 of the content files'
    // bytes, in reading order; worked out on first use (tools that draw one day
    // never need it). While a national calendar is in use (the last day asked
    // for was in it), the digest of its file's bytes counts too.
    QString stamp() const;
    int lastYearCovered() const { return m_tables.lastYearCovered; }

    // A store of its own, for tests and tools that must not touch the shared one.
    SaintData();

private:
    void load();
    // The calendar the tables answer for `calendar` (see dayInfo()).
    QString usableCalendar(const QString &calendar) const;
    bool loadNational(const QString &id) const;

    // Mutable for the national calendar only, which is read when first asked for.
    mutable ContentTables m_tables;
    mutable QByteArray m_nationalBytes;   // the loaded national file, for the stamp
    mutable QString m_calendarInUse;      // the calendar of the last day resolved
    mutable QSet<QString> m_refusedCalendars;  // logged once per load
    PictureLocator m_locator;  // fixed at load time
    // The bytes of the files read (shared with the tables that keep them) until
    // the stamp is worked out.
    mutable QList<QByteArray> m_stampInput;
    mutable std::optional<QString> m_stamp;
};
