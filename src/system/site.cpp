/*
 * Picks the web site's root: choose trims each source and takes the first that is not blank, then
 * accepts it only as a valid http or https URL with a host; root supplies the environment, the
 * setting and the build's address.
 */
#include "site.h"

#include "build_info.h"
#include "settings.h"

namespace Site {

std::optional<QUrl> choose(const QString &environment, const std::optional<QString> &setting, const QString &builtIn)
{
    QString text = environment.trimmed();
    if (text.isEmpty() && setting)
        text = setting->trimmed();
    if (text.isEmpty())
        text = builtIn.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    // Only the first non-blank text is judged: an invalid one gives none rather than falling back
    // to a later source.
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || (url.scheme() != u"https" && url.scheme() != u"http") || url.host().isEmpty())
        return std::nullopt;
    return url;
}

std::optional<QUrl> root()
{
    return choose(qEnvironmentVariable("VELICOR_SITE"), Settings::site(), QString::fromUtf8(BuildInfo::siteRoot()));
}

QString noSiteNote()
{
    return QStringLiteral("no web site is set (VELICOR_SITE, or site= in settings.ini); content stays as shipped");
}

}  // namespace Site
