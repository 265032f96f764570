#pragma once

// The session's display that can be opened now: a Wayland socket that exists
// (WAYLAND_DISPLAY, relative to XDG_RUNTIME_DIR unless absolute) first, then
// an X server at DISPLAY that accepts a connection; `none` when neither.
enum class SessionDisplay { none, wayland, x11 };

SessionDisplay openableSessionDisplay();
