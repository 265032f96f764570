// Which archive entries may be unpacked, and with which modes.
#include "update/safe_extract.h"

#include <gtest/gtest.h>

namespace {

using SafeExtract::EntryFacts;

// Every path is tested as a plain file entry without a link target under the same limits, so only
// the path decides, and only whether entryComponents returns a value is checked, not which
// components it yields.
TEST(ArchiveEntries, OnlyPlainPathsInsideTheApplicationFolder)
{
    // With maxDepth 4, a path of four components such as a/b/c under the top folder is accepted,
    // while the five-component case is refused for depth alone.
    const SafeExtract::Limits limits{.maxEntries = 10, .maxDepth = 4, .maxTotalBytes = 100};
    const struct {
        const char *path;
        bool accepted;
    } cases[] = {
        {"Kalendra.app/", true},
        {"Kalendra.app/Contents/bin/kalendra", true},
        {"Velicor.app/Contents/Info.plist", true},
        {"Kalendra.app/Contents/Resources/", true},
        {"Kalendra.app/a/b/c", true},
        {"Kalendra.app/a/b/c/d", false},  // five components: deeper than the limit
        {"Kalendra.app/../evil", false},
        {"Kalendra.app/Contents/../../evil", false},
        {"../Kalendra.app/x", false},
        {"/Kalendra.app/x", false},
        {"/etc/passwd", false},
        {"Kalendra.app//x", false},
        {"Kalendra.app/./x", false},
        {"Kalendra.app\\..\\evil", false},
        {"README", false},
        {"__MACOSX/Kalendra.app/x", false},
        {"Other.app/Contents/x", false},
        {"kalendra.app/Contents/x", false},
        {"", false},
    };
    // The table shows that the top folder must match one of two accepted names exactly, including
    // case, and that empty, absolute, dot, doubled-slash and backslash components are refused.
    for (const auto &c : cases) {
        const EntryFacts facts{QByteArray(c.path), EntryFacts::Type::file, false};
        EXPECT_EQ(SafeExtract::entryComponents(facts, limits).has_value(), c.accepted) << c.path;
    }
}

// The path is fixed and valid, so a refusal can come only from the type or the link flag.
TEST(ArchiveEntries, OnlyRegularFilesAndFolders)
{
    const struct {
        const char *name;
        EntryFacts::Type type;
        bool linkTarget;
        bool plain;
    } cases[] = {
        {"file", EntryFacts::Type::file, false, true},
        {"folder", EntryFacts::Type::folder, false, true},
        {"hard link", EntryFacts::Type::file, true, false},
        {"symbolic link", EntryFacts::Type::symlink, true, false},
        {"symbolic link without target", EntryFacts::Type::symlink, false, false},
        {"device or FIFO", EntryFacts::Type::other, false, false},
    };
    // A file that carries a link target, which is how a hard link is described here, is refused
    // just like a symbolic link.
    for (const auto &c : cases)
        EXPECT_EQ(SafeExtract::isPlainEntry({"Kalendra.app/x", c.type, c.linkTarget}), c.plain) << c.name;
}

// The expected mode never depends on the archive's special or write bits: folders and anything
// under Contents/bin get 0755, and resources get 0644 unless the archive mode has an execute bit,
// as 0700 gives 0755; setuid, setgid, sticky and world-write bits are dropped.
TEST(ArchiveEntries, ModesComeFromPolicyNotFromTheArchive)
{
    const QList<QByteArray> program{"Kalendra.app", "Contents", "bin", "kalendra"};
    const QList<QByteArray> resource{"Kalendra.app", "Contents", "Resources", "calendar.json"};
    const QList<QByteArray> folder{"Kalendra.app", "Contents"};
    const struct {
        const char *name;
        QList<QByteArray> components;
        bool isFolder;
        unsigned archiveMode;
        unsigned mode;
    } cases[] = {
        {"program", program, false, 0644, 0755},
        {"setuid program", program, false, 04755, 0755},
        {"resource", resource, false, 0600, 0644},
        {"setgid resource", resource, false, 02644, 0644},
        {"executable resource", resource, false, 0700, 0755},
        {"world-writable resource", resource, false, 0666, 0644},
        {"folder", folder, true, 0700, 0755},
        {"sticky folder", folder, true, 01777, 0755},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SafeExtract::policyMode(c.components, c.isFolder, c.archiveMode), c.mode) << c.name;
}

}  // namespace
