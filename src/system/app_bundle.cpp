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

}  // namespace

QString bundleFolder()
{
    // <bundle>/Contents/bin/kalendra
    QDir dir(executableFolder());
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
        return QDir::cleanPath(executableFolder() + QStringLiteral("/../share/kalendra"));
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
