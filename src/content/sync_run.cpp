#include "sync_run.h"

#include "saint_data.h"
#include "sync_rules.h"
#include "day/date_key.h"
#include "system/clock.h"
#include "system/settings.h"
#include "system/system_log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <optional>

namespace {

// The new file replaces the old one only once it is complete. Returns the
// error's description on failure.
std::optional<QString> writeAtomically(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    if (file.write(bytes) != bytes.size() || !file.commit())
        return file.errorString();
    return std::nullopt;
}

std::optional<QByteArray> readLocal(const QString &path, qint64 expectedSize)
{
    QFile file(path);
    if (file.size() != expectedSize || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

// Also true for a dangling symbolic link, which a save would write through.
bool isPresent(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

bool isUsableCopy(const QString &path, const QString &name)
{
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        return false;
    ContentTables tables;
    return ContentCheck::read(name, file.readAll(), tables);
}

std::optional<QByteArray> storedEtag(const QString &name)
{
    const auto tag = Settings::etag(name);
    if (!tag)
        return std::nullopt;
    const QByteArray bytes = tag->toLatin1();
    if (!SyncRules::isStorableEtag(bytes))
        return std::nullopt;
    return bytes;
}

// The tag describes the local copy: a response without a usable one removes it.
void storeEtag(const QString &name, const std::optional<QByteArray> &tag)
{
    if (tag && SyncRules::isStorableEtag(*tag))
        Settings::setEtag(name, QString::fromLatin1(*tag));
    else
        Settings::setEtag(name, std::nullopt);
}

}  // namespace

SyncRun::SyncRun(const QUrl &website, const Folders &folders, Store store, const Clock &clock,
                 const SyncRules::Deadlines &deadlines)
    : m_website(website), m_folders(folders), m_store(std::move(store)), m_clock(clock), m_deadlines(deadlines)
{
}

bool SyncRun::run()
{
    m_runDeadline = QDeadlineTimer(m_deadlines.run);
    QDir().mkpath(m_folders.pictures);
    // What a new calendar.json must keep, and the paintings named so far.
    m_expected = {m_store.calendarNames(), DateKey::key(m_clock.now(), m_clock.timeZone())};
    const QSet<QString> namedBefore = m_store.allPictureFiles();

    bool changed = false;
    bool imagesReplaced = false;
    for (const QString &name : SaintData::dataFiles()) {
        if (fetchDataFile(name)) {
            changed = true;
            imagesReplaced = imagesReplaced || name == u"images.json";
        }
    }
    if (changed)
        m_store.reload();

    // A national calendar in use is one more content file, named by the index
    // of the calendar.json just read; it is fetched like the others.
    const QString national = m_store.nationalFile ? m_store.nationalFile() : QString();
    if (!national.isEmpty() && fetchDataFile(national)) {
        changed = true;
        m_store.reload();
    }

    for (const QString &name : m_store.upcomingPictureFiles()) {
        if (!SyncRules::isSafePaintingName(name))
            continue;
        const QString destination = m_folders.pictures + u'/' + name;
        if (!isPresent(destination) && download(QStringLiteral("img/") + name, destination))
            changed = true;
    }

    removeStalePaintings(namedBefore, m_store.allPictureFiles(), imagesReplaced);
    return changed;
}

bool SyncRun::fetchDataFile(const QString &name)
{
    const QString local = m_folders.content + u'/' + name;
    // Without a local copy the program can use, the tag means nothing: ask for
    // the whole file, so that a copy the store passes over gets repaired.
    const auto tag = isUsableCopy(local, name) ? storedEtag(name) : std::nullopt;
    const auto deadline = timeLeft(m_deadlines.contentFile);
    if (deadline <= std::chrono::milliseconds::zero())
        return false;
    const HttpResult response = m_http.get(urlFor(name), deadline, tag);
    if (!response.complete || response.status != 200 || !SyncRules::isAcceptableContent(name, response.body))
        return false;
    // On top of that, the program must be able to use it: read by the store's
    // own reader, not empty, and for the calendar still covering today.
    if (!ContentCheck::acceptableDownload(name, response.body, m_expected))
        return false;

    if (readLocal(local, response.body.size()) == response.body) {
        storeEtag(name, response.etag);
        return false;
    }

    std::optional<QString> error;
    const QString folder = QFileInfo(local).path();
    if (!QDir().mkpath(folder))
        error = QStringLiteral("cannot create the folder ") + folder;
    else
        error = writeAtomically(local, response.body);
    if (error) {
        SystemLog::write(QStringLiteral("Velicor: could not save ") + name + QStringLiteral(": ") + *error);
        return false;
    }
    storeEtag(name, response.etag);
    return true;
}

bool SyncRun::download(const QString &path, const QString &destination)
{
    const auto deadline = timeLeft(m_deadlines.painting);
    if (deadline <= std::chrono::milliseconds::zero())
        return false;
    const HttpResult response = m_http.get(urlFor(path), deadline);
    if (!response.complete || response.status != 200 || !SyncRules::isAcceptablePainting(response.body))
        return false;
    if (const auto error = writeAtomically(destination, response.body)) {
        SystemLog::write(QStringLiteral("Velicor: could not save ") + path + QStringLiteral(": ") + *error);
        return false;
    }
    return true;
}

QUrl SyncRun::urlFor(const QString &path) const
{
    // Set as a decoded path: a "?", "#" or "%" in a name stays part of the name.
    QUrl url = m_website;
    url.setPath(m_website.path() + path, QUrl::DecodedMode);
    return url;
}

std::chrono::milliseconds SyncRun::timeLeft(std::chrono::milliseconds perRequest) const
{
    const auto left = std::chrono::milliseconds(m_runDeadline.remainingTime());
    return std::max(std::chrono::milliseconds::zero(), std::min(perRequest, left));
}

void SyncRun::removeStalePaintings(const QSet<QString> &before, const QSet<QString> &after, bool imagesReplaced) const
{
    QDir folder(m_folders.pictures);
    const QStringList entries = folder.entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &entry : SyncRules::stalePaintings(entries, before, after, imagesReplaced))
        folder.remove(entry);
}
