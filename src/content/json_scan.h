#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

// A checking scanner for JSON text that finds where values are without
// building them. It accepts exactly what QJsonDocument::fromJson accepts for a
// document whose top level is an object or an array (the same leniencies:
// a leading byte-order mark, "1." and ".5", control characters and unknown
// escapes inside strings, where a backslash escapes exactly one byte, even one
// of 0x80 or more; the same limits: nesting up to 1024 levels, UTF-8 strings,
// finite numbers), so a reader can check a whole file first and then parse
// only the parts it needs. Keys keep a leading U+FEFF, which QJsonDocument
// would drop.
namespace JsonScan {

struct Span {
    qsizetype begin = 0;  // first byte of the value
    qsizetype end = 0;    // one past its last byte
};

struct Member {
    QString key;
    Span value;
};

// Where the large containers near the top of a document end, as document()
// found them while checking it, so that walking their parents' members later
// need not read them again.
class Outline {
public:
    // The end of the container whose opening bracket is at `begin`, when it
    // was recorded.
    std::optional<qsizetype> endOf(qsizetype begin) const;

private:
    friend std::optional<Span> document(const QByteArray &bytes, Outline *outline);
    QList<Span> m_containers;  // by their begins
};

// The span of the top-level value when `bytes` is a well-formed document.
// With `outline`, also records there where the large containers of the first
// few levels end (for forEachMember() and members() on the same bytes).
std::optional<Span> document(const QByteArray &bytes, Outline *outline = nullptr);

// Calls `visit(member)` for each member of the object at `span`, in order, and
// returns true; returns false (calling nothing) when the value there is not an
// object. `span` must come from text that document() accepted, and `outline`,
// when given, from that same check.
bool forEachMember(const QByteArray &bytes, Span span, const std::function<void(const Member &)> &visit,
                   const Outline *outline = nullptr);

// The members of the object at `span`, in order, when the value there is an object.
std::optional<QList<Member>> members(const QByteArray &bytes, Span span, const Outline *outline = nullptr);

// The value of the last member named `key` of the object at `span` (the one a
// parsed object keeps), found without building the other keys; none when there
// is no such member or the value there is not an object. `span` must come
// from text that document() accepted.
std::optional<Span> lastMember(const QByteArray &bytes, Span span, const QString &key);

}  // namespace JsonScan
