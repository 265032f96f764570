#include "json_scan.h"

#include "json_blocks.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string>

namespace JsonScan {

namespace {

constexpr int maxDepth = 1024;  // as QJsonDocument

// What an Outline records: containers down to this depth (the top level is 1),
// and only those of at least this many bytes, whose skipping is worth a
// record; so a file holds at most a few records per kilobyte.
constexpr int outlineDepth = 3;
constexpr qsizetype outlineMinimumSize = 256;

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isHex(char c)
{
    return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Length of the strict UTF-8 sequence at p (no overlong forms, no surrogates,
// nothing above U+10FFFF), or 0 when there is none.
int utf8Length(const char *p, qsizetype available)
{
    const auto *s = reinterpret_cast<const unsigned char *>(p);
    const unsigned char c = s[0];
    if (c < 0x80)
        return 1;
    int extra = 0;
    unsigned min = 0;
    unsigned cp = 0;
    if (c >= 0xC2 && c <= 0xDF) {
        extra = 1, min = 0x80, cp = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
        extra = 2, min = 0x800, cp = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        extra = 3, min = 0x10000, cp = c & 0x07;
    } else {
        return 0;
    }
    if (extra >= available)
        return 0;
    for (int k = 1; k <= extra; ++k) {
        const unsigned char t = s[k];
        if ((t & 0xC0) != 0x80)
            return 0;
        cp = (cp << 6) | (t & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return extra + 1;
}

class Checker {
public:
    Checker(const char *text, qsizetype size, QList<Span> *containers = nullptr)
        : s(text), n(size), outline(containers)
    {
    }

    qsizetype skipSpace(qsizetype i) const
    {
        while (i < n && isSpace(s[i]))
            ++i;
        return i;
    }

    // The position after the object or array whose opening bracket is at i,
    // or -1. One loop over the members of every level, with the open
    // containers on a stack of their own, rather than a call per value.
    qsizetype container(qsizetype i) const
    {
        char closers[maxDepth + 1];  // the bracket each open container waits for
        qsizetype begins[outlineDepth + 1] = {};
        int depth = 0;
        for (;;) {
            // At a value: the first of a container, or one after a comma.
            if (i >= n)
                return -1;
            const char c = s[i];
            if (c == '{' || c == '[') {
                if (++depth > maxDepth)
                    return -1;
                closers[depth] = char(c + 2);  // '}' or ']'
                if (depth <= outlineDepth)
                    begins[depth] = i;
                i = skipSpace(i + 1);
                if (i >= n || s[i] != closers[depth]) {
                    if (c == '{' && (i = keyAndColon(i)) < 0)
                        return -1;
                    continue;
                }
                // Empty: i is at its closing bracket.
            } else {
                i = c == '"' ? string(i) : scalar(i);
                if (i < 0)
                    return -1;
                i = skipSpace(i);
            }
            // After a value: a comma and the next member, or the closing
            // brackets of one or more containers.
            for (;;) {
                if (i >= n)
                    return -1;
                if (s[i] == ',') {
                    i = skipSpace(i + 1);
                    if (closers[depth] == '}' && (i = keyAndColon(i)) < 0)
                        return -1;
                    break;
                }
                if (s[i] != closers[depth])
                    return -1;
                ++i;
                if (depth <= outlineDepth)
                    record(begins[depth], i);
                if (--depth == 0)
                    return i;
                i = skipSpace(i);
            }
        }
    }

    qsizetype string(qsizetype i) const
    {
        ++i;  // opening quote
        for (;;) {
            // Plain ASCII needs no check (control characters are let through).
            i = JsonBlocks::plainRunEnd(s, i, n);
            if (i >= n)
                return -1;
            const char c = s[i];
            if (c == '"')
                return i + 1;
            if (c == '\\') {
                if (i + 1 >= n)
                    return -1;
                if (s[i + 1] == 'u') {
                    if (i + 5 >= n)
                        return -1;
                    for (int k = 2; k < 6; ++k)
                        if (!isHex(s[i + k]))
                            return -1;
                    i += 6;
                } else {
                    // Any other escape stands for the one byte after the
                    // backslash, even a byte of 0x80 or more (read as Latin-1,
                    // as QJsonDocument does).
                    i += 2;
                }
                continue;
            }
            const int length = utf8Length(s + i, n - i);
            if (length == 0)
                return -1;
            i += length;
        }
    }

private:
    const char *s;
    qsizetype n;
    QList<Span> *outline;

    // A container of the outline's first levels, when it is large.
    void record(qsizetype begin, qsizetype end) const
    {
        if (outline && end - begin >= outlineMinimumSize)
            outline->append(Span{begin, end});
    }

    // The position after a member's key and colon (and the spaces after
    // them) when i is at the key, or -1.
    qsizetype keyAndColon(qsizetype i) const
    {
        if (i >= n || s[i] != '"')
            return -1;
        i = string(i);
        if (i < 0)
            return -1;
        i = skipSpace(i);
        if (i >= n || s[i] != ':')
            return -1;
        return skipSpace(i + 1);
    }

    // The position after a literal or number at i, or -1.
    qsizetype scalar(qsizetype i) const
    {
        switch (s[i]) {
        case 't':
            return literal(i, "true", 4);
        case 'f':
            return literal(i, "false", 5);
        case 'n':
            return literal(i, "null", 4);
        default:
            return number(i);
        }
    }

    qsizetype literal(qsizetype i, const char *word, qsizetype length) const
    {
        if (n - i < length || qstrncmp(s + i, word, length) != 0)
            return -1;
        return i + length;
    }

    qsizetype number(qsizetype i) const
    {
        const qsizetype start = i;
        if (i < n && s[i] == '-')
            ++i;
        qsizetype digits = 0;
        const qsizetype intStart = i;
        while (i < n && isDigit(s[i]))
            ++i, ++digits;
        if (i - intStart > 1 && s[intStart] == '0')
            return -1;  // leading zero
        if (i < n && s[i] == '.') {
            ++i;
            while (i < n && isDigit(s[i]))
                ++i, ++digits;
        }
        if (digits == 0)
            return -1;
        if (i < n && (s[i] == 'e' || s[i] == 'E')) {
            ++i;
            if (i < n && (s[i] == '+' || s[i] == '-'))
                ++i;
            const qsizetype expStart = i;
            while (i < n && isDigit(s[i]))
                ++i;
            if (i == expStart)
                return -1;
        }
        // The value must be representable: no overflow, no underflow to zero.
        const char *first = s + start + (s[start] == '-' ? 1 : 0);
        const char *last = s + i;
        double d = 0;
        std::string normal;  // from_chars wants digits before a '.'
        if (*first == '.') {
            normal.assign("0").append(first, last);
            first = normal.data();
            last = normal.data() + normal.size();
        }
        const auto result = std::from_chars(first, last, d);
        if (result.ec != std::errc() || !std::isfinite(d))
            return -1;
        return i;
    }
};

// End of the value at i in text already checked, from `outline` when it
// has the container there.
qsizetype skipChecked(const char *s, qsizetype i, qsizetype end, const Outline *outline = nullptr)
{
    if (i >= end)
        return i;
    switch (s[i]) {
    case '"':
        return JsonBlocks::skipString(s, i, end);
    case '{':
    case '[':
        if (outline)
            if (const auto recorded = outline->endOf(i))
                return *recorded;
        return JsonBlocks::skipContainer(s, i, end);
    default:
        // A number or a literal: up to the comma, space or bracket after it.
        while (i < end && s[i] != ',' && s[i] != '}' && s[i] != ']' && !isSpace(s[i]))
            ++i;
        return i;
    }
}

QString decodeKey(const char *s, qsizetype begin, qsizetype end)
{
    // begin and end include the quotes.
    const char *text = s + begin + 1;
    const qsizetype length = end - begin - 2;
    // Both QString::fromUtf8 and QJsonDocument drop a U+FEFF at the start of a
    // string, but in a key it is a character of the key: it is passed to the
    // JSON parser escaped, which keeps it.
    const bool startsWithBom = length >= 3 && qstrncmp(text, "\xEF\xBB\xBF", 3) == 0;
    if (!startsWithBom && !memchr(text, '\\', size_t(length)))
        return QString::fromUtf8(text, length);
    QByteArray wrapped;
    wrapped.append("[\"");
    if (startsWithBom)
        wrapped.append("\\ufeff").append(text + 3, length - 3);
    else
        wrapped.append(text, length);
    wrapped.append("\"]");
    return QJsonDocument::fromJson(wrapped).array().at(0).toString();
}

}  // namespace

std::optional<qsizetype> Outline::endOf(qsizetype begin) const
{
    const auto it = std::lower_bound(m_containers.cbegin(), m_containers.cend(), begin,
                                     [](const Span &span, qsizetype position) { return span.begin < position; });
    if (it == m_containers.cend() || it->begin != begin)
        return std::nullopt;
    return it->end;
}

std::optional<Span> document(const QByteArray &bytes, Outline *outline)
{
    const char *s = bytes.constData();
    qsizetype n = bytes.size();
    qsizetype i = 0;
    if (n >= 3 && qstrncmp(s, "\xEF\xBB\xBF", 3) == 0)
        i = 3;
    if (outline)
        outline->m_containers.clear();
    QList<Span> containers;
    // Bytes of 0x80 and more are valid only inside strings, where string()
    // checks them.
    const Checker checker(s, n, outline ? &containers : nullptr);
    i = checker.skipSpace(i);
    if (i >= n || (s[i] != '{' && s[i] != '['))
        return std::nullopt;
    const qsizetype end = checker.container(i);
    if (end < 0 || checker.skipSpace(end) != n)
        return std::nullopt;
    if (outline) {
        // Recorded as each container closed: inner ones before outer ones.
        std::sort(containers.begin(), containers.end(), [](const Span &a, const Span &b) { return a.begin < b.begin; });
        outline->m_containers = std::move(containers);
    }
    return Span{i, end};
}

bool forEachMember(const QByteArray &bytes, Span span, const std::function<void(const Member &)> &visit,
                   const Outline *outline)
{
    const char *s = bytes.constData();
    if (span.begin >= span.end || s[span.begin] != '{')
        return false;
    const Checker checker(s, span.end);
    Member member;
    qsizetype i = checker.skipSpace(span.begin + 1);
    while (i < span.end && s[i] == '"') {
        const qsizetype keyEnd = checker.string(i);
        member.key = decodeKey(s, i, keyEnd);
        i = checker.skipSpace(checker.skipSpace(keyEnd) + 1);  // past ':'
        member.value.begin = i;
        member.value.end = skipChecked(s, i, span.end, outline);
        visit(member);
        i = checker.skipSpace(member.value.end);
        if (i < span.end && s[i] == ',')
            i = checker.skipSpace(i + 1);
    }
    return true;
}

std::optional<QList<Member>> members(const QByteArray &bytes, Span span, const Outline *outline)
{
    QList<Member> result;
    if (!forEachMember(bytes, span, [&result](const Member &member) { result.append(member); }, outline))
        return std::nullopt;
    return result;
}

std::optional<Span> lastMember(const QByteArray &bytes, Span span, const QString &key)
{
    const char *s = bytes.constData();
    if (span.begin >= span.end || s[span.begin] != '{')
        return std::nullopt;
    const QByteArray wanted = key.toUtf8();
    const Checker checker(s, span.end);
    std::optional<Span> found;
    qsizetype i = checker.skipSpace(span.begin + 1);
    while (i < span.end && s[i] == '"') {
        const qsizetype keyEnd = checker.string(i);
        // Plain ASCII keys are compared as bytes; any other is decoded as
        // forEachMember() decodes it.
        const char *text = s + i + 1;
        const qsizetype length = keyEnd - i - 2;
        bool plain = true;
        for (qsizetype k = 0; k < length && plain; ++k)
            plain = text[k] != '\\' && static_cast<unsigned char>(text[k]) < 0x80;
        const bool match = plain ? QByteArrayView(text, length) == QByteArrayView(wanted) : decodeKey(s, i, keyEnd) == key;
        i = checker.skipSpace(checker.skipSpace(keyEnd) + 1);  // past ':'
        const Span value{i, skipChecked(s, i, span.end)};
        if (match)
            found = value;
        i = checker.skipSpace(value.end);
        if (i < span.end && s[i] == ',')
            i = checker.skipSpace(i + 1);
    }
    return found;
}

}  // namespace JsonScan
