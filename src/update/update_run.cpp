/*
 * Runs one update attempt from start to finish on the calling thread. runUpdate fetches the
 * bounded manifest and stops quietly unless it offers a newer build. install then streams the
 * archive into a new work folder while hashing it, checks the digest and the optional signature on
 * that same descriptor, and unpacks it. It then validates the unpacked Info.plist and required
 * programs, and exchanges the new application with the installed one. Rejections and failures are
 * logged through end; the noManifest, upToDate and installed endings log nothing here.
 */
#include "update_run.h"

#include "system/sha256.h"
#include "system/system_log.h"
#include "update/bundle_swap.h"
#include "update/http_download.h"
#include "update/signature.h"
#include "update/strict_plist.h"

#include <QFile>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

using Ending = UpdateOutcome::Ending;

// Logs the line and returns it with build 0, so the caller sees exactly the text that was written.
UpdateOutcome end(Ending ending, const QString &line)
{
    SystemLog::write(line);
    return {ending, 0, line};
}

UpdateOutcome downloadRejected()
{
    return end(Ending::downloadRejected, UpdateRules::downloadRejectedLine());
}

UpdateOutcome packageRejected()
{
    return end(Ending::packageRejected, UpdateRules::packageRejectedLine());
}

UpdateOutcome failed(const QString &error)
{
    return end(Ending::failed, UpdateRules::failedLine(error));
}

// Reads errno at call time, so it must be called before anything else can change errno.
QString errnoText(const QString &what)
{
    return what + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno));
}

// Owns one descriptor and closes it when it goes out of scope. Copying is deleted so only one
// owner closes it, and a negative value from a failed open is never closed.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    ~FileDescriptor()
    {
        if (m_fd >= 0)
            close(m_fd);
    }
    FileDescriptor(const FileDescriptor &) = delete;
    FileDescriptor &operator=(const FileDescriptor &) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

bool writeAll(int fd, const QByteArray &bytes)
{
    // write may accept only part of the buffer, so the loop resumes from the offset until every
    // byte is out.
    for (qsizetype done = 0; done < bytes.size();) {
        const ssize_t n = write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        // A write interrupted by a signal is retried with the same remaining bytes.
        if (n < 0 && errno == EINTR)
            continue;
        // A write of zero bytes counts as failure, as errors do, so the loop cannot spin forever.
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

// The signature covers the very bytes that were hashed and will be unpacked.
bool signatureHolds(int fd, qint64 size, const QByteArray &key, const QByteArray &signature)
{
    // An empty mapping is invalid, so an empty download fails the signature check.
    if (size <= 0)
        return false;
    // Maps the open file read-only rather than copying it into memory, so the bytes checked are
    // those of the descriptor that was hashed and will be unpacked.
    void *mapped = mmap(nullptr, size_t(size), PROT_READ, MAP_PRIVATE, fd, 0);
    if (mapped == MAP_FAILED)
        return false;
    const bool valid = Signature::verify(key, signature, static_cast<const unsigned char *>(mapped), size_t(size));
    // Unmapped before returning; the descriptor itself stays open for unpacking.
    munmap(mapped, size_t(size));
    return valid;
}

// lstat does not follow symbolic links, so a symlink carrying a required program's name counts as
// missing.
bool isRegularFile(const QString &path)
{
    struct stat st {};
    return lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode);
}

UpdateOutcome install(const UpdateSetup &setup, const UpdateRules::Manifest &manifest, const QUrl &manifestFinalUrl,
                      HttpDownload &http)
{
    // Checked before anything is created on disk.
    if (!UpdateRules::mayFetchArchive(manifest.archive, manifestFinalUrl, setup.siteFromEnvironment))
        return downloadRejected();

    QString error;
    auto work = BundleSwap::WorkFolder::create(setup.installedBundle, &error);
    if (!work)
        return failed(error);

    // Streamed to disk and hashed as it arrives; the same file is verified and unpacked.
    const QString archivePath = work->path() + QStringLiteral("/update.zip");
    // O_EXCL and O_NOFOLLOW refuse an existing file or a symlink at this path. Mode 0600 limits
    // access to the owner.
    const FileDescriptor archive(
        open(QFile::encodeName(archivePath).constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (archive.get() < 0)
        return failed(errnoText(archivePath));
    Sha256 hash;
    qint64 size = 0;
    // Each chunk is written before it is hashed, so the digest covers exactly the bytes on disk. A
    // write error makes the sink return false.
    const DownloadResult download = http.get(manifest.archive, setup.maxArchiveBytes, UpdateRules::archiveIdleTimeoutMs,
                                             [&](const QByteArray &chunk) {
                                                 if (!writeAll(archive.get(), chunk))
                                                     return false;
                                                 hash.addData(chunk);
                                                 size += chunk.size();
                                                 return true;
                                             });
    // A local write failure is reported as failed with the archive's path, not as a rejected
    // download.
    if (download.sinkFailed)
        return failed(errnoText(archivePath));
    // Any transfer that did not complete counts as a rejected download.
    if (!download.complete)
        return downloadRejected();
    const auto digest = hash.hexResult();
    if (!digest)
        return failed(QStringLiteral("could not compute the digest of ") + archivePath);
    // A published digest of the wrong length, or any mismatch, rejects the archive.
    if (!UpdateRules::digestMatches(manifest.sha256, *digest))
        return downloadRejected();
    // With a key built in, a missing signature or one that does not verify rejects the download.
    // With an empty key this check is skipped.
    if (!setup.publicKey.isEmpty()
        && !(manifest.signature && signatureHolds(archive.get(), size, setup.publicKey, *manifest.signature)))
        return downloadRejected();

    // Unpacks from the same open descriptor, so the verified file is the one extracted. failed
    // reports a local error; refused reports archive content that was not accepted.
    const SafeExtract::Result unpacked = SafeExtract::unpack(archive.get(), work->path(), setup.limits);
    if (unpacked.status == SafeExtract::Status::failed)
        return failed(unpacked.error);
    if (unpacked.status == SafeExtract::Status::refused)
        return packageRejected();

    // unpacked.application names the application folder inside the work folder.
    const QString found = work->path() + u'/' + unpacked.application;
    const auto info = StrictPlist::read(found + QStringLiteral("/Contents/Info.plist"));
    if (!info)
        return packageRejected();
    // Compared as optionals: the package must carry the running application's identifier as a
    // string value, and may lack one only if the running application does too.
    if (StrictPlist::stringValue(*info, QStringLiteral("CFBundleIdentifier")) != setup.bundleIdentifier)
        return packageRejected();
    // For example, with the manifest promising 42 and build 40 running, a package of build 41 is
    // refused and one of 42 or more is accepted.
    const qint64 build =
        UpdateRules::buildNumber(StrictPlist::stringValue(*info, QStringLiteral("CFBundleVersion")).value_or(QString()));
    // At least what was promised, and never the running build or an older one.
    if (build < manifest.build || build <= setup.currentBuild)
        return packageRejected();
    // The entry alone cannot run the tray: it starts its parts, so an
    // application without them would end the program at its relaunch.
    for (const char *program : {"/Contents/bin/kalendra", "/Contents/libexec/kalendra/kalendra-app",
                                "/Contents/libexec/kalendra/kalendra-prepare"})
        if (!isRegularFile(found + QLatin1String(program)))
            return packageRejected();

    // A flush failure ends the run before the installed application is touched.
    if (!work->flush())
        return failed(errnoText(work->path()));
    // An empty string means the exchange succeeded.
    const QString swapError = BundleSwap::exchange(setup.installedBundle, found);
    if (!swapError.isEmpty())
        return failed(swapError);
    // The old application now sits in the work folder, removed with it.
    return {Ending::installed, build, {}};
}

}  // namespace

UpdateOutcome runUpdate(const UpdateSetup &setup)
{
    // An invalid manifest URL (no site) or a disallowed scheme ends quietly as noManifest, without
    // logging.
    if (!UpdateRules::mayFetchManifest(setup.manifestUrl, setup.siteFromEnvironment))
        return {Ending::noManifest, 0, {}};

    // The same HttpDownload fetches the manifest and then, through install, the archive.
    HttpDownload http;
    QByteArray body;
    const DownloadResult fetched =
        http.get(setup.manifestUrl, UpdateRules::maxManifestBytes, UpdateRules::manifestTimeoutMs,
                 [&body](const QByteArray &chunk) {
                     // The body stays within maxManifestBytes, the limit passed to get.
                     body += chunk;
                     return true;
                 });
    if (!fetched.complete)
        return {Ending::noManifest, 0, {}};
    // Relative archive references resolve against the address the manifest was finally fetched
    // from, not the one requested.
    const auto manifest = UpdateRules::readManifest(body, fetched.finalUrl);
    if (!manifest)
        return {Ending::noManifest, 0, {}};
    // An equal or older offered build ends as upToDate. Only a strictly newer one logs the
    // updating line and installs.
    if (setup.currentBuild >= manifest->build)
        return {Ending::upToDate, 0, {}};

    SystemLog::write(UpdateRules::updatingLine(setup.currentBuild, manifest->build));
    return install(setup, *manifest, fetched.finalUrl, http);
}
