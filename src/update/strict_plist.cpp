/*
 * Parses an XML property list into a hash of its top-level dict and refuses the whole document on
 * any deviation. One Parser wraps one QXmlStreamReader: run expects <plist>, then <dict>, then the
 * closing tag and nothing after it but ignorable tokens. readDict alternates key and value
 * elements, and readValue recurses into arrays and dicts and checks scalar text. All steps share
 * the m_ok flag, which nextElement and scalarText clear on forbidden tokens, so a false return
 * from nextElement means an end tag only while m_ok still holds.
 */
#include "strict_plist.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QXmlStreamReader>

namespace StrictPlist {

namespace {

// read enforces this limit twice: by the size the file reports and by the bytes actually read.
constexpr qint64 maxFileBytes = 1024 * 1024;
// Depth is counted from the top dict at 1; readValue and readDict refuse anything deeper, which
// bounds the recursion.
constexpr int maxNesting = 32;

class Parser {
public:
    // The reader parses straight from the given buffer; each Parser is meant for one run over one
    // document.
    explicit Parser(const QByteArray &xml) : m_reader(xml) {}

    std::optional<Dict> run()
    {
        Dict top;
        // The first start element must be <plist>; a root element with any other name is refused.
        if (!nextElement() || m_reader.name() != u"plist")
            return std::nullopt;
        if (!nextElement() || m_reader.name() != u"dict" || !readDict(&top, 1))
            return std::nullopt;
        // After the dict: </plist>, then the end of the document.
        if (nextElement() || !m_ok || m_reader.name() != u"plist")
            return std::nullopt;
        // After </plist>, only ignorable tokens may remain. Another start element fails the parse,
        // and a forbidden token clears m_ok, which ends the loop.
        while (m_ok && !m_reader.atEnd()) {
            if (nextElement())
                return std::nullopt;
        }
        // hasError catches truncated or malformed XML that stopped the reader without producing a
        // refused token.
        if (!m_ok || m_reader.hasError())
            return std::nullopt;
        return top;
    }

private:
    // Moves to the next start element (true) or end element (false). Sets
    // m_ok to false on anything a plist must not hold: entity declarations,
    // entity references, processing instructions, stray text, XML errors.
    bool nextElement()
    {
        // Comments, whitespace and an empty DTD are skipped, so each call stops at exactly one
        // element boundary.
        while (!m_reader.atEnd()) {
            switch (m_reader.readNext()) {
            case QXmlStreamReader::StartElement: return true;
            case QXmlStreamReader::EndElement: return false;
            // A DTD is accepted only if it declares nothing. The raw-text check also refuses an
            // internal subset that contains <!ENTITY even when no declaration is listed.
            case QXmlStreamReader::DTD:
                if (!m_reader.entityDeclarations().isEmpty() || !m_reader.notationDeclarations().isEmpty()
                    || m_reader.text().contains(QLatin1String("<!ENTITY")))
                    return fail();
                break;
            case QXmlStreamReader::Characters:
                // Indentation between elements passes; any other text outside a scalar element
                // fails the document.
                if (!m_reader.isWhitespace())
                    return fail();
                break;
            case QXmlStreamReader::StartDocument:
            case QXmlStreamReader::EndDocument:
            case QXmlStreamReader::Comment:
                break;
            default:  // entity references, processing instructions, errors
                return fail();
            }
        }
        // Reaching the end with a reader error clears m_ok. A clean end returns false like an end
        // tag, with m_ok still true.
        if (m_reader.hasError())
            return fail();
        return false;
    }

    // Clears the shared flag and returns false, so bool methods can simply `return fail();`.
    bool fail()
    {
        m_ok = false;
        return false;
    }

    // Reads the text of a scalar element whose start tag is current.
    std::optional<QString> scalarText()
    {
        // Character tokens accumulate, so text split by a comment, such as "ab<!--x-->c", yields
        // "abc". Any child element fails.
        QString text;
        while (!m_reader.atEnd()) {
            switch (m_reader.readNext()) {
            case QXmlStreamReader::Characters: text += m_reader.text(); break;
            case QXmlStreamReader::Comment: break;
            case QXmlStreamReader::EndElement: return text;
            default: m_ok = false; return std::nullopt;
            }
        }
        // Input that ends inside the element fails the parse.
        m_ok = false;
        return std::nullopt;
    }

    // Reads one value whose start tag is current.
    std::optional<Value> readValue(int depth)
    {
        // Values inside the top dict arrive at depth 1. With a maximum of 32, a value at depth 33
        // is refused.
        if (depth > maxNesting)
            return std::nullopt;
        const QStringView name = m_reader.name();
        Value value;
        // A nested dict is parsed and checked, but its entries are dropped: the value keeps only
        // its kind and empty text.
        if (name == u"dict") {
            value.kind = Value::Kind::dict;
            Dict nested;
            if (!readDict(&nested, depth + 1))
                return std::nullopt;
            return value;
        }
        if (name == u"array") {
            value.kind = Value::Kind::array;
            // Each start element is one array item. The loop ends at the array's end tag or at a
            // forbidden token, and m_ok tells the two apart.
            while (nextElement()) {
                if (!readValue(depth + 1))
                    return std::nullopt;
            }
            if (!m_ok)
                return std::nullopt;
            return value;
        }
        // The static expression is compiled once. It allows an optional sign and digits only, and
        // is matched after trimming surrounding whitespace.
        static const QRegularExpression integer(QStringLiteral("^[+-]?[0-9]+$"));
        const auto text = scalarText();
        if (!text)
            return std::nullopt;
        value.text = *text;
        if (name == u"string") {
            value.kind = Value::Kind::string;
        } else if (name == u"integer") {
            value.kind = Value::Kind::integer;
            if (!integer.match(text->trimmed()).hasMatch())
                return std::nullopt;
        } else if (name == u"real") {
            value.kind = Value::Kind::real;
            bool ok = false;
            // Only convertibility to a double is checked; value.text keeps the untrimmed original.
            text->trimmed().toDouble(&ok);
            if (!ok)
                return std::nullopt;
        } else if (name == u"true" || name == u"false") {
            value.kind = Value::Kind::boolean;
            // <true/> and <false/> may hold only whitespace. Their text becomes the tag name,
            // "true" or "false".
            if (!text->trimmed().isEmpty())
                return std::nullopt;
            value.text = name.toString();
        } else if (name == u"date") {
            // Date and data text is kept as written; its format is not checked.
            value.kind = Value::Kind::date;
        } else if (name == u"data") {
            value.kind = Value::Kind::data;
        } else {
            // An unknown tag name fails the whole parse.
            return std::nullopt;
        }
        return value;
    }

    // Reads <key>…</key> value pairs until the dict's end tag.
    bool readDict(Dict *dict, int depth)
    {
        // The top dict is read at depth 1; nested dicts come through readValue at depth + 1.
        if (depth > maxNesting)
            return false;
        // Duplicate keys are tracked per dict: the same key in two different dicts is allowed, but
        // a repeat within one dict refuses the document.
        QSet<QString> seen;
        while (nextElement()) {
            // Every entry must start with <key>; a value where a key belongs fails the dict.
            if (m_reader.name() != u"key")
                return false;
            const auto key = scalarText();
            if (!key || seen.contains(*key))
                return false;
            seen.insert(*key);
            // A value element must follow the key; an end tag at this point means a key without a
            // value.
            if (!nextElement())
                return false;
            const auto value = readValue(depth);
            if (!value)
                return false;
            dict->insert(*key, *value);
        }
        // The loop ended on an end tag. Success depends only on whether a forbidden token cleared
        // m_ok along the way.
        return m_ok;
    }

    QXmlStreamReader m_reader;
    bool m_ok = true;
};

}  // namespace

std::optional<Dict> parse(const QByteArray &xml)
{
    // A fresh parser per call, so no reader state carries over between documents.
    return Parser(xml).run();
}

std::optional<Dict> read(const QString &path)
{
    QFile file(path);
    // The size check rejects an oversized file without reading it. Reading one byte past the limit
    // then catches a file that grew after the check, telling exactly 1 MiB apart from more.
    if (!file.open(QIODevice::ReadOnly) || file.size() > maxFileBytes)
        return std::nullopt;
    const QByteArray bytes = file.read(maxFileBytes + 1);
    if (bytes.size() > maxFileBytes)
        return std::nullopt;
    return parse(bytes);
}

std::optional<QString> stringValue(const Dict &dict, const QString &key)
{
    // Only string-typed values count. For example, <integer>5</integer> under the requested key
    // yields nothing.
    const auto it = dict.constFind(key);
    if (it == dict.cend() || it->kind != Value::Kind::string)
        return std::nullopt;
    return it->text;
}

}  // namespace StrictPlist
