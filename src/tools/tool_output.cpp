#include "tool_output.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cstdio>

namespace ToolOutput {

namespace {

// One line, whatever the path or the system's message holds.
QString failure(const QString &path, const QString &reason)
{
    QString line = QStringLiteral("Could not write ") + path + QStringLiteral(": ") + reason;
    for (QChar &c : line)
        if (c.unicode() < 0x20)
            c = u' ';
    return line;
}

}  // namespace

std::optional<QString> write(const QString &path, const QByteArray &bytes)
{
    // A device or a pipe (/dev/stdout) is written to as it is; it cannot be
    // replaced by a finished file.
    const QFileInfo target(path);
    if (target.exists() && !target.isFile() && !target.isDir()) {
        QFile out(path);
        if (out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size() && out.flush())
            return std::nullopt;
        return failure(path, out.errorString());
    }
    QSaveFile out(path);
    if (out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size() && out.commit())
        return std::nullopt;
    return failure(path, out.errorString());
}

void printError(const QString &line)
{
    std::fputs((line + u'\n').toUtf8().constData(), stderr);
    std::fflush(stderr);
}

}  // namespace ToolOutput
