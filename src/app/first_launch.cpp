#include "first_launch.h"

#include "app/login_item.h"
#include "system/settings.h"

namespace FirstLaunch {

void run(const std::function<void(int, std::function<void()>)> &later, std::function<void()> showSettings)
{
    if (Settings::hasLaunchedBefore())
        return;
    // Stored before the login item is registered, so a refused registration is
    // not retried at every launch; the settings window can switch it.
    Settings::setHasLaunchedBefore(true);
    LoginItem::set(true);
    later(settingsDelayMs, std::move(showSettings));
}

}  // namespace FirstLaunch
