#include "app/application.h"
#include "tools/command_line_tools.h"
#include "tools/help_text.h"
#include "tools/tool_modes.h"

#include <cstdio>

// The part `kalendra-app`, started by the entry: the tray program and the
// modes that talk to the web site or the desktop session.
int main(int argc, char **argv)
{
    using CommandLineTools::Mode;
    const QStringList args = CommandLineTools::arguments(argc, argv);
    if (const auto help = HelpText::requested(args))
        return HelpText::answer(*help);
    const auto request = CommandLineTools::requestedMode(args);
    if (!request)
        return runApplication(argc, argv);

    CommandLineTools::ModeFunction mode = nullptr;
    switch (request->mode) {
    case Mode::sync: mode = ToolModes::sync; break;
    case Mode::apply: mode = ToolModes::apply; break;
    case Mode::update: mode = ToolModes::update; break;
    default:
        std::fputs("kalendra-app: this mode is run by kalendra\n", stderr);
        return 1;
    }
    return CommandLineTools::runMode(*request, args, argc, argv, mode, ToolModes::chooseSessionDisplay);
}
