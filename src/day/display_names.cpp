#include "display_names.h"

#include <QFileInfo>

namespace DisplayNames {

QString capitalizedWords(const QString &id)
{
    QString result = id;
    result.replace(u'_', u' ');
    // A letter starts a word unless it follows another letter or an apostrophe,
    // the way word capitalisation treats "o'neil" or "jean-baptiste".
    bool inWord = false;
    for (QChar &c : result) {
        if (c.isLetter()) {
            c = inWord ? c.toLower() : c.toUpper();
            inWord = true;
        } else {
            inWord = c == u'\'' || c == u'\u2019' ? inWord : false;
        }
    }
    return result;
}

QString name(const ContentTables &tables, const QString &id)
{
    // calendar.json's names first, then those of the national calendar in use.
    QString result;
    if (const auto found = tables.names.constFind(id); found != tables.names.cend())
        result = *found;
    else if (const auto own = tables.national.names.constFind(id); own != tables.national.names.cend())
        result = *own;
    else
        result = capitalizedWords(id);
    result.replace(QStringLiteral("All Soul's Day"), QStringLiteral("All Souls' Day"));
    result.replace(QStringLiteral("All Soul\u2019s Day"), QStringLiteral("All Souls\u2019 Day"));
    return result;
}

bool isPlainFileName(const QString &file)
{
    return !file.isEmpty() && file != u"." && file != u".." && !file.contains(u'/') && !file.contains(u'\\')
        && !file.contains(QChar(0));
}

namespace {
bool isFile(const QString &path)
{
    return QFileInfo(path).isFile();
}
}  // namespace

std::optional<QString> imageURL(const ContentTables &tables, const PictureLocator &locator, const QString &key)
{
    const auto credit = tables.credits.constFind(key);
    if (credit == tables.credits.cend())
        return std::nullopt;
    // The file name comes from downloaded content: anything but a plain name
    // could point outside the picture folder, so it counts as no painting.
    if (!isPlainFileName(credit->file))
        return std::nullopt;

    const QString local = locator.pictureFolder + u'/' + credit->file;
    if (locator.useDownloaded && isFile(local))
        return local;
    if (!locator.shippedPictures.isEmpty()) {
        const QString byFile = locator.shippedPictures + u'/' + credit->file;
        if (isFile(byFile))
            return byFile;
        if (isPlainFileName(key)) {
            const QString byKey = locator.shippedPictures + u'/' + key + QStringLiteral(".jpg");
            if (isFile(byKey))
                return byKey;
        }
    }
    if (locator.useDownloaded)
        return local;
    return std::nullopt;
}

}  // namespace DisplayNames
