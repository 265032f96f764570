#include "app/graphical_session.h"

#include <gtest/gtest.h>

namespace {

TEST(GraphicalSession, TrayProgramNeedsADisplayOnlyWhereQtWouldOpenOne)
{
    struct Case { QString display; QString wayland; QString platform; bool refused; };
    const QString none;
    const Case cases[] = {
        {none, none, none, true},
        {QStringLiteral(":0"), none, none, false},
        {none, QStringLiteral("wayland-0"), none, false},
        {none, none, QStringLiteral("xcb"), true},
        {none, none, QStringLiteral("wayland;xcb"), true},
        {none, none, QStringLiteral("wayland-egl"), true},
        {none, none, QStringLiteral("  "), true},
        {none, none, QStringLiteral("offscreen"), false},
        {none, none, QStringLiteral("minimal"), false},
        {none, none, QStringLiteral("vnc:size=800x600"), false},
        {none, none, QStringLiteral("wayland;offscreen"), false},
    };
    for (const Case &c : cases) {
        const auto problem = GraphicalSession::problem({c.display, c.wayland, c.platform});
        EXPECT_EQ(problem.has_value(), c.refused)
            << "DISPLAY=" << c.display.toStdString() << " WAYLAND_DISPLAY=" << c.wayland.toStdString()
            << " QT_QPA_PLATFORM=" << c.platform.toStdString();
    }
}

}  // namespace
