#include "site_fixture.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonArray>
#include <QJsonObject>

namespace SiteFixture {

namespace {
void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(path.section(u'/', 0, -2));
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}
}  // namespace

QString threePaintings(int offset)
{
    return offset == 20 ? QStringLiteral("far.jpg") : QStringLiteral("p%1.jpg").arg((offset + 3) % 3);
}

QMap<QString, QByteArray> content(int version, const PaintingOfDay &painting)
{
    QJsonObject names, us, general, images, bios, art;
    const QDate today = QDate::currentDate();
    for (int offset = -2; offset <= 20; ++offset) {
        const QString key = today.addDays(offset).toString(QStringLiteral("yyyy-MM-dd"));
        const QString id = QStringLiteral("saint_%1").arg(offset + 2);
        const QString gid = QStringLiteral("g") + id;
        names.insert(id, QStringLiteral("Saint %1, version %2").arg(offset + 2).arg(version));
        // A list of one celebration: appended, since QJsonArray{QJsonArray{…}} is a copy
        // of the inner array with some compilers (clang) and a nested one with others.
        QJsonArray usList, generalList;
        usList.append(QJsonArray{id, QStringLiteral("FEAST")});
        generalList.append(QJsonArray{gid, QStringLiteral("FEAST")});
        us.insert(key, QJsonObject{{QStringLiteral("c"), usList}});
        general.insert(key, QJsonObject{{QStringLiteral("c"), generalList}});
        images.insert(id, QJsonObject{{QStringLiteral("file"), painting(offset)}, {QStringLiteral("artist"), QStringLiteral("Painter %1").arg(version)}});
        images.insert(gid, QJsonObject{{QStringLiteral("file"), QStringLiteral("g") + painting(offset)}});
        bios.insert(id, QJsonObject{{QStringLiteral("bio"), QStringLiteral("Life, version %1").arg(version)}});
    }
    images.insert(QStringLiteral("unused"), QJsonObject{{QStringLiteral("file"), QStringLiteral("kept.jpg")}});
    art.insert(QStringLiteral("saint_2"), QJsonObject{{QStringLiteral("text"), QStringLiteral("Note %1").arg(version)}});

    const QJsonObject calendar{{QStringLiteral("names"), names},
                               {QStringLiteral("calendars"), QJsonObject{{QStringLiteral("us"), us}, {QStringLiteral("general"), general}}},
                               {QStringLiteral("lastYear"), today.year() + 1}};
    return {
        {QStringLiteral("calendar.json"), QJsonDocument(calendar).toJson()},
        {QStringLiteral("images.json"), QJsonDocument(images).toJson()},
        {QStringLiteral("bios.json"), QJsonDocument(bios).toJson()},
        {QStringLiteral("art.json"), QJsonDocument(art).toJson()},
        {QStringLiteral("sources.tsv"), QByteArray("saint_2\tSaint Two (version ") + QByteArray::number(version) + ")\n"},
    };
}

QByteArray painting(qsizetype size, char seed)
{
    QByteArray bytes(size, Qt::Uninitialized);
    quint32 state = 2166136261u ^ static_cast<unsigned char>(seed);
    for (qsizetype i = 0; i < size; ++i) {
        state = state * 1664525u + 1013904223u;
        bytes[i] = static_cast<char>(state >> 24);
    }
    return bytes;
}

void writeContent(const QString &folder, const QMap<QString, QByteArray> &files)
{
    for (auto it = files.cbegin(); it != files.cend(); ++it)
        writeFile(folder + u'/' + it.key(), it.value());
}

void writePainting(const QString &folder, const QString &name, const QByteArray &bytes)
{
    writeFile(folder + QStringLiteral("/img/") + name, bytes);
}

}  // namespace SiteFixture
