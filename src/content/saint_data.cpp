#include "saint_data.h"

#include "content_check.h"
#include "content_readers.h"
#include "day/date_key.h"
#include "day/day_resolution.h"
#include "day/display_names.h"
#include "system/app_bundle.h"
#include "system/clock.h"
#include "system/data_paths.h"
#include "system/system_log.h"
#include "system/whole_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

bool SaintData::useDownloaded = true;

namespace {

// Where one content file may be read from, in order of preference: the
// downloaded copy when allowed and present, then the shipped one.
QStringList candidates(const QString &fileName)
{
    QStringList paths;
    if (SaintData::useDownloaded) {
        const QString local = SaintData::contentFolder() + u'/' + fileName;
        if (QFileInfo(local).isFile())
            paths.append(local);
    }
    const QString shipped = AppBundle::resourcesFolder() + u'/' + fileName;
    if (QFileInfo(shipped).isFile())
        paths.append(shipped);
    return paths;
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

// The paintings that ship with the program, as "name<TAB>size" lines in name
// order. Reading 30 MB of paintings at every start would be too slow; a
// painting replaced by another copy changes its size, so names and sizes are
// enough to tell one shipped set from the next. Empty when none ship, so the
// stamp of the content files alone stays what it always was.
QByteArray shippedPaintingsManifest(const QString &folder)
{
    QByteArray manifest;
    const QFileInfoList files = QDir(folder).entryInfoList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo &file : files)
        manifest += file.fileName().toUtf8() + '\t' + QByteArray::number(file.size()) + '\n';
    return manifest;
}

// The store's reader on a copy that did not pass ContentCheck::read: what it
// still yields (an empty table, for instance) is taken, as the reader gives it.
bool readAsItIs(const QString &name, const std::optional<QByteArray> &bytes, ContentTables &tables)
{
    if (!bytes)
        return false;
    if (name == u"calendar.json")
        return ContentReaders::readCalendar(*bytes, tables);
    if (name == u"images.json")
        return ContentReaders::readImages(*bytes, tables.credits);
    if (name == u"bios.json")
        return ContentReaders::readTextRecords(*bytes, tables.bios);
    if (name == u"art.json")
        return ContentReaders::readTextRecords(*bytes, tables.arts);
    return ContentReaders::readSources(*bytes, tables.articles);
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

void SaintData::load()
{
    m_locator = {useDownloaded, pictureFolder(), AppBundle::resourcesFolder() + QStringLiteral("/Saints")};

    // Each file is read once; the bytes of the copy in use feed both the stamp
    // and its reader. A downloaded copy the reader cannot use gives way to the
    // shipped one; when no copy is usable, the first one found is read as it is.
    m_stampInput.clear();
    m_stamp.reset();
    for (const QString &file : dataFiles()) {
        std::optional<QByteArray> first;
        bool used = false;
        for (const QString &path : candidates(file)) {
            auto bytes = readAll(path);
            if (!bytes)
                continue;
            if (ContentCheck::read(file, *bytes, m_tables)) {
                m_stampInput.append(*bytes);
                used = true;
                break;
            }
            if (!first)
                first = std::move(bytes);
        }
        if (used)
            continue;
        if (first)
            m_stampInput.append(*first);
        if (!readAsItIs(file, first, m_tables) && file == u"calendar.json")
            SystemLog::write(QStringLiteral("Velicor: could not read calendar.json"));
    }

    // The shipped paintings count too: a new build with new paintings must
    // not reuse wallpapers drawn from the old ones.
    m_stampInput.append(shippedPaintingsManifest(m_locator.shippedPictures));
}

void SaintData::reload()
{
    m_tables.national = {};
    m_tables.nationalIndex.clear();
    m_nationalBytes.clear();
    m_calendarInUse.clear();
    m_refusedCalendars.clear();
    m_tables.names.clear();
    m_tables.calendars.clear();
    m_tables.credits.clear();
    m_tables.articles.clear();
    m_tables.bios.clear();
    m_tables.arts.clear();
    load();
}

QString SaintData::nationalFileName(const QString &calendar) const
{
    if (!m_tables.nationalIndex.contains(calendar))
        return {};
    return ContentCheck::nationalFileName(calendar);
}

bool SaintData::loadNational(const QString &id) const
{
    const QString file = nationalFileName(id);
    if (file.isEmpty())
        return false;
    // The same preference as the content files: the downloaded copy, else the
    // shipped one, whichever is the first that reads.
    for (const QString &path : candidates(file)) {
        const auto bytes = readAll(path);
        NationalCalendar national;
        if (bytes && ContentReaders::readNational(*bytes, id, national)) {
            m_tables.national = std::move(national);
            m_nationalBytes = *bytes;  // enters the stamp when asked for
            return true;
        }
    }
    return false;
}

QString SaintData::usableCalendar(const QString &calendar) const
{
    const QString &general = CalendarChoices::general;
    if (calendar == general || calendar == CalendarChoices::us)
        return calendar;
    if (!calendar.isEmpty() && calendar == m_tables.national.id)
        return calendar;
    if (!m_refusedCalendars.contains(calendar)) {
        if (loadNational(calendar))
            return calendar;
        m_refusedCalendars.insert(calendar);
        QString shown = calendar.left(60);
        for (QChar &c : shown)
            if (c.unicode() < 0x20 || c.unicode() == 0x7f)
                c = u'?';
        SystemLog::write(QStringLiteral("Velicor: calendar \"") + shown
                         + QStringLiteral("\" is unknown or cannot be read; using the General Roman Calendar"));
    }
    return general;
}

DayInfo SaintData::dayInfo(const QString &key, const QDateTime &date, const QString &calendar) const
{
    m_calendarInUse = usableCalendar(calendar);
    return DayResolution::dayInfo(m_tables, m_locator, key, date, m_calendarInUse);
}

DayInfo SaintData::dayInfo(const QDateTime &instant, const QTimeZone &zone, const QString &calendar) const
{
    const QDateTime local = instant.toTimeZone(zone);
    return dayInfo(DateKey::key(local.date()), local, calendar);
}

DayInfo SaintData::dayInfo(const QDateTime &instant, const QString &calendar) const
{
    const QDateTime local = instant.toLocalTime();
    return dayInfo(DateKey::key(local.date()), local, calendar);
}

QStringList SaintData::upcomingPictureFiles(int days, const QString &calendar, const Clock &clock) const
{
    m_calendarInUse = usableCalendar(calendar);
    return DayResolution::upcomingPictureFiles(m_tables, m_locator, days, m_calendarInUse, [&clock] { return clock.now(); },
                                               clock.timeZone());
}

QString SaintData::name(const QString &id) const
{
    return DisplayNames::name(m_tables, id);
}

QSet<QString> SaintData::allPictureFiles() const
{
    QSet<QString> files;
    for (const ImageCredit &credit : m_tables.credits)
        if (DisplayNames::isPlainFileName(credit.file))
            files.insert(credit.file);
    return files;
}
