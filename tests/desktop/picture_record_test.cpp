/*
 * Tests PictureRecord, a store named per backend that keeps a picture file for each screen name
 * plus extra values. save writes the record to disk, and a new record with the same name reads it
 * back. Parameterised cases block the record's location in two ways. They check that save then
 * returns a reason starting with "could not save" and the record's path. They also check that
 * SwaybgDesktop reports that reason as a failure for the screen it did set, while keeping its own
 * error for an unreadable picture.
 */
#include "desktop/picture_record.h"
#include "desktop/sway/swaybg_desktop.h"

#include "picture_files.h"
#include "recording_command_runner.h"
#include "support/table_case.h"
#include "support/temp_home.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

using kalendra_test::PrintTo;

TEST(PictureRecord, SavedValuesAreReadBackByTheNextRecord)
{
    TempHome home;
    PictureRecord record(QStringLiteral("test"));
    record.setFile(QStringLiteral("DP-1"), QStringLiteral("/w/a.jpg"));
    record.setExtra(QStringLiteral("pixmap"), 42);
    EXPECT_EQ(record.save(), std::nullopt);
    // A separate record built after save, so the values can only come from disk.
    const PictureRecord again(QStringLiteral("test"));
    EXPECT_EQ(again.file(QStringLiteral("DP-1")), QStringLiteral("/w/a.jpg"));
    EXPECT_EQ(again.extra(QStringLiteral("pixmap")).toInt(), 42);
    // A screen that was never set gives an empty optional.
    EXPECT_EQ(again.file(QStringLiteral("DP-2")), std::nullopt);
}

// What stands where the record should go.
enum class Blocker { folderIsAFile, recordIsAFolder };

struct UnsavedCase {
    const char *name;
    Blocker blocker;
};

class UnsavedRecord : public ::testing::TestWithParam<UnsavedCase> {
protected:
    TempHome home;
    // The record sits in this folder under the data home, named after the backend with a .json
    // suffix, which block relies on.
    QString folder() const { return home.dataHome() + QStringLiteral("/Velicor/Desktop"); }

    // Either a plain file takes the folder's place, or a folder takes the record file's place;
    // both make save fail.
    void block(const QString &backend)
    {
        if (GetParam().blocker == Blocker::folderIsAFile)
            home.write(QStringLiteral("data/Velicor/Desktop"), "not a folder");
        else
            ASSERT_TRUE(QDir().mkpath(folder() + u'/' + backend + QStringLiteral(".json")));
    }
};

TEST_P(UnsavedRecord, SaveSaysWhyAndTheBackendReportsIt)
{
    block(QStringLiteral("swaybg"));
    PictureRecord record(QStringLiteral("swaybg"));
    record.setFile(QStringLiteral("DP-1"), QStringLiteral("/w/a.jpg"));
    const auto problem = record.save();
    ASSERT_TRUE(problem);
    EXPECT_TRUE(problem->startsWith(QStringLiteral("could not save ") + record.path())) << problem->toStdString();

    // The picture is shown, but a swaybg whose id is not kept could never be
    // stopped again: the screen counts as failed, with the reason.
    RecordingCommandRunner runner;
    // The screens callback returns nothing, because each request below carries its own ScreenInfo.
    SwaybgDesktop desktop(QStringLiteral("river"), runner, [] { return QList<ScreenInfo>{}; });
    const QString red = PictureFiles::solid(home.path() + QStringLiteral("/red.jpg"), Qt::red);
    const QString missing = home.path() + QStringLiteral("/none.jpg");
    const auto results = desktop.setPictures({{{QStringLiteral("DP-1"), {}, {}, 0}, red},
                                              {{QStringLiteral("DP-2"), {}, {}, 0}, missing}});
    ASSERT_EQ(results.size(), 2);
    ASSERT_TRUE(results[0]);
    EXPECT_TRUE(results[0]->startsWith(QStringLiteral("river: could not save ") + record.path())) << results[0]->toStdString();
    // The picture that cannot be read keeps its own "cannot read" error, which the save problem
    // does not replace.
    EXPECT_EQ(results[1], QStringLiteral("river: cannot read ") + missing) << "its own failure stays";
}

// caseName names each instance after the case's name field.
INSTANTIATE_TEST_SUITE_P(Cases, UnsavedRecord,
                         ::testing::Values(UnsavedCase{"FolderIsAFile", Blocker::folderIsAFile},
                                           UnsavedCase{"RecordIsAFolder", Blocker::recordIsAFolder}),
                         caseName<UnsavedCase>);

}  // namespace
