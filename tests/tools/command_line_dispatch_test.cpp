#include "tools/command_line_tools.h"

#include <gtest/gtest.h>

namespace {

using CommandLineTools::Mode;

TEST(CommandLineDispatch, FlagsAreScannedInOrderAndNeedTheirArguments)
{
    struct Case { QStringList args; std::optional<Mode> mode; qsizetype index; };
    const QString exe = QStringLiteral("kalendra");
    const Case cases[] = {
        {{exe}, std::nullopt, 0},
        {{}, std::nullopt, 0},
        {{exe, QStringLiteral("--days"), QStringLiteral("2024-01-01"), QStringLiteral("2024-01-02")}, std::nullopt, 0},
        {{exe, QStringLiteral("--days"), QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}, Mode::days, 1},
        {{exe, QStringLiteral("--days"), QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"),
          QStringLiteral("--render"), QStringLiteral("k"), QStringLiteral("o")}, Mode::render, 5},
        {{exe, QStringLiteral("--render"), QStringLiteral("k")}, std::nullopt, 0},
        {{exe, QStringLiteral("--render"), QStringLiteral("k"), QStringLiteral("--icon"), QStringLiteral("x")}, Mode::render, 1},
        {{exe, QStringLiteral("--icon")}, std::nullopt, 0},
        {{exe, QStringLiteral("--icon"), QStringLiteral("out.png")}, Mode::icon, 1},
        {{exe, QStringLiteral("--icon"), QStringLiteral("--prepare"), QStringLiteral("in"), QStringLiteral("out")}, Mode::prepare, 2},
        {{exe, QStringLiteral("--render"), QStringLiteral("--days"), QStringLiteral("a"), QStringLiteral("b")}, Mode::render, 1},
        {{exe, QStringLiteral("--DAYS"), QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}, std::nullopt, 0},
        // --sync needs nothing after it and is scanned after the other four.
        {{exe, QStringLiteral("--sync")}, Mode::sync, 1},
        {{exe, QStringLiteral("--sync"), QStringLiteral("general")}, Mode::sync, 1},
        {{exe, QStringLiteral("--sync"), QStringLiteral("--icon"), QStringLiteral("out.png")}, Mode::icon, 2},
        {{exe, QStringLiteral("--days"), QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("--sync")}, Mode::days, 1},
        {{exe, QStringLiteral("--days"), QStringLiteral("a"), QStringLiteral("--sync")}, Mode::sync, 3},
        // --apply needs nothing after it and comes after every other mode.
        {{exe, QStringLiteral("--apply")}, Mode::apply, 1},
        {{exe, QStringLiteral("--apply"), QStringLiteral("us")}, Mode::apply, 1},
        {{exe, QStringLiteral("--apply"), QStringLiteral("--sync")}, Mode::sync, 2},
        {{exe, QStringLiteral("--apply"), QStringLiteral("--icon"), QStringLiteral("x.png")}, Mode::icon, 2},
        // --update needs nothing after it and comes after --apply.
        {{exe, QStringLiteral("--update")}, Mode::update, 1},
        {{exe, QStringLiteral("--update"), QStringLiteral("--apply")}, Mode::apply, 2},
        {{exe, QStringLiteral("--update"), QStringLiteral("--sync")}, Mode::sync, 2},
        {{exe, QStringLiteral("--UPDATE")}, std::nullopt, 0},
        // Only the first occurrence of a flag counts.
        {{exe, QStringLiteral("--icon"), QStringLiteral("--days"), QStringLiteral("1"), QStringLiteral("2")}, Mode::icon, 1},
    };
    for (const Case &c : cases) {
        const auto request = CommandLineTools::requestedMode(c.args);
        ASSERT_EQ(request.has_value(), c.mode.has_value()) << c.args.join(u' ').toStdString();
        if (request) {
            EXPECT_EQ(request->mode, *c.mode) << c.args.join(u' ').toStdString();
            EXPECT_EQ(request->index, c.index) << c.args.join(u' ').toStdString();
        }
    }
}

// The entry runs what only draws or lists; the tray program and the modes
// that need the network, the session or the smart crop are its parts.
TEST(CommandLineDispatch, EachRequestGoesToThePartThatCarriesItsLibraries)
{
    using CommandLineTools::Part;
    struct Case { std::optional<Mode> mode; Part part; };
    const Case cases[] = {
        {std::nullopt, Part::app},
        {Mode::render, Part::entry},
        {Mode::days, Part::entry},
        {Mode::icon, Part::entry},
        {Mode::prepare, Part::prepare},
        {Mode::sync, Part::app},
        {Mode::apply, Part::app},
        {Mode::update, Part::app},
    };
    for (const Case &c : cases) {
        const auto request = c.mode ? std::optional(CommandLineTools::Request{*c.mode, 1}) : std::nullopt;
        EXPECT_EQ(CommandLineTools::partFor(request), c.part) << (c.mode ? int(*c.mode) : -1);
    }
}

}  // namespace
