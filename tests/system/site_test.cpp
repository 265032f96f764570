#include "system/settings.h"
#include "system/site.h"

#include "support/temp_home.h"

#include <gtest/gtest.h>

namespace {

TEST(Site, FirstNamedRootWinsWhenItIsAWebAddress)
{
    const QString a = QStringLiteral("https://a.example/"), b = QStringLiteral("http://b.example:8080/k/"),
                  c = QStringLiteral("https://c.example/");
    struct Case { const char *label; QString environment; std::optional<QString> setting; QString builtIn; std::optional<QString> root; };
    const Case cases[] = {
        {"nothing anywhere", {}, std::nullopt, {}, std::nullopt},
        {"built in only", {}, std::nullopt, c, c},
        {"setting over built in", {}, b, c, b},
        {"environment over both", a, b, c, a},
        {"blank environment falls through", QStringLiteral("  "), b, c, b},
        {"empty setting falls through", {}, QString(), c, c},
        {"spaces around are dropped", QStringLiteral(" https://a.example/ "), std::nullopt, {}, a},
        // A named root that is no web address means no site, never the next one.
        {"file address", QStringLiteral("file:///etc/"), b, c, std::nullopt},
        {"no scheme", {}, QStringLiteral("b.example"), c, std::nullopt},
        {"no host", {}, QStringLiteral("https:///x"), c, std::nullopt},
        {"ftp", {}, QStringLiteral("ftp://b.example/"), c, std::nullopt},
        {"not a URL", QStringLiteral("http://exa mple/"), std::nullopt, c, std::nullopt},
    };
    for (const Case &cs : cases) {
        const auto root = Site::choose(cs.environment, cs.setting, cs.builtIn);
        EXPECT_EQ(root.has_value(), cs.root.has_value()) << cs.label;
        if (root && cs.root) {
            EXPECT_EQ(root->toString(), *cs.root) << cs.label;
        }
    }
}

TEST(Site, SettingIsReadFromTheSettingsFile)
{
    TempHome home;
    EXPECT_EQ(Settings::site(), std::nullopt);
    home.write(QStringLiteral("config/Velicor/settings.ini"), "[General]\nsite=https://a.example/\n");
    EXPECT_EQ(Settings::site(), QStringLiteral("https://a.example/"));
}

}  // namespace
