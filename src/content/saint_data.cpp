#include "saint_data.h"

#include "content_readers.h"
#include "day/date_key.h"
#include "day/day_resolution.h"
#include "day/display_names.h"
#include "day/labels.h"
#include "platform/app_bundle.h"
#include "platform/data_paths.h"
#include "platform/sha256.h"
#include "platform/system_log.h"
#include "platform/whole_file.h"

#include <QFile>
#include <QFileInfo>

bool SaintData::useDownloaded = true;

namespace {

// Where one content file is read from: the downloaded copy when allowed and
// present, else the shipped one.
QString resource(const QString &fileName)
{
    if (SaintData::useDownloaded) {
        const QString local = SaintData::contentFolder() + u'/' + fileName;
        if (QFileInfo(local).isFile())
            return local;
    }
    const QString shipped = AppBundle::resourcesFolder() + u'/' + fileName;
    return QFileInfo(shipped).isFile() ? shipped : QString();
}

std::optional<QByteArray> readAll(const QString &path)
{
    if (path.isEmpty())
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray bytes = WholeFile::readToEnd(file);
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return bytes;
}

}  // namespace

SaintData::SaintData()
{
    load();
}

SaintData &SaintData::shared()
{
    static SaintData instance;
    return instance;
}

QString SaintData::contentFolder()
{
    return DataPaths::contentFolder();
}

QString SaintData::pictureFolder()
{
    return DataPaths::pictureFolder();
}

const QStringList &SaintData::dataFiles()
{
    static const QStringList files{QStringLiteral("calendar.json"), QStringLiteral("images.json"),
                                   QStringLiteral("bios.json"), QStringLiteral("art.json"),
                                   QStringLiteral("sources.tsv")};
    return files;
}

QString SaintData::key(const QDateTime &instant)
{
    return DateKey::key(instant);
}

std::optional<QDateTime> SaintData::date(const QString &key)
{
    return DateKey::date(key);
}

QString SaintData::seasonName(const QString &season)
{
    return DayLabels::seasonName(season);
}

QString SaintData::rankLabel(const QString &rank, const QString &season)
{
    return DayLabels::rankLabel(rank, season);
}

LiturgicalColor SaintData::color(const Celebration &celebration, const QString &name, const QString &season)
{
    return DayLabels::color(celebration, name, season);
}

std::pair<QString, std::optional<QString>> SaintData::split(const QString &name)
{
    return DayLabels::split(name);
}

QString SaintData::sundayCycle(const QDateTime &instant)
{
    return DayLabels::sundayCycle(instant);
}

void SaintData::load()
{
    m_locator = {useDownloaded, pictureFolder(), AppBundle::resourcesFolder() + QStringLiteral("/Saints")};

    // Each file is read once; its bytes feed both the stamp and its reader.
    QByteArray contents[5];
    bool found[5] = {};
    m_stampInput.clear();
    m_stamp.reset();
    for (int i = 0; i < 5; ++i) {
        if (auto bytes = readAll(resource(dataFiles()[i]))) {
            contents[i] = std::move(*bytes);
            found[i] = true;
            m_stampInput.append(contents[i]);
        }
    }

    if (!found[0] || !ContentReaders::readCalendar(contents[0], m_tables))
        SystemLog::write(QStringLiteral("Velicor: could not read calendar.json"));
    if (found[1])
        ContentReaders::readImages(contents[1], m_tables.credits);
    if (found[2])
        ContentReaders::readTextRecords(contents[2], m_tables.bios);
    if (found[3])
        ContentReaders::readTextRecords(contents[3], m_tables.arts);
    if (found[4])
        ContentReaders::readSources(contents[4], m_tables.articles);
}

void SaintData::reload()
{
    m_tables.names.clear();
    m_tables.calendars.clear();
    m_tables.credits.clear();
    m_tables.articles.clear();
    m_tables.bios.clear();
    m_tables.arts.clear();
    load();
}

DayInfo SaintData::dayInfo(const QString &key, const QDateTime &date, const QString &calendar) const
{
    return DayResolution::dayInfo(m_tables, m_locator, key, date, calendar);
}

DayInfo SaintData::dayInfo(const QDateTime &instant, const QString &calendar) const
{
    return dayInfo(key(instant), instant, calendar);
}

QStringList SaintData::upcomingPictureFiles(int days, const QString &calendar) const
{
    return DayResolution::upcomingPictureFiles(m_tables, m_locator, days, calendar,
                                               [] { return QDateTime::currentDateTime(); });
}

QString SaintData::name(const QString &id) const
{
    return DisplayNames::name(m_tables, id);
}

std::optional<QString> SaintData::imageURL(const QString &key) const
{
    return DisplayNames::imageURL(m_tables, m_locator, key);
}

QSet<QString> SaintData::allPictureFiles() const
{
    QSet<QString> files;
    for (const ImageCredit &credit : m_tables.credits)
        if (DisplayNames::isPlainFileName(credit.file))
            files.insert(credit.file);
    return files;
}

QString SaintData::stamp() const
{
    if (!m_stamp) {
        Sha256 hash;
        for (const QByteArray &bytes : m_stampInput)
            hash.addData(bytes);
        m_stamp = QString::fromLatin1(hash.hexResult().left(8));
        m_stampInput.clear();
    }
    return *m_stamp;
}
