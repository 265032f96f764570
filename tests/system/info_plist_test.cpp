#include "system/info_plist.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

TEST(InfoPlist, ReadsTopLevelStringsOnly)
{
    const auto values = InfoPlist::parse(R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
  <key>CFBundleIdentifier</key><string>org.example.App</string>
  <key>CFBundleVersion</key><string>42</string>
  <key>Flag</key><true/>
  <key>Nested</key><dict><key>CFBundleVersion</key><string>7</string></dict>
  <key>List</key><array><string>x</string></array>
  <key>After</key><string>a &amp; b</string>
</dict></plist>)");
    EXPECT_EQ(values.value(QStringLiteral("CFBundleIdentifier")), QStringLiteral("org.example.App"));
    EXPECT_EQ(values.value(QStringLiteral("CFBundleVersion")), QStringLiteral("42"));
    EXPECT_EQ(values.value(QStringLiteral("After")), QStringLiteral("a & b"));
    EXPECT_FALSE(values.contains(QStringLiteral("Flag")));
    EXPECT_FALSE(values.contains(QStringLiteral("List")));
    EXPECT_EQ(values.size(), 3);

    EXPECT_TRUE(InfoPlist::parse("<plist><dict><key>A</key><string>unclosed").isEmpty());
    EXPECT_TRUE(InfoPlist::parse("").isEmpty());
}

TEST(InfoPlist, TheBuiltApplicationCarriesIdentifierAndBuildNumber)
{
    const auto values = InfoPlist::read(QStringLiteral(KALENDRA_BINARY_DIR "/Kalendra.app/Contents/Info.plist"));
    EXPECT_FALSE(values.value(QStringLiteral("CFBundleIdentifier")).isEmpty());
    bool isNumber = false;
    values.value(QStringLiteral("CFBundleVersion")).toInt(&isNumber);
    EXPECT_TRUE(isNumber);
}

}  // namespace
