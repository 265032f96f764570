#include "app_bundle.h"

#include "info_plist.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace AppBundle {

namespace {

QString &resourcesOverride()
{
    static QString folder;
    return folder;
}

QString executableFolder()
{
    // Works before a QCoreApplication exists, which tool modes rely on.
    const QFileInfo self(QStringLiteral("/proc/self/exe"));
    return QFileInfo(self.canonicalFilePath()).absolutePath();
}

const QString partsSubfolder = QStringLiteral("libexec/kalendra");

}  // namespace

QString programFolder()
{
    // A part runs from <X>/libexec/kalendra; the entry lives in <X>/bin.
    const QString folder = executableFolder();
    if (folder.endsWith(u'/' + partsSubfolder))
        return folder.left(folder.size() - partsSubfolder.size()) + QStringLiteral("bin");
    return folder;
}

QString programFile()
{
    return programFolder() + QStringLiteral("/kalendra");
}

QString partsFolder()
{
    return QDir::cleanPath(programFolder() + QStringLiteral("/../") + partsSubfolder);
}

QString bundleFolder()
{
    // <bundle>/Contents/bin/kalendra
    QDir dir(programFolder());
    if (dir.dirName() != u"bin" || !dir.cdUp() || dir.dirName() != u"Contents")
        return {};
    if (!QFileInfo::exists(dir.filePath(QStringLiteral("Info.plist"))) || !dir.cdUp())
        return {};
    return dir.path().endsWith(u".app") ? dir.path() : QString();
}

QString resourcesFolder()
{
    if (!resourcesOverride().isEmpty())
        return resourcesOverride();
    // The executable does not move while it runs: work the folder out once.
    static const QString installed = [] {
        const QString bundle = bundleFolder();
        if (!bundle.isEmpty())
            return bundle + QStringLiteral("/Contents/Resources");
        return QDir::cleanPath(programFolder() + QStringLiteral("/../share/kalendra"));
    }();
    return installed;
}

QString infoValue(const QString &key)
{
    const QString bundle = bundleFolder();
    if (bundle.isEmpty())
        return {};
    return InfoPlist::read(bundle + QStringLiteral("/Contents/Info.plist")).value(key);
}

QString bundleIdentifier()
{
    return infoValue(QStringLiteral("CFBundleIdentifier"));
}

void setResourcesFolderForTesting(const QString &folder)
{
    resourcesOverride() = folder;
}

}  // namespace AppBundle
