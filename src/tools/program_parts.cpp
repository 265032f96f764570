#include "program_parts.h"

#include <QFile>

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace ProgramParts {

QString fileName(CommandLineTools::Part part)
{
    switch (part) {
    case CommandLineTools::Part::app: return QStringLiteral("kalendra-app");
    case CommandLineTools::Part::prepare: return QStringLiteral("kalendra-prepare");
    case CommandLineTools::Part::entry: break;
    }
    return {};
}

int exec(const QString &program, char **argv)
{
    const QByteArray path = QFile::encodeName(program);
    // An absolute path only: execv never searches PATH.
    if (path.startsWith('/'))
        ::execv(path.constData(), argv);
    else
        errno = ENOENT;
    const int error = errno;
    std::fprintf(stderr, "kalendra: cannot start %s: %s\n", path.constData(), std::strerror(error));
    return 1;
}

}  // namespace ProgramParts
