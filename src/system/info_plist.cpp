#include "info_plist.h"

#include <QFile>
#include <QXmlStreamReader>

namespace InfoPlist {

QHash<QString, QString> parse(const QByteArray &xml)
{
    QHash<QString, QString> values;
    QXmlStreamReader reader(xml);
    int depth = 0;  // nesting of <dict>/<array>; only the top dict's own keys count
    QString key;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            const auto name = reader.name();
            if (name == u"dict" || name == u"array") {
                ++depth;
                key.clear();
            } else if (depth == 1 && name == u"key") {
                key = reader.readElementText();
            } else if (depth == 1 && name == u"string" && !key.isEmpty()) {
                values.insert(key, reader.readElementText());
                key.clear();
            } else if (depth == 1) {
                key.clear();
            }
        } else if (reader.isEndElement()) {
            const auto name = reader.name();
            if (name == u"dict" || name == u"array")
                --depth;
        }
    }
    if (reader.hasError())
        return {};
    return values;
}

QHash<QString, QString> read(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return parse(file.read(1 << 20));
}

}  // namespace InfoPlist
