#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

// Unpacks a downloaded zip archive holding the application folder, accepting
// nothing but regular files and folders inside "Kalendra.app" or "Velicor.app"
// at the top level. The whole archive is checked before anything is written,
// and the unpacked size is counted as it is written, so a lying archive is
// stopped as well.
namespace SafeExtract {

struct Limits {
    qint64 maxEntries = 5000;
    int maxDepth = 24;  // path components, the application folder included
    qint64 maxTotalBytes = 512LL * 1024 * 1024;
};

// What the archive says about one entry.
struct EntryFacts {
    QByteArray path;  // as stored, "/"-separated
    enum class Type { file, folder, symlink, other } type = Type::file;
    bool hasLinkTarget = false;  // a hard or symbolic link
};

// Regular files and folders only: no links of either kind, devices or FIFOs.
bool isPlainEntry(const EntryFacts &entry);

// The entry's path components when it may be unpacked, or nothing: no
// absolute path, no "." or ".." or empty component, no backslash, no other
// top-level name than the two application folders, not too deep.
std::optional<QList<QByteArray>> entryComponents(const EntryFacts &entry, const Limits &limits);

// The mode an unpacked item gets, whatever the archive says: folders 0755,
// the program Contents/bin/kalendra 0755, other files 0755 when the archive
// marks them executable and 0644 otherwise. Never setuid, setgid or sticky.
unsigned policyMode(const QList<QByteArray> &components, bool folder, unsigned archiveMode);

enum class Status { unpacked, refused, failed };
struct Result {
    Status status = Status::failed;
    QString application;  // the folder chosen: "Kalendra.app", else "Velicor.app"
    QString error;        // for `failed` and `refused`: what went wrong
};

// Unpacks the archive open at `archiveFd` (read from its start) into the
// existing, empty folder `destination`. `refused`: the archive is corrupt or
// holds something it must not; `failed`: writing the files failed.
Result unpack(int archiveFd, const QString &destination, const Limits &limits = {});

}  // namespace SafeExtract
