#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

#include <optional>

// A strict reader for the Info.plist of a downloaded application: an XML
// property list whose top level is one <dict>, without entity declarations,
// with every key unique. Anything else is refused whole.
namespace StrictPlist {

struct Value {
    enum class Kind { string, integer, real, boolean, date, data, array, dict };
    Kind kind = Kind::string;
    QString text;  // the element's text for scalar values; empty for containers
};

using Dict = QHash<QString, Value>;

std::optional<Dict> parse(const QByteArray &xml);
// Refuses files over 1 MiB: an Info.plist is a few hundred bytes.
std::optional<Dict> read(const QString &path);

// The text of a string value; nothing when absent or of another type.
std::optional<QString> stringValue(const Dict &dict, const QString &key);

}  // namespace StrictPlist
