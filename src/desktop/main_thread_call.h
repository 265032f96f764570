#pragma once

#include <functional>

// Work a worker thread needs done on the application's main thread (Qt's
// screens, the wallpaper renderer), posted to the main thread's event loop and
// waited for.
namespace MainThreadCall {

// Runs `work` on the main thread and returns once it has run. On the main
// thread itself, or when there is no application object, it runs at once.
void run(const std::function<void()> &work);

// Runs, here on the main thread, whatever workers have posted and is not yet
// run. The main thread calls it while it waits for a worker to end, so the
// worker is never left waiting for a main thread that waits for it.
void runPending();

}  // namespace MainThreadCall
