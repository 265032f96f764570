#pragma once

#include <QHash>
#include <QString>

// Reads the string values of a flat XML property list (the top-level <dict> of
// an Info.plist). Values of other types are left out.
namespace InfoPlist {

QHash<QString, QString> read(const QString &path);
QHash<QString, QString> parse(const QByteArray &xml);

}  // namespace InfoPlist
