/*
 * Writes small application folders to disk or into zip archives, reads and hashes files, and
 * publishes archives and manifests under a temporary folder that an nginx server serves. writeApp
 * and addApp lay out the same tree: an Info.plist, each path in programFiles as a shell script
 * that prints the marker, and a calendar.json resource. That lets a folder on disk be compared
 * with one unpacked from an archive. Site creates its download folder before starting nginx on its
 * temporary folder. publish writes the archive first and then the manifest that names it.
 */
#include "update_fixture.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>

namespace UpdateFixture {

QByteArray infoPlist(const QString &id, const QString &version)
{
    // The id and version are spliced in as UTF-8 without XML escaping, so only plain values give a
    // well-formed plist; readers find them under CFBundleIdentifier and CFBundleVersion.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\">\n<dict>\n"
           "\t<key>CFBundleIdentifier</key>\n\t<string>" + id.toUtf8() + "</string>\n"
           "\t<key>CFBundleVersion</key>\n\t<string>" + version.toUtf8() + "</string>\n"
           "</dict>\n</plist>\n";
}

static QByteArray program(const QByteArray &marker)
{
    // Every program file gets this same script, so reading any one of them shows which release it
    // came from; marker "new" gives "#!/bin/sh\necho new\n".
    return "#!/bin/sh\necho " + marker + "\n";
}

void writeApp(const QString &folder, const QString &id, const QString &version, const QByteArray &marker)
{
    // writeFile creates missing parent folders and truncates existing files, so writeApp can
    // rewrite an installed folder in place between cases.
    writeFile(folder + QStringLiteral("/Contents/Info.plist"), infoPlist(id, version));
    for (const QString &file : programFiles) {
        writeFile(folder + file, program(marker));
        // Owner gets read, write and execute and others get read and execute; the group gets no
        // bits.
        QFile::setPermissions(folder + file,
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther);
    }
    writeFile(folder + QStringLiteral("/Contents/Resources/calendar.json"), "{}");
}

void addApp(ZipWriter &zip, const QByteArray &top, const QString &id, const QString &version, const QByteArray &marker)
{
    // Folders are added explicitly, parents before children, matching what writeApp gets
    // implicitly from mkpath.
    zip.addFolder(top);
    zip.addFolder(top + "/Contents");
    zip.addFile(top + "/Contents/Info.plist", infoPlist(id, version));
    zip.addFolder(top + "/Contents/bin");
    zip.addFolder(top + "/Contents/libexec");
    zip.addFolder(top + "/Contents/libexec/kalendra");
    for (const QString &file : programFiles)
        zip.addFile(top + file.toUtf8(), program(marker), 0100755);
    zip.addFolder(top + "/Contents/Resources");
    zip.addFile(top + "/Contents/Resources/calendar.json", "{}");
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    // A missing or unreadable file reads as an empty array, so a comparison with expected content
    // fails instead of aborting.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    // Missing parents are made first; a failed open or a short write aborts the whole test binary
    // through qFatal, so no test runs on a half-written fixture.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

QString sha256Hex(const QByteArray &bytes)
{
    // Always 64 lower-case hex characters.
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

QStringList entries(const QString &folder)
{
    // Hidden and system entries are included and the list is sorted by name, so any dot folder or
    // leftover beside the installed app shows up in a comparison.
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
}

Site::Site()
{
    // The download folder is created before the server starts on the temporary folder, whose path
    // serves as the site root.
    QDir().mkpath(downloads());
    m_nginx = std::make_unique<NginxServer>(m_dir.path());
}

QUrl Site::manifestUrl() const
{
    // Appended without a separator, so this relies on root() ending in '/'.
    return QUrl(root() + QStringLiteral("velicor/download/latest.json"));
}

void Site::publish(const QByteArray &archive, qint64 build, const QJsonObject &extra, const QString &name)
{
    // The archive is written before the manifest, so the manifest never names a file that is not
    // there yet.
    writeFile(downloads() + u'/' + name, archive);
    // The zip name is relative, so it is resolved against the manifest's own address.
    QJsonObject manifest{{QStringLiteral("build"), double(build)},
                         {QStringLiteral("zip"), name},
                         {QStringLiteral("sha256"), sha256Hex(archive)}};
    // insert replaces keys already present, so extra can override zip or sha256 as well as add
    // keys such as signature.
    for (auto it = extra.begin(); it != extra.end(); ++it)
        manifest.insert(it.key(), it.value());
    publishManifest(QJsonDocument(manifest).toJson(QJsonDocument::Compact));
}

void Site::publishManifest(const QByteArray &body)
{
    writeFile(downloads() + QStringLiteral("/latest.json"), body);
}

int Site::requestsFor(const QString &path) const
{
    int count = 0;
    // The second space-separated field of each recorded line is compared exactly with path, as in
    // "GET /x.zip HTTP/1.1"; repeated fetches each count.
    for (const QString &line : m_nginx->requests())
        if (line.section(u' ', 1, 1) == path)
            ++count;
    return count;
}

}  // namespace UpdateFixture
