/*
 * Builds the desktop backend for the session. sessionDesktop returns an OwningDesktop, which reads
 * the environment through chooseDesktop and hands that choice, with its own runner, to
 * makeDesktop. makeDesktop first picks a screen lister from the choice's screen source and then
 * the backend class from its kind. It passes that lister to every backend except sway, which lists
 * its own screens. OwningDesktop forwards each call to the backend it built and adds an X11
 * workspace watcher when asked.
 */
#include "desktop_factory.h"

#include "desktop/gsettings/gsettings_desktop.h"
#include "desktop/plasma/kscreen_screens.h"
#include "desktop/plasma/plasma_desktop.h"
#include "desktop/sway/sway_desktop.h"
#include "desktop/sway/swaybg_desktop.h"
#include "desktop/x11/x11_root_desktop.h"
#include "desktop/x11/x11_screens.h"
#include "desktop/x11/x11_workspace_watcher.h"
#include "desktop/xfce/xfce_desktop.h"
#include "qt_screens.h"
#include "unsupported_desktop.h"

namespace {

// The sway and kscreen listers capture the runner by reference, so the runner must outlive the
// lister as well as the desktop.
ScreenLister listerFor(ScreenSource source, CommandRunner &runner)
{
    switch (source) {
    case ScreenSource::sway: return [&runner] { return SwayDesktop(runner).screens(); };
    case ScreenSource::x11: return &X11Screens::list;
    // Plasma falls back to Qt's screens when kscreen-doctor fails or reports no enabled output
    // that has a name and a size.
    case ScreenSource::kscreen:
        return [&runner] {
            const QList<ScreenInfo> screens = KScreenScreens::list(runner);
            return screens.isEmpty() ? QtScreens::list() : screens;
        };
    case ScreenSource::qt: break;
    }
    return &QtScreens::list;
}

// Owns the runner of the session's desktop. The tray calls watchWorkspace on
// the main thread and everything else on its refresh thread: the watcher and
// the backend share nothing but the choice, which never changes.
class OwningDesktop : public Desktop {
public:
    // Members are initialised in declaration order, so the choice exists before makeDesktop reads
    // it and m_runner is built before the backend binds it. Destruction runs in reverse, so the
    // backend goes before the runner it refers to.
    OwningDesktop() : m_choice(chooseDesktop(sessionEnvironment())), m_desktop(makeDesktop(m_choice, m_runner)) {}
    QString name() const override { return m_desktop->name(); }
    QList<ScreenInfo> screens() override { return m_desktop->screens(); }
    std::optional<QString> currentPicture(const ScreenInfo &screen) override { return m_desktop->currentPicture(screen); }
    QList<std::optional<QString>> setPictures(const QList<PictureAssignment> &assignments) override
    {
        return m_desktop->setPictures(assignments);
    }
    // X11 window managers say when the workspace changes; Wayland desktops do
    // not tell other programs, and the periodic refresh covers them.
    void watchWorkspace(std::function<void()> changed) override
    {
        // Only sessions whose screens come from RandR (X without Wayland) get a watcher; elsewhere
        // the callback is dropped and never called. A second call replaces the earlier watcher.
        if (m_choice.screens == ScreenSource::x11)
            m_watcher = std::make_unique<X11WorkspaceWatcher>(std::move(changed));
    }

private:
    DesktopChoice m_choice;
    ProcessCommandRunner m_runner;
    std::unique_ptr<Desktop> m_desktop;
    std::unique_ptr<X11WorkspaceWatcher> m_watcher;
};

}  // namespace

std::unique_ptr<Desktop> makeDesktop(const DesktopChoice &choice, CommandRunner &runner)
{
    ScreenLister screens = listerFor(choice.screens, runner);
    switch (choice.kind) {
    // The three GSettings desktops share one class and differ only in their profile.
    case DesktopKind::gnome: return std::make_unique<GsettingsDesktop>(gnomeProfile(), runner, screens);
    case DesktopKind::cinnamon: return std::make_unique<GsettingsDesktop>(cinnamonProfile(), runner, screens);
    case DesktopKind::mate: return std::make_unique<GsettingsDesktop>(mateProfile(), runner, screens);
    // XFCE also takes X11Screens::currentWorkspace as its way to learn the active workspace.
    case DesktopKind::xfce: return std::make_unique<XfceDesktop>(runner, screens, &X11Screens::currentWorkspace);
    case DesktopKind::plasma: return std::make_unique<PlasmaDesktop>(&PlasmaDesktop::evaluateOverDBus, screens);
    // No lister is passed here: SwayDesktop finds its screens through the runner itself.
    case DesktopKind::sway: return std::make_unique<SwayDesktop>(runner);
    case DesktopKind::wayland: return std::make_unique<SwaybgDesktop>(choice.name, runner, screens);
    case DesktopKind::x11: return std::make_unique<X11RootDesktop>(choice.name, screens);
    case DesktopKind::none: break;
    }
    // The none kind still lists screens, reporting the name the session gave.
    return std::make_unique<UnsupportedDesktop>(choice.name, screens);
}

std::unique_ptr<Desktop> sessionDesktop()
{
    return std::make_unique<OwningDesktop>();
}
