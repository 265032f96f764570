#pragma once

#include "command_line_tools.h"

#include <QString>

// Starting a part of the program (CommandLineTools::Part) in place of the entry.
namespace ProgramParts {

// The part's file name in AppBundle::partsFolder(): "kalendra-app" or
// "kalendra-prepare"; empty for the entry itself.
QString fileName(CommandLineTools::Part part);

// Replaces this process by `program`, with the same arguments (argv[0]
// included) and environment. Returns only when that fails, after one line on
// standard error naming the file and the reason; the result is then the exit
// status, 1.
int exec(const QString &program, char **argv);

}  // namespace ProgramParts
