/*
 * Creates the private work folders where a new build is prepared beside the installed bundle, and
 * makes the atomic exchange that swaps the build in. A WorkFolder holds an exclusive flock on its
 * own directory descriptor from creation until destruction. removeLeftovers takes the same lock
 * without blocking, so it deletes only folders that no living WorkFolder holds. After an exchange,
 * the old build sits where the replacement was, so the work folder's destructor removes it.
 */
#include "bundle_swap.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace BundleSwap {

namespace {

QString errnoText()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

int openFolder(const QString &path)
{
    return open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

}  // namespace

QString workFolderPrefix()
{
    return QStringLiteral(".VelicorUpdate-");
}

std::optional<WorkFolder> WorkFolder::create(const QString &installedBundle, QString *error)
{
    const QString parent = QFileInfo(installedBundle).absolutePath();
    // The random UUID keeps two concurrent attempts apart, and mkdir fails rather than reuse a
    // folder that already exists.
    const QString path = parent + u'/' + workFolderPrefix() + QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QByteArray encoded = QFile::encodeName(path);
    if (mkdir(encoded.constData(), 0700) != 0) {
        *error = QStringLiteral("cannot create ") + path + QStringLiteral(": ") + errnoText();
        return std::nullopt;
    }
    const int fd = openFolder(path);
    // Held until the folder is removed: a start-up clean-up leaves it alone.
    if (fd < 0 || flock(fd, LOCK_EX | LOCK_NB) != 0) {
        *error = QStringLiteral("cannot lock ") + path + QStringLiteral(": ") + errnoText();
        if (fd >= 0)
            close(fd);
        // The folder was just made and is still empty, so rmdir is enough.
        rmdir(encoded.constData());
        return std::nullopt;
    }
    return WorkFolder(path, fd);
}

// The moved-from object is left with an empty path, which its destructor treats as owning nothing.
// The folder is therefore removed and the descriptor closed exactly once.
WorkFolder::WorkFolder(WorkFolder &&other) noexcept : m_path(std::move(other.m_path)), m_fd(other.m_fd)
{
    other.m_fd = -1;
    other.m_path.clear();
}

WorkFolder::~WorkFolder()
{
    if (m_path.isEmpty())
        return;
    // The folder is removed before the descriptor closes, so the lock holds throughout the removal
    // and a concurrent removeLeftovers skips it.
    QDir(m_path).removeRecursively();
    if (m_fd >= 0)
        close(m_fd);
}

bool WorkFolder::flush() const
{
    // syncfs flushes the whole file system that holds the folder, not just this folder.
    return syncfs(m_fd) == 0;
}

QString exchange(const QString &installed, const QString &replacement)
{
    const QByteArray from = QFile::encodeName(installed);
    const QByteArray to = QFile::encodeName(replacement);
    // RENAME_EXCHANGE needs both paths to exist and swaps them in one step; when it fails, neither
    // path moves.
    if (renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_EXCHANGE) != 0)
        return QStringLiteral("cannot exchange ") + installed + QStringLiteral(" for the new build: ") + errnoText();
    // Make the exchange itself durable.
    const int parent = openFolder(QFileInfo(installed).absolutePath());
    if (parent >= 0) {
        fsync(parent);
        close(parent);
    }
    return {};
}

void removeLeftovers(const QString &installedBundle)
{
    const QDir parent = QFileInfo(installedBundle).absoluteDir();
    const QStringList names = parent.entryList({workFolderPrefix() + u'*'}, QDir::Dirs | QDir::Hidden | QDir::NoSymLinks);
    for (const QString &name : names) {
        const QString path = parent.filePath(name);
        struct stat st {};
        // lstat does not follow links, so a symbolic link, a non-folder or a folder owned by
        // another user is skipped.
        if (lstat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != geteuid())
            continue;
        const int fd = openFolder(path);
        if (fd < 0)
            continue;
        // When the lock cannot be taken at once, a live WorkFolder still holds this folder and it
        // is left alone.
        if (flock(fd, LOCK_EX | LOCK_NB) == 0)
            QDir(path).removeRecursively();
        close(fd);
    }
}

}  // namespace BundleSwap
