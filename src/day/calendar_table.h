#pragma once

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <functional>
#include <optional>
#include <utility>

// One calendar table: date key -> day entry. The entries are kept as the JSON
// text they were read from (a slice of the file's bytes, which the table
// shares) and parsed only when a day is looked up, so loading 31 years of two
// calendars does not build tens of thousands of JSON containers up front.
class CalendarTable {
public:
    CalendarTable() = default;
    // A table holding the members of `days` (used by tests and small tools).
    CalendarTable(const QJsonObject &days);  // NOLINT(google-explicit-constructor): reads like the JSON it stands for

    // Where the entry of one key lies in `source`: its JSON text's start and length.
    using Finder = std::function<std::optional<std::pair<qsizetype, qsizetype>>(const QString &key)>;

    // A table whose entries `fill` inserts when they are first needed, not now.
    // The first lookup of a day asks `findOne` instead (one pass over the text
    // without building an index), so a tool that draws one day indexes nothing;
    // any further read indexes the whole table. `hasEntries` tells, before
    // that, whether `fill` will insert anything (isEmpty() indexes nothing).
    CalendarTable(const QByteArray &source, Finder findOne, std::function<void(CalendarTable &)> fill,
                  bool hasEntries);

    // Adds (or replaces) the entry `key` whose JSON text is source[begin, begin + length).
    // Every entry of one table must come from the same `source`.
    void insert(const QString &key, const QByteArray &source, qsizetype begin, qsizetype length);

    // The day entry under `key`, parsed; an undefined value when there is none.
    QJsonValue value(const QString &key) const;
    bool contains(const QString &key) const { return entries().contains(key); }
    qsizetype size() const { return entries().size(); }
    bool isEmpty() const { return m_pendingFill ? !m_hasPendingEntries : entries().isEmpty(); }
    void reserve(qsizetype size) { m_entries.reserve(size); }
    void squeeze() { m_entries.squeeze(); }

private:
    struct Span {
        qsizetype begin = 0;
        qsizetype length = 0;
    };
    const QHash<QString, Span> &entries() const;

    // Mutable for the deferred filling only; tables are used on one thread.
    mutable QByteArray m_source;
    mutable QHash<QString, Span> m_entries;
    mutable std::function<void(CalendarTable &)> m_pendingFill;  // set until filled in
    mutable Finder m_findOne;                                     // set until used once
    bool m_hasPendingEntries = false;                             // what the pending fill will give
};
