#pragma once

#include "command_runner.h"
#include "desktop.h"
#include "desktop_choice.h"

#include <memory>

// The backend for a choice. The runner must outlive the desktop.
std::unique_ptr<Desktop> makeDesktop(const DesktopChoice &choice, CommandRunner &runner);

// The session's own desktop, with a real command runner.
std::unique_ptr<Desktop> sessionDesktop();
