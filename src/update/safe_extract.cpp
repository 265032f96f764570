/*
 * Unpacks a release zip in two passes over the same descriptor. The check pass reads every header
 * without writing anything; it enforces the entry, depth and declared-size limits and chooses
 * which application folder to keep. The unpack pass rewinds, repeats the per-entry checks and
 * writes only the entries under the chosen folder. Files are created with O_EXCL and O_NOFOLLOW,
 * so a duplicate entry is refused and a symbolic link already at a file's path is not followed.
 * The bytes actually decoded count against the same total limit, and every mode comes from
 * policyMode.
 */
#include "safe_extract.h"

#include <QFile>

#include <archive.h>
#include <archive_entry.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

namespace SafeExtract {

namespace {

// These are the only two accepted top-level names; when an archive holds both, check chooses
// Kalendra.app.
const QByteArray kalendraApp = QByteArrayLiteral("Kalendra.app");
const QByteArray velicorApp = QByteArrayLiteral("Velicor.app");

// With this deleter, unique_ptr frees the reader, so every early return releases it.
struct ArchiveFree {
    void operator()(archive *a) const { archive_read_free(a); }
};
using Archive = std::unique_ptr<archive, ArchiveFree>;

Archive openZip(int fd)
{
    // The second pass must start again from the beginning, because the first pass left the
    // descriptor at the end.
    if (lseek(fd, 0, SEEK_SET) != 0)
        return nullptr;
    Archive a(archive_read_new());
    // Only zip: the one form a release is published in.
    archive_read_support_format_zip(a.get());
    if (archive_read_open_fd(a.get(), fd, 64 * 1024) != ARCHIVE_OK)
        return nullptr;
    return a;
}

EntryFacts factsOf(archive_entry *entry)
{
    EntryFacts facts;
    const char *path = archive_entry_pathname(entry);
    // A missing pathname becomes empty, and entryComponents refuses an empty path.
    facts.path = path ? QByteArray(path) : QByteArray();
    switch (archive_entry_filetype(entry)) {
    case AE_IFREG: facts.type = EntryFacts::Type::file; break;
    case AE_IFDIR: facts.type = EntryFacts::Type::folder; break;
    case AE_IFLNK: facts.type = EntryFacts::Type::symlink; break;
    default: facts.type = EntryFacts::Type::other; break;
    }
    // Either kind of link counts here, so a hard link stored with the regular-file type is still
    // refused by isPlainEntry.
    facts.hasLinkTarget = archive_entry_hardlink(entry) != nullptr || archive_entry_symlink(entry) != nullptr;
    return facts;
}

QString archiveError(archive *a)
{
    const char *text = archive_error_string(a);
    return text ? QString::fromLocal8Bit(text) : QStringLiteral("unreadable archive");
}

QString systemError(const QByteArray &path)
{
    return QFile::decodeName(path) + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno));
}

Result refused(const QString &why)
{
    return {Status::refused, {}, why};
}

Result failed(const QString &why)
{
    return {Status::failed, {}, why};
}

// Creates the folder (and any missing parents below `root`) with mode 0755.
bool makeFolders(const QByteArray &root, const QList<QByteArray> &components, qsizetype count, QString *error)
{
    QByteArray path = root;
    for (qsizetype i = 0; i < count; ++i) {
        path += '/' + components[i];
        if (mkdir(path.constData(), 0755) == 0) {
            chmod(path.constData(), 0755);  // whatever the umask
            continue;
        }
        struct stat st {};
        // An existing folder is accepted, since earlier entries create shared parents. lstat does
        // not follow links, so a file or link already at the path fails instead.
        if (errno == EEXIST && lstat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode))
            continue;
        *error = systemError(path);
        return false;
    }
    return true;
}

// Pass one: every entry is checked, nothing written. Chooses the folder.
Result check(int fd, const Limits &limits)
{
    Archive a = openZip(fd);
    if (!a)
        return refused(QStringLiteral("not a zip archive"));
    qint64 entries = 0;
    qint64 declared = 0;
    bool hasKalendra = false;
    bool hasVelicor = false;
    archive_entry *entry = nullptr;
    int status = ARCHIVE_OK;
    while ((status = archive_read_next_header(a.get(), &entry)) == ARCHIVE_OK) {
        // The count is checked first, so an archive of endless tiny entries is stopped early.
        if (++entries > limits.maxEntries)
            return refused(QStringLiteral("too many entries"));
        const EntryFacts facts = factsOf(entry);
        if (!isPlainEntry(facts))
            return refused(QStringLiteral("not a plain file or folder: ") + QString::fromUtf8(facts.path));
        const auto components = entryComponents(facts, limits);
        if (!components)
            return refused(QStringLiteral("unsafe path: ") + QString::fromUtf8(facts.path));
        // A single-component entry must be the application folder itself, not a file with its
        // name.
        if (components->size() == 1 && facts.type != EntryFacts::Type::folder)
            return refused(QStringLiteral("the application is not a folder"));
        (components->front() == kalendraApp ? hasKalendra : hasVelicor) = true;
        // Sizes the archive leaves unset add nothing here, and negative ones count as zero; the
        // second pass counts the real bytes.
        if (archive_entry_size_is_set(entry))
            declared += std::max<qint64>(archive_entry_size(entry), 0);
        if (declared > limits.maxTotalBytes)
            return refused(QStringLiteral("unpacks to more than the limit"));
        if (archive_read_data_skip(a.get()) != ARCHIVE_OK)
            return refused(archiveError(a.get()));
    }
    // Anything but a clean end of archive, such as a truncated file, refuses the whole archive.
    if (status != ARCHIVE_EOF)
        return refused(archiveError(a.get()));
    if (!hasKalendra && !hasVelicor)
        return refused(QStringLiteral("no application folder"));
    // Example: an archive holding both Kalendra.app/ and Velicor.app/ yields "Kalendra.app", and
    // unpack then skips every Velicor.app entry.
    return {Status::unpacked, QString::fromLatin1(hasKalendra ? kalendraApp : velicorApp), {}};
}

// Writes one file's data, counting it against the total.
Result writeFile(archive *a, const QByteArray &path, unsigned mode, qint64 *total, const Limits &limits)
{
    // O_EXCL makes a second entry for the same path fail with EEXIST, which is reported as a
    // refusal. O_NOFOLLOW refuses a symbolic link already at the path. Mode 0600 keeps the file
    // private until fchmod sets the policy mode.
    const int out = open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (out < 0)
        return errno == EEXIST ? refused(QStringLiteral("entry twice: ") + QFile::decodeName(path))
                               : failed(systemError(path));
    char buffer[64 * 1024];
    Result result{Status::unpacked, {}, {}};
    for (;;) {
        const la_ssize_t n = archive_read_data(a, buffer, sizeof buffer);
        if (n == 0)
            break;
        if (n < 0) {
            result = refused(archiveError(a));
            break;
        }
        *total += n;
        // The running total spans every file, so many files that are each under the limit are
        // still stopped once their sum passes it.
        if (*total > limits.maxTotalBytes) {
            result = refused(QStringLiteral("unpacks to more than the limit"));
            break;
        }
        // The loop is needed because write may store fewer bytes than asked; after EINTR, the same
        // remaining slice is written again.
        for (la_ssize_t done = 0; done < n;) {
            const ssize_t w = write(out, buffer + done, size_t(n - done));
            if (w < 0 && errno == EINTR)
                continue;
            if (w <= 0) {
                result = failed(systemError(path));
                break;
            }
            done += w;
        }
        if (result.status != Status::unpacked)
            break;
    }
    // The policy mode is set only after all the data are written, so it applies only to a complete
    // file.
    if (result.status == Status::unpacked && fchmod(out, mode) != 0)
        result = failed(systemError(path));
    close(out);
    return result;
}

}  // namespace

bool isPlainEntry(const EntryFacts &facts)
{
    return (facts.type == EntryFacts::Type::file || facts.type == EntryFacts::Type::folder) && !facts.hasLinkTarget;
}

std::optional<QList<QByteArray>> entryComponents(const EntryFacts &entry, const Limits &limits)
{
    QByteArray path = entry.path;
    // A backslash is refused outright rather than being treated as a separator.
    if (path.isEmpty() || path.startsWith('/') || path.contains('\\') || path.contains('\0'))
        return std::nullopt;
    // Only one trailing slash is dropped. "Kalendra.app/Contents/" gives [Kalendra.app, Contents],
    // while "Kalendra.app//x" still gives an empty component and is refused.
    if (path.endsWith('/'))
        path.chop(1);
    const QList<QByteArray> components = path.split('/');
    // The depth includes the application folder, so with maxDepth 24 a file can sit at most 23
    // components below it.
    if (components.size() > limits.maxDepth)
        return std::nullopt;
    for (const QByteArray &c : components)
        if (c.isEmpty() || c == "." || c == "..")
            return std::nullopt;
    if (components.front() != kalendraApp && components.front() != velicorApp)
        return std::nullopt;
    return components;
}

unsigned policyMode(const QList<QByteArray> &components, bool folder, unsigned archiveMode)
{
    if (folder)
        return 0755;
    // The launcher at Contents/bin/kalendra under either top-level folder becomes executable
    // whatever its archive bits say.
    if (components.size() == 4 && components[1] == "Contents" && components[2] == "bin" && components[3] == "kalendra")
        return 0755;
    // Any execute bit yields 0755: for example, 0700 gives 0755 and 0664 gives 0644. Setuid,
    // setgid and sticky bits are never carried over.
    return (archiveMode & 0111) ? 0755 : 0644;
}

Result unpack(int archiveFd, const QString &destination, const Limits &limits)
{
    // Nothing is written unless the whole archive first passes check.
    const Result checked = check(archiveFd, limits);
    if (checked.status != Status::unpacked)
        return checked;
    const QByteArray chosen = checked.application.toLatin1();

    Archive a = openZip(archiveFd);
    if (!a)
        return refused(QStringLiteral("not a zip archive"));
    const QByteArray root = QFile::encodeName(destination);
    qint64 total = 0;
    archive_entry *entry = nullptr;
    int status = ARCHIVE_OK;
    while ((status = archive_read_next_header(a.get(), &entry)) == ARCHIVE_OK) {
        // The same checks again: the archive is read a second time.
        const EntryFacts facts = factsOf(entry);
        const auto components = entryComponents(facts, limits);
        if (!isPlainEntry(facts) || !components)
            return refused(QStringLiteral("unsafe entry: ") + QString::fromUtf8(facts.path));
        // Entries under the other application folder are skipped; libarchive skips their unread
        // data at the next header.
        if (components->front() != chosen)
            continue;
        const bool folder = facts.type == EntryFacts::Type::folder;
        const unsigned mode = policyMode(*components, folder, archive_entry_perm(entry));
        QString error;
        // For a file, every component except the last is a folder to create; for a folder, all of
        // them are. This way entries may arrive in any order.
        if (!makeFolders(root, *components, folder ? components->size() : components->size() - 1, &error))
            return failed(error);
        if (folder)
            continue;
        // Example: a destination of /p/w and an entry Kalendra.app/Contents/bin/kalendra write
        // /p/w/Kalendra.app/Contents/bin/kalendra.
        const Result written = writeFile(a.get(), root + '/' + components->join('/'), mode, &total, limits);
        if (written.status != Status::unpacked)
            return written;
    }
    if (status != ARCHIVE_EOF)
        return refused(archiveError(a.get()));
    // This returns check's result, so `application` names the folder that was unpacked.
    return checked;
}

}  // namespace SafeExtract
