#include "system/app_bundle.h"
#include "tools/command_line_tools.h"
#include "tools/help_text.h"
#include "tools/program_parts.h"
#include "tools/tool_modes.h"

// The entry `kalendra`: it draws and lists days itself and hands the tray
// program and the other modes to the part that carries their libraries.
int main(int argc, char **argv)
{
    using CommandLineTools::Mode;
    using CommandLineTools::Part;
    const QStringList args = CommandLineTools::arguments(argc, argv);
    if (const auto help = HelpText::requested(args))
        return HelpText::answer(*help);
    const auto request = CommandLineTools::requestedMode(args);
    const Part part = CommandLineTools::partFor(request);
    if (part != Part::entry)
        return ProgramParts::exec(AppBundle::partsFolder() + u'/' + ProgramParts::fileName(part), argv);

    // For --render the day is worked out and its painting decoded while Qt
    // starts its GUI.
    ToolModes::PreparedRender prepared;
    CommandLineTools::ModeFunction mode;
    switch (request->mode) {
    case Mode::render:
        prepared = ToolModes::prepareRender(args, request->index);
        mode = [&prepared](const QStringList &, qsizetype) { return ToolModes::finishRender(prepared); };
        break;
    case Mode::days: mode = ToolModes::days; break;
    case Mode::icon: mode = ToolModes::icon; break;
    case Mode::calendars: mode = ToolModes::calendars; break;
    default: return 1;
    }
    return CommandLineTools::runMode(*request, args, argc, argv, mode);
}
