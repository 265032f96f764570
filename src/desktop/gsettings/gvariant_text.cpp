/*
 * Converts between plain strings and GVariant's quoted text form on the gsettings command line.
 * quote wraps a string in single quotes and escapes only backslash and single quote. unquote
 * reverses gsettings' printed output, taking either quote mark and the common backslash escapes.
 */
#include "gvariant_text.h"

namespace GVariantText {

QString quote(const QString &text)
{
    QString out = QStringLiteral("'");
    for (const QChar c : text) {
        if (c == u'\\' || c == u'\'')
            out += u'\\';
        out += c;
    }
    out += u'\'';
    return out;
}

std::optional<QString> unquote(const QString &printed)
{
    const QString text = printed.trimmed();
    // Both quote marks are needed; '' gives an empty string.
    if (text.size() < 2)
        return std::nullopt;
    const QChar q = text.front();
    if ((q != u'\'' && q != u'"') || text.back() != q)
        return std::nullopt;

    QString out;
    for (qsizetype i = 1; i < text.size() - 1; ++i) {
        const QChar c = text[i];
        // The loop stops before the last character, so the closing quote is never examined here.
        if (c == q)
            return std::nullopt;  // an unescaped quote ends the string early
        if (c != u'\\') {
            out += c;
            continue;
        }
        // A backslash just before the closing quote has nothing to escape, so input such as 'a\'
        // is rejected.
        if (++i >= text.size() - 1)
            return std::nullopt;
        const QChar e = text[i];
        switch (e.unicode()) {
        case 'n': out += u'\n'; break;
        case 't': out += u'\t'; break;
        case 'r': out += u'\r'; break;
        case 'f': out += u'\f'; break;
        case 'v': out += u'\v'; break;
        case 'b': out += u'\b'; break;
        case 'a': out += u'\a'; break;
        case 'u':
        case 'U': {
            const int digits = e == u'u' ? 4 : 8;
            if (i + digits >= text.size())
                return std::nullopt;
            bool ok = false;
            const char32_t code = text.mid(i + 1, digits).toUInt(&ok, 16);
            if (!ok)
                return std::nullopt;
            out += QString::fromUcs4(&code, 1);
            i += digits;
            break;
        }
        default: out += e; break;  // \\, \', \" and anything else stand for themselves
        }
    }
    return out;
}

}  // namespace GVariantText
