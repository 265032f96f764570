#include "x11_workspace_watcher.h"

#include "x11_connection.h"

#include <QSocketNotifier>

#include <cstdlib>

X11WorkspaceWatcher::X11WorkspaceWatcher(std::function<void()> changed)
    : m_changed(std::move(changed)), m_x(std::make_unique<X11::Connection>())
{
    if (!m_x->ok())
        return;
    m_atom = X11::atom(m_x->get(), "_NET_CURRENT_DESKTOP");
    if (m_atom == XCB_ATOM_NONE)
        return;

    // Only property changes of the root window: a cheap stream of events.
    const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(m_x->get(), m_x->screen()->root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(m_x->get());
    m_notifier = new QSocketNotifier(xcb_get_file_descriptor(m_x->get()), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &X11WorkspaceWatcher::readEvents);
}

X11WorkspaceWatcher::~X11WorkspaceWatcher()
{
    delete m_notifier;  // before the connection whose socket it watches
}

void X11WorkspaceWatcher::readEvents()
{
    bool switched = false;
    while (xcb_generic_event_t *event = xcb_poll_for_event(m_x->get())) {
        if ((event->response_type & ~0x80) == XCB_PROPERTY_NOTIFY
            && reinterpret_cast<xcb_property_notify_event_t *>(event)->atom == m_atom)
            switched = true;
        std::free(event);
    }
    if (xcb_connection_has_error(m_x->get()))
        m_notifier->setEnabled(false);  // the server went away; nothing more will come
    if (switched && m_changed)
        m_changed();
}
