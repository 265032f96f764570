#include "sync_rules.h"

#include "day/display_names.h"

#include <QJsonDocument>
#include <QJsonParseError>

namespace SyncRules {

QUrl contentBase(const QString &siteRoot)
{
    QString root = siteRoot;
    if (!root.endsWith(u'/'))
        root += u'/';
    return QUrl(root + QStringLiteral("velicor/content/"));
}

bool isSafePaintingName(const QString &name)
{
    return DisplayNames::isPlainFileName(name) && !name.startsWith(u'.');
}

bool isAcceptableContent(const QString &fileName, const QByteArray &body)
{
    if (body.isEmpty())
        return false;
    if (!fileName.endsWith(QLatin1String(".json")))
        return true;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    return error.error == QJsonParseError::NoError && (document.isObject() || document.isArray());
}

bool isAcceptablePainting(const QByteArray &body)
{
    return body.size() > smallestPainting;
}

bool isStorableEtag(const QByteArray &tag)
{
    if (tag.isEmpty())
        return false;
    for (const char c : tag) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f)
            return false;
    }
    return true;
}

bool exceedsBodyLimit(qint64 bytes)
{
    return bytes > maxBodyBytes;
}

QStringList stalePaintings(const QStringList &entries, const QSet<QString> &before, const QSet<QString> &after,
                           bool imagesReplaced)
{
    QStringList stale;
    // No credits read means nothing is known to be stale.
    if (after.isEmpty())
        return stale;
    for (const QString &entry : entries) {
        if (after.contains(entry))
            continue;
        // A painting the old table named goes only because a new table that
        // passed the checks left it out, never because the credits in use
        // changed in some other way.
        if (!before.contains(entry) || imagesReplaced)
            stale.append(entry);
    }
    return stale;
}

}  // namespace SyncRules
