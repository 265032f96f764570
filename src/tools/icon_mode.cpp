#include "tool_modes.h"

#include "icon_maker.h"

#include <QFile>

#include <cstdio>

namespace ToolModes {

// Writes the application icon, 1024 pixels or the size given after the path.
// Nothing is reported when drawing or writing fails; a size that is not a
// whole number in range ends with status 2 and writes nothing.
int icon(const QStringList &args, qsizetype i)
{
    const auto size = IconMaker::requestedSize(args, i);
    if (!size) {
        std::fprintf(stderr, "kalendra: bad icon size: %s (a whole number from 1 to %d)\n",
                     args[i + 2].toLocal8Bit().constData(), IconMaker::largestSize);
        return 2;
    }
    if (const auto png = IconMaker::png(*size)) {
        QFile out(args[i + 1]);
        if (out.open(QIODevice::WriteOnly | QIODevice::Truncate))
            out.write(*png);
    }
    return 0;
}

}  // namespace ToolModes
