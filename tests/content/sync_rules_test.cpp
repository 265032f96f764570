/*
 * Checks the rules the content synchroniser applies: how the content URL is built from a site
 * root, which painting file names may be written, which downloaded bodies are accepted, which
 * entity tags may be stored, the body size cap, and which picture-folder files count as stale.
 * Each test is a table of inputs with the verdict expected, so a new edge case is one more row,
 * and the streamed name, body or tag hex labels the failing row.
 */
#include "content/sync_rules.h"

#include <gtest/gtest.h>

namespace {

TEST(SyncRules, ContentBaseIsTheSiteRootPlusTheContentFolder)
{
    // The expected URLs show the root's own path is kept: a root without a trailing slash gets
    // one, and a root under /mirror/ gets the content folder appended below it rather than
    // replacing it.
    EXPECT_EQ(SyncRules::contentBase(QStringLiteral("https://kalendra.org/")).toString(),
              QStringLiteral("https://kalendra.org/velicor/content/"));
    EXPECT_EQ(SyncRules::contentBase(QStringLiteral("http://127.0.0.1:8080")).toString(),
              QStringLiteral("http://127.0.0.1:8080/velicor/content/"));
    EXPECT_EQ(SyncRules::contentBase(QStringLiteral("https://example.org/mirror/")).toString(),
              QStringLiteral("https://example.org/mirror/velicor/content/"));
}

TEST(SyncRules, OnlyPlainVisibleFileNamesArePaintings)
{
    struct Case { const char *name; bool safe; };
    // Dots and URL-special characters inside a name are allowed. A name is refused when it is
    // empty, is a dot entry, contains a slash or backslash, or starts with a dot, so a written
    // painting stays a visible file directly in the picture folder.
    const Case cases[] = {
        {"francis.jpg", true}, {"what?#%41.jpg", true}, {"a..b.jpg", true}, {"x.", true},
        {"", false}, {".", false}, {"..", false}, {"../x.jpg", false}, {"/etc/passwd", false},
        {"sub/x.jpg", false}, {"sub\\x.jpg", false}, {".hidden.jpg", false}, {"..jpg", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(SyncRules::isSafePaintingName(QString::fromUtf8(c.name)), c.safe) << c.name;
    // The NUL is joined in with QChar(0) because a C string literal in the table would end at it.
    EXPECT_FALSE(SyncRules::isSafePaintingName(QStringLiteral("a") + QChar(0) + QStringLiteral("b.jpg")));
}

TEST(SyncRules, ContentBodiesMustBeNonEmptyAndJsonFilesMustParse)
{
    struct Case { const char *file; QByteArray body; bool accepted; };
    // JSON files must parse completely. A bare number or string, a truncated document, an HTML
    // error page and trailing text all fail, while surrounding whitespace passes. The .tsv file is
    // not parsed, so only an empty body rejects it.
    const Case cases[] = {
        {"calendar.json", R"({"names":{}})", true},
        {"images.json", "[]", true},
        {"calendar.json", " {} \n", true},
        {"calendar.json", "", false},
        {"calendar.json", R"({"names":)", false},
        {"calendar.json", "42", false},
        {"calendar.json", R"("text")", false},
        {"calendar.json", "<html>Not found</html>", false},
        {"bios.json", "{} trailing", false},
        {"sources.tsv", "a\tb\n", true},
        {"sources.tsv", "not json at all {", true},
        {"sources.tsv", "", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(SyncRules::isAcceptableContent(QString::fromLatin1(c.file), c.body), c.accepted) << c.file << " " << c.body.constData();
}

TEST(SyncRules, PaintingsMustBeLargerThanAThousandBytes)
{
    EXPECT_FALSE(SyncRules::isAcceptablePainting(QByteArray()));
    // The bound is exclusive: exactly 1000 bytes fails and 1001 passes, as does anything larger.
    EXPECT_FALSE(SyncRules::isAcceptablePainting(QByteArray(1000, 'x')));
    EXPECT_TRUE(SyncRules::isAcceptablePainting(QByteArray(1001, 'x')));
}

TEST(SyncRules, EntityTagsWithControlCharactersAreNotKept)
{
    struct Case { QByteArray tag; bool storable; };
    // Bytes above 0x7f, such as the Latin-1 é, pass. An empty tag, CR or LF, tab, NUL, ESC and DEL
    // are refused. Failures print the tag in hex because the raw bytes would garble the test
    // output.
    const Case cases[] = {
        {R"("65f1a2b3-4c5")", true}, {R"(W/"weak")", true}, {"\"caf\xe9\"", true},
        {"", false}, {"\"a\r\nSet-Cookie: x\"", false}, {"\"a\nb\"", false}, {"\"a\tb\"", false},
        {QByteArray("\"a\0b\"", 5), false}, {"\"a\x1b[31m\"", false}, {"\"a\x7f\"", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(SyncRules::isStorableEtag(c.tag), c.storable) << c.tag.toHex().constData();
}

TEST(SyncRules, BodiesAreBoundedAtSixtyFourMebibytes)
{
    // The limit itself is allowed: 64 × 1024 × 1024 = 67108864 bytes passes and one byte more
    // fails. The LL suffix keeps the product in 64-bit arithmetic.
    EXPECT_FALSE(SyncRules::exceedsBodyLimit(64LL * 1024 * 1024));
    EXPECT_TRUE(SyncRules::exceedsBodyLimit(64LL * 1024 * 1024 + 1));
}

TEST(SyncRules, StalePaintingsAreThoseNoCreditNamesAndThoseANewTableDropped)
{
    const auto set = [](std::initializer_list<const char *> names) {
        QSet<QString> s;
        for (const char *n : names)
            s.insert(QString::fromLatin1(n));
        return s;
    };
    // .partial is hidden and in no credit set, so it is stale in every row except those whose
    // after set is empty.
    const QStringList entries{QStringLiteral("a.jpg"), QStringLiteral("b.jpg"), QStringLiteral("c.jpg"),
                              QStringLiteral(".partial")};
    struct Case {
        QSet<QString> before, after;
        bool imagesReplaced;
        QStringList stale;
        const char *what;
    };
    // With a new images table, only names in the after set stay. Without one, a name in either set
    // stays, so a credit change alone never deletes a painting. An empty after set deletes nothing
    // at all. Stale names keep the order of entries.
    const Case cases[] = {
        {set({"a.jpg", "b.jpg"}), set({"a.jpg", "b.jpg"}), false, {QStringLiteral("c.jpg"), QStringLiteral(".partial")},
         "files no table names go"},
        {set({"a.jpg", "b.jpg"}), set({"a.jpg"}), true, {QStringLiteral("b.jpg"), QStringLiteral("c.jpg"), QStringLiteral(".partial")},
         "a new table dropped b"},
        {set({"a.jpg", "b.jpg"}), set({"a.jpg"}), false, {QStringLiteral("c.jpg"), QStringLiteral(".partial")},
         "the credits changed without a new table: b stays"},
        {set({"a.jpg", "b.jpg"}), {}, true, {}, "no credits after the run"},
        {{}, {}, false, {}, "no credits at all"},
        {{}, set({"c.jpg"}), true, {QStringLiteral("a.jpg"), QStringLiteral("b.jpg"), QStringLiteral(".partial")},
         "the first table"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(SyncRules::stalePaintings(entries, c.before, c.after, c.imagesReplaced), c.stale) << c.what;
}

}  // namespace
