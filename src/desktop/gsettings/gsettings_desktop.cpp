/*
 * Reads and sets the single picture of GSettings-based desktops through the gsettings command.
 * setPictures merges the new assignments into the backend's PictureRecord and gathers one file per
 * listed screen. It then sets that file zoomed, or paints every screen into a hashed JPEG
 * composite shown spanned. Next it writes each picture key that exists and the picture options,
 * and saves the record with the composite's path. currentPicture reads the first key back; when
 * that key names the recorded composite, it answers with the file recorded for the screen instead.
 */
#include "gsettings_desktop.h"

#include "gvariant_text.h"

#include "desktop/picture_record.h"
#include "desktop/screen_canvas.h"
#include "system/data_paths.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QUrl>

GsettingsProfile gnomeProfile()
{
    // GNOME gets both the light and the dark key; setPictures skips the dark one when the schema
    // lacks it.
    return {QStringLiteral("GNOME"), QStringLiteral("gnome"), QStringLiteral("org.gnome.desktop.background"),
            {QStringLiteral("picture-uri"), QStringLiteral("picture-uri-dark")}, true};
}

GsettingsProfile cinnamonProfile()
{
    return {QStringLiteral("Cinnamon"), QStringLiteral("cinnamon"), QStringLiteral("org.cinnamon.desktop.background"),
            {QStringLiteral("picture-uri")}, true};
}

GsettingsProfile mateProfile()
{
    // MATE's key takes a plain path, so keysTakeUri is false.
    return {QStringLiteral("MATE"), QStringLiteral("mate"), QStringLiteral("org.mate.background"),
            {QStringLiteral("picture-filename")}, false};
}

namespace {

const QString gsettings = QStringLiteral("gsettings");
const QString compositeKey = QStringLiteral("composite");

// A composite's name changes with its inputs, so the desktop sees a new file
// and reloads it, and an unchanged layout reuses the file it has.
QString compositePath(const QString &recordName, const QList<CanvasPart> &parts)
{
    // The hash covers each part's area, path and modification time in screen order. Moving a
    // screen or editing an image in place therefore gives a new name.
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const CanvasPart &part : parts) {
        const QFileInfo info(part.file);
        hash.addData(QStringLiteral("%1 %2 %3 %4|%5|%6\n")
                         .arg(part.area.x()).arg(part.area.y()).arg(part.area.width()).arg(part.area.height())
                         .arg(part.file)
                         .arg(info.lastModified().toMSecsSinceEpoch())
                         .toUtf8());
    }
    // Only the first 16 hex digits of the digest go into the name, giving for example
    // gnome-spanned-<16 hex digits>.jpg in the desktop folder.
    return DataPaths::desktopFolder() + u'/' + recordName + QStringLiteral("-spanned-")
           + QString::fromLatin1(hash.result().toHex().left(16)) + QStringLiteral(".jpg");
}

// Keeps only the newest composite of this backend.
void removeOtherComposites(const QString &recordName, const QString &keep)
{
    QDir dir(DataPaths::desktopFolder());
    const QStringList old = dir.entryList({recordName + QStringLiteral("-spanned-*.jpg")}, QDir::Files);
    for (const QString &name : old)
        if (dir.filePath(name) != keep)
            dir.remove(name);
}

std::optional<QString> writeComposite(const QString &path, const QList<CanvasPart> &parts)
{
    // A file with this name already holds a composite of exactly these inputs, so it is reused
    // without repainting.
    if (QFileInfo::exists(path))
        return std::nullopt;
    QList<QRect> areas;
    for (const CanvasPart &part : parts)
        areas.append(part.area);
    // The canvas spans the bounding rectangle of all screen areas; a null image comes with
    // paintCanvas's message instead.
    const Canvas canvas = paintCanvas(boundingArea(areas), parts);
    if (canvas.image.isNull())
        return canvas.problem;
    QDir().mkpath(QFileInfo(path).absolutePath());
    // QSaveFile replaces the path only on commit, so a failed write never leaves a partial JPEG
    // under a hashed name that the existence check would then reuse.
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly) || !canvas.image.save(&out, "JPEG", 95) || !out.commit())
        return QStringLiteral("could not write ") + path;
    return std::nullopt;
}

}  // namespace

GsettingsDesktop::GsettingsDesktop(GsettingsProfile profile, CommandRunner &runner, ScreenLister screens)
    : m_profile(std::move(profile)), m_runner(runner), m_screens(std::move(screens))
{
}

QString GsettingsDesktop::valueOf(const QString &picture) const
{
    if (!m_profile.keysTakeUri)
        return GVariantText::quote(picture);
    return GVariantText::quote(QString::fromLatin1(QUrl::fromLocalFile(picture).toEncoded()));
}

std::optional<QString> GsettingsDesktop::currentPicture(const ScreenInfo &screen)
{
    // Only the first key is read back; for GNOME that is picture-uri, never the dark key.
    const CommandResult got = m_runner.run(gsettings, {QStringLiteral("get"), m_profile.schema, m_profile.pictureKeys.front()});
    if (!got.ok())
        return std::nullopt;
    const auto text = GVariantText::unquote(QString::fromUtf8(got.out));
    if (!text || text->isEmpty())
        return std::nullopt;
    const QString path = m_profile.keysTakeUri ? QUrl::fromEncoded(text->toUtf8()).toLocalFile() : *text;
    if (path.isEmpty())
        return std::nullopt;

    // A composite stands for what we drew into it for each screen.
    const PictureRecord record(m_profile.recordName);
    // When the key holds the composite recorded by the last set, the per-screen record answers; a
    // screen never recorded then gives nothing.
    if (record.extra(compositeKey).toString() == path)
        return record.file(screen.name);
    return path;
}

QStringList GsettingsDesktop::existingKeys()
{
    const CommandResult got = m_runner.run(gsettings, {QStringLiteral("list-keys"), m_profile.schema});
    // One key per output line; a failed command gives an empty list, and setPictures then writes
    // only the first key.
    return got.ok() ? QString::fromUtf8(got.out).split(u'\n', Qt::SkipEmptyParts) : QStringList();
}

std::optional<QString> GsettingsDesktop::set(const QString &key, const QString &gvariantValue)
{
    const CommandResult done = m_runner.run(gsettings, {QStringLiteral("set"), m_profile.schema, key, gvariantValue});
    if (done.ok())
        return std::nullopt;
    return m_profile.desktopName + QStringLiteral(": ") + done.problem(gsettings);
}

QList<std::optional<QString>> GsettingsDesktop::setPictures(const QList<PictureAssignment> &assignments)
{
    if (assignments.isEmpty())
        return {};

    // Every screen's picture: the new ones, and what the others were given before.
    PictureRecord record(m_profile.recordName);
    // Recording the new files first lets screens missing from this call keep their earlier
    // pictures in the composite.
    for (const PictureAssignment &a : assignments)
        record.setFile(a.screen.name, a.file);
    QList<ScreenInfo> screens = m_screens();
    // When no screens can be listed, the assigned screens alone make the layout.
    if (screens.isEmpty())
        for (const PictureAssignment &a : assignments)
            screens.append(a.screen);
    QList<CanvasPart> parts;
    QStringList files;
    for (const ScreenInfo &screen : screens) {
        // A screen with no recorded picture takes the first assignment's file. files collects the
        // distinct paths in screen order and is never empty here, because screens has at least one
        // entry.
        const QString file = record.file(screen.name).value_or(assignments.front().file);
        parts.append({screen.geometry, file});
        if (!files.contains(file))
            files.append(file);
    }

    QString picture = files.front();
    QString options = QStringLiteral("zoom");
    // For example, two screens showing a.jpg and b.jpg give two files, so a composite is set
    // spanned. Two screens both showing a.jpg give one file, set zoomed.
    if (files.size() > 1) {
        picture = compositePath(m_profile.recordName, parts);
        if (auto problem = writeComposite(picture, parts))
            return everyAssignment(assignments.size(), m_profile.desktopName + QStringLiteral(": ") + *problem);
        options = QStringLiteral("spanned");
    }

    // Keys a desktop's version does not have (no dark key before GNOME 42) are left out.
    const QStringList present = existingKeys();
    for (const QString &key : m_profile.pictureKeys) {
        // The first key is always written, even when list-keys failed or omits it.
        if (key != m_profile.pictureKeys.front() && !present.contains(key))
            continue;
        if (auto problem = set(key, valueOf(picture)))
            return everyAssignment(assignments.size(), problem);
    }
    if (auto problem = set(QStringLiteral("picture-options"), GVariantText::quote(options)))
        return everyAssignment(assignments.size(), problem);

    // An empty value drops the composite marker, so currentPicture then reports the key's path as
    // it is.
    record.setExtra(compositeKey, files.size() > 1 ? picture : QString());
    QList<std::optional<QString>> results = everyAssignment(assignments.size(), std::nullopt);
    // The picture is already shown at this point, so a failed save turns each success into the
    // save's message.
    if (const auto problem = record.save())
        PictureRecord::markUnsaved(results, m_profile.desktopName + QStringLiteral(": ") + *problem);
    // Old composites are removed only after the keys point at the new one. With a single file no
    // composite is in use, and all of this backend's composites go.
    if (files.size() > 1)
        removeOtherComposites(m_profile.recordName, picture);
    else
        removeOtherComposites(m_profile.recordName, QString());
    return results;
}
