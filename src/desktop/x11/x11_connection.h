#pragma once

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

// The small part of xcb every X11 piece here needs: a connection to $DISPLAY
// with its default screen, replies freed on their own, atoms by name.
namespace X11 {

struct FreeReply {
    void operator()(void *reply) const { std::free(reply); }
};
template <typename T>
using Reply = std::unique_ptr<T, FreeReply>;

class Connection {
public:
    Connection();
    ~Connection();
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    bool ok() const { return m_screen != nullptr; }
    xcb_connection_t *get() const { return m_connection; }
    xcb_screen_t *screen() const { return m_screen; }  // null when !ok()

private:
    xcb_connection_t *m_connection = nullptr;
    xcb_screen_t *m_screen = nullptr;
};

// The atom of that name; XCB_ATOM_NONE when it cannot be had (or, with
// onlyIfExists, when nobody has created it yet).
xcb_atom_t atom(xcb_connection_t *connection, const char *name, bool onlyIfExists = false);

}  // namespace X11
