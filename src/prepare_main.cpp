#include "tools/command_line_tools.h"
#include "tools/help_text.h"
#include "tools/tool_modes.h"

#include <cstdio>

// The part `kalendra-prepare`, started by the entry: the smart crop, the only
// user of OpenCV and dlib.
int main(int argc, char **argv)
{
    const QStringList args = CommandLineTools::arguments(argc, argv);
    if (const auto help = HelpText::requested(args))
        return HelpText::answer(*help);
    const auto request = CommandLineTools::requestedMode(args);
    if (!request || request->mode != CommandLineTools::Mode::prepare) {
        std::fputs("kalendra-prepare: this mode is run by kalendra\n", stderr);
        return 1;
    }
    return CommandLineTools::runMode(*request, args, argc, argv, ToolModes::prepare);
}
