#include "tools/apply_wallpapers.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

ScreenRefresh::ScreenOutcome outcome(const char *name, int w, int h, std::optional<QString> file, bool set,
                                     std::optional<QString> failure = std::nullopt)
{
    return {{QString::fromLatin1(name), QRect(0, 0, w, h), QSize(w, h), 0}, std::move(file), set, std::move(failure)};
}

TEST(ApplyWallpapers, OneLineNamesEachScreenSetInScreenOrder)
{
    ScreenRefresh::Result result;
    result.screens = {outcome("DP-1", 3840, 2160, u"/w/a b.jpg"_s, true),
                      outcome("BROKEN", 800, 600, std::nullopt, false, u"Could not draw the wallpaper"_s),
                      outcome("DP-2", 1280, 1024, u"/w/c.jpg"_s, false, u"Fake: refused"_s),
                      outcome("HDMI-1", 1920, 1080, u"/w/d.jpg"_s, true)};
    EXPECT_EQ(ApplyWallpapers::lines(result),
              (QStringList{u"DP-1 3840x2160 /w/a b.jpg"_s, u"HDMI-1 1920x1080 /w/d.jpg"_s}));
    EXPECT_TRUE(ApplyWallpapers::lines({}).isEmpty());
}

}  // namespace
