/*
 * Keeps each day entry as a span of JSON text inside one shared byte array and parses it only on
 * lookup. A table is built at once (from a JSON object or by insert) or filled lazily: the first
 * value() may use the one-shot finder, and any later read runs the pending fill once into a
 * scratch table whose bytes and spans it takes over.
 */
#include "calendar_table.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <utility>

CalendarTable::CalendarTable(const QJsonObject &days)
{
    m_entries.reserve(days.size());
    for (auto it = days.constBegin(); it != days.constEnd(); ++it) {
        // Wrapping the value in an array gives the JSON text of any value, scalars included.
        const QByteArray wrapped = QJsonDocument(QJsonArray{it.value()}).toJson(QJsonDocument::Compact);
        // The span skips the opening bracket and drops both brackets: a value 5 appended after 4
        // bytes gives "[5]" at 4, so span {5, 1}.
        const qsizetype begin = m_source.size() + 1;
        m_source.append(wrapped);
        m_entries.insert(it.key(), {begin, wrapped.size() - 2});
    }
}

CalendarTable::CalendarTable(const QByteArray &source, Finder findOne, std::function<void(CalendarTable &)> fill,
                             bool hasEntries)
    : m_source(source), m_pendingFill(std::move(fill)), m_findOne(std::move(findOne)), m_hasPendingEntries(hasEntries)
{
}

const QHash<QString, CalendarTable::Span> &CalendarTable::entries() const
{
    m_findOne = nullptr;
    if (m_pendingFill) {
        CalendarTable filled;
        std::exchange(m_pendingFill, nullptr)(filled);
        m_source = std::move(filled.m_source);
        m_entries = std::move(filled.m_entries);
    }
    return m_entries;
}

void CalendarTable::insert(const QString &key, const QByteArray &source, qsizetype begin, qsizetype length)
{
    Q_ASSERT(m_source.isNull() || m_source.constData() == source.constData());
    if (m_source.isNull())
        m_source = source;  // shared, not copied
    m_entries.insert(key, {begin, length});
}

QJsonValue CalendarTable::value(const QString &key) const
{
    std::optional<Span> span;
    // The finder serves only the first lookup of an unfilled table; exchange clears it, so the
    // next lookup builds the whole index.
    if (m_findOne && m_pendingFill) {
        if (const auto found = std::exchange(m_findOne, nullptr)(key))
            span = Span{found->first, found->second};
    } else if (const auto it = entries().constFind(key); it != m_entries.cend()) {
        span = *it;
    }
    if (!span)
        return QJsonValue(QJsonValue::Undefined);
    const char *text = m_source.constData() + span->begin;
    // Other values are wrapped again so that a scalar parses too.
    if (span->length > 0 && text[0] == '{')
        return QJsonDocument::fromJson(QByteArray::fromRawData(text, span->length)).object();
    QByteArray wrapped;
    wrapped.reserve(span->length + 2);
    wrapped.append('[').append(text, span->length).append(']');
    return QJsonDocument::fromJson(wrapped).array().at(0);
}
