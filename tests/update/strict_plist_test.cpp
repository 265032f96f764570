// The strict reader of a downloaded application's Info.plist.
#include "update/strict_plist.h"

#include <gtest/gtest.h>

namespace {

// Wraps the dict contents in an XML declaration, an optional prologue such as a doctype, and a
// plist root holding one dict, so each case differs only in what it puts inside.
QByteArray plist(const QByteArray &inside, const QByteArray &prologue = {})
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + prologue + "<plist version=\"1.0\">\n<dict>\n" + inside
           + "</dict>\n</plist>\n";
}

// The standard public plist doctype; the acceptance case passes it as the prologue, so a doctype
// that only names an external DTD is accepted, while doctypes with an internal subset are refused
// below.
const QByteArray appleDoctype =
    "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n";

TEST(StrictPlist, AcceptsAnOrdinaryInfoPlist)
{
    // Mixes strings, a boolean, a negative integer and an array of dicts, so the reader must
    // accept these value kinds and this nesting, not only strings.
    const auto dict = StrictPlist::parse(plist("<key>CFBundleIdentifier</key><string>org.k</string>\n"
                                               "<key>CFBundleVersion</key><string>12</string>\n"
                                               "<key>LSUIElement</key><true/>\n"
                                               "<key>Count</key><integer>-3</integer>\n"
                                               "<key>Types</key><array><dict><key>a</key><string>b</string></dict></array>\n",
                                               appleDoctype));
    ASSERT_TRUE(dict);
    EXPECT_EQ(StrictPlist::stringValue(*dict, QStringLiteral("CFBundleIdentifier")), QStringLiteral("org.k"));
    EXPECT_EQ(StrictPlist::stringValue(*dict, QStringLiteral("CFBundleVersion")), QStringLiteral("12"));
    // Values of another type are no strings.
    EXPECT_FALSE(StrictPlist::stringValue(*dict, QStringLiteral("Count")));
    // A missing key gives an empty result in the same way that a value of another type does.
    EXPECT_FALSE(StrictPlist::stringValue(*dict, QStringLiteral("Missing")));
}

TEST(StrictPlist, RefusesAnythingElse)
{
    // Each case must make parse return an empty result: entities are refused whether they are
    // declared inline, point to an external file or are never declared, and duplicate keys are
    // caught at any depth.
    const struct {
        const char *name;
        QByteArray xml;
    } cases[] = {
        {"entity declared", plist("<key>CFBundleVersion</key><string>&v;</string>",
                                  "<!DOCTYPE plist [<!ENTITY v \"9\">]>\n")},
        {"external entity", plist("<key>CFBundleVersion</key><string>&v;</string>",
                                  "<!DOCTYPE plist [<!ENTITY v SYSTEM \"file:///etc/passwd\">]>\n")},
        {"undeclared entity", plist("<key>CFBundleVersion</key><string>&v;</string>")},
        {"duplicate key", plist("<key>CFBundleVersion</key><string>1</string><key>CFBundleVersion</key><string>9</string>")},
        {"duplicate nested key", plist("<key>d</key><dict><key>a</key><true/><key>a</key><false/></dict>")},
        {"key without value", plist("<key>CFBundleVersion</key>")},
        {"value without key", plist("<string>1</string>")},
        {"unknown element", plist("<key>a</key><script>1</script>")},
        {"text between values", plist("<key>a</key>stray<string>1</string>")},
        {"element inside a string", plist("<key>a</key><string>1<b/></string>")},
        {"bad integer", plist("<key>a</key><integer>1.5</integer>")},
        {"processing instruction", plist("<?evil?><key>a</key><string>1</string>")},
        {"top level array", "<plist version=\"1.0\"><array/></plist>"},
        {"two values at the top", "<plist version=\"1.0\"><dict/><dict/></plist>"},
        {"not a plist", "<html><dict/></html>"},
        {"unclosed", "<plist version=\"1.0\"><dict><key>a</key><string>1</string>"},
        {"binary plist", QByteArray("bplist00\xd1\x01\x02", 11)},
        {"empty", QByteArray()},
    };
    // A binary plist and empty input both fall under the same refusal as malformed XML.
    for (const auto &c : cases)
        EXPECT_FALSE(StrictPlist::parse(c.xml)) << c.name;
}

TEST(StrictPlist, RefusesDeepNesting)
{
    // Forty key/dict pairs, each one closed, form a well-formed plist whose innermost dict sits 41
    // levels deep counting the outer one, so the refusal can only come from a nesting limit.
    QByteArray deep;
    for (int i = 0; i < 40; ++i)
        deep += "<key>a</key><dict>";
    for (int i = 0; i < 40; ++i)
        deep += "</dict>";
    EXPECT_FALSE(StrictPlist::parse(plist(deep)));
}

}  // namespace
