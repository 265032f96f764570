#include "x11_screens.h"

#include "x11_connection.h"

#include <xcb/randr.h>

#include <algorithm>

namespace {

using X11::Reply;

QList<uint32_t> cardinals(xcb_connection_t *c, xcb_window_t window, const char *name)
{
    const xcb_atom_t a = X11::atom(c, name, true);
    if (a == XCB_ATOM_NONE)
        return {};
    Reply<xcb_get_property_reply_t> r(
        xcb_get_property_reply(c, xcb_get_property(c, 0, window, a, XCB_ATOM_CARDINAL, 0, 1024), nullptr));
    if (!r || r->format != 32)
        return {};
    const auto *values = static_cast<const uint32_t *>(xcb_get_property_value(r.get()));
    const int count = xcb_get_property_value_length(r.get()) / 4;
    return QList<uint32_t>(values, values + count);
}

QString atomName(xcb_connection_t *c, xcb_atom_t a)
{
    Reply<xcb_get_atom_name_reply_t> r(xcb_get_atom_name_reply(c, xcb_get_atom_name(c, a), nullptr));
    if (!r)
        return {};
    return QString::fromUtf8(xcb_get_atom_name_name(r.get()), xcb_get_atom_name_name_length(r.get()));
}

std::optional<int> currentDesktop(xcb_connection_t *c, xcb_window_t root)
{
    const QList<uint32_t> v = cardinals(c, root, "_NET_CURRENT_DESKTOP");
    if (v.isEmpty())
        return std::nullopt;
    return int(v.front());
}

std::optional<QRect> workArea(xcb_connection_t *c, xcb_window_t root)
{
    const QList<uint32_t> v = cardinals(c, root, "_NET_WORKAREA");
    const qsizetype index = 4 * currentDesktop(c, root).value_or(0);
    if (v.size() < index + 4)
        return std::nullopt;
    return QRect(int(v[index]), int(v[index + 1]), int(v[index + 2]), int(v[index + 3]));
}

}  // namespace

namespace X11Screens {

int topInset(const QRect &monitor, const QRect &area)
{
    // The work area is one rectangle for the whole layout: it says something
    // about this monitor only where it overlaps it.
    if (!area.isValid() || !monitor.intersects(area))
        return 0;
    return std::clamp(area.top() - monitor.top(), 0, monitor.height());
}

QList<ScreenInfo> list()
{
    const X11::Connection x;
    if (!x.ok())
        return {};
    xcb_connection_t *c = x.get();
    const xcb_window_t root = x.screen()->root;
    const std::optional<QRect> area = workArea(c, root);

    QList<ScreenInfo> screens;
    Reply<xcb_randr_get_monitors_reply_t> monitors(
        xcb_randr_get_monitors_reply(c, xcb_randr_get_monitors(c, root, 1), nullptr));
    if (monitors) {
        for (auto it = xcb_randr_get_monitors_monitors_iterator(monitors.get()); it.rem; xcb_randr_monitor_info_next(&it)) {
            const xcb_randr_monitor_info_t *m = it.data;
            ScreenInfo s;
            s.name = atomName(c, m->name);
            s.geometry = QRect(m->x, m->y, m->width, m->height);
            s.pixelSize = s.geometry.size();
            s.topInset = area ? topInset(s.geometry, *area) : 0;
            screens.append(s);
        }
    }
    if (screens.isEmpty()) {
        // A server without RandR monitors: the root window is the one screen.
        ScreenInfo s;
        s.name = QStringLiteral("screen");
        s.geometry = QRect(0, 0, x.screen()->width_in_pixels, x.screen()->height_in_pixels);
        s.pixelSize = s.geometry.size();
        s.topInset = area ? topInset(s.geometry, *area) : 0;
        screens.append(s);
    }
    return screens;
}

std::optional<int> currentWorkspace()
{
    const X11::Connection x;
    if (!x.ok())
        return std::nullopt;
    return currentDesktop(x.get(), x.screen()->root);
}

}  // namespace X11Screens
