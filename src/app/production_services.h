#pragma once

#include "app/app_services.h"

#include <memory>

class Clock;

// The real services behind the app model's seams: the session's desktop, the
// wallpaper files, the content sync and the update check, all reading the
// time from `clock`.
AppServices productionServices(const std::shared_ptr<const Clock> &clock);
