/*
 * Reads Plasma's screens from kscreen-doctor's JSON output. list runs the command, and parse keeps
 * each enabled, connected output. Each output's pixel size comes from its current mode and is
 * turned upright for quarter-turn rotations. Its layout rectangle starts at the output's position
 * and is sized by dividing the pixels by its scale.
 */
#include "kscreen_screens.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

namespace KScreenScreens {

namespace {

QSize sizeOf(const QJsonObject &object)
{
    const QJsonObject size = object.value(QStringLiteral("size")).toObject();
    return {size.value(QStringLiteral("width")).toInt(), size.value(QStringLiteral("height")).toInt()};
}

// The current mode's size; ids are strings in some versions and numbers in others.
QSize currentModeSize(const QJsonObject &output)
{
    const QJsonValue current = output.value(QStringLiteral("currentModeId"));
    // Both id forms are compared as text, so "3" and 3 match.
    const QString id = current.isString() ? current.toString() : QString::number(current.toInteger());
    for (const QJsonValue &mode : output.value(QStringLiteral("modes")).toArray()) {
        const QJsonValue modeId = mode.toObject().value(QStringLiteral("id"));
        if ((modeId.isString() ? modeId.toString() : QString::number(modeId.toInteger())) == id)
            return sizeOf(mode.toObject());
    }
    // With no matching mode, the output's own size field is used.
    return sizeOf(output);
}

}  // namespace

QList<ScreenInfo> parse(const QByteArray &json)
{
    QList<ScreenInfo> screens;
    for (const QJsonValue &v : QJsonDocument::fromJson(json).object().value(QStringLiteral("outputs")).toArray()) {
        const QJsonObject o = v.toObject();
        // connected counts as true when absent, while enabled must be present and true.
        if (!o.value(QStringLiteral("enabled")).toBool() || !o.value(QStringLiteral("connected")).toBool(true))
            continue;
        ScreenInfo s;
        s.name = o.value(QStringLiteral("name")).toString();
        s.pixelSize = currentModeSize(o);
        // Rotation 2 and 8 are a quarter turn left and right: the picture stands upright.
        const int rotation = o.value(QStringLiteral("rotation")).toInt(1);
        if (rotation == 2 || rotation == 8)
            s.pixelSize.transpose();
        // Outputs without a name or with an empty size are skipped.
        if (s.name.isEmpty() || s.pixelSize.isEmpty())
            continue;
        // A missing, zero or negative scale counts as 1.
        const double scale = o.value(QStringLiteral("scale")).toDouble(1.0) > 0 ? o.value(QStringLiteral("scale")).toDouble(1.0) : 1.0;
        const QJsonObject pos = o.value(QStringLiteral("pos")).toObject();
        // For example, a 3840x2160 mode at scale 1.5 gives a 2560x1440 rectangle; with rotation 2
        // it would first become 2160x3840, giving 1440x2560.
        s.geometry = QRect(pos.value(QStringLiteral("x")).toInt(), pos.value(QStringLiteral("y")).toInt(),
                           int(std::lround(s.pixelSize.width() / scale)), int(std::lround(s.pixelSize.height() / scale)));
        screens.append(s);
    }
    return screens;
}

QList<ScreenInfo> list(CommandRunner &runner)
{
    const CommandResult result = runner.run(QStringLiteral("kscreen-doctor"), {QStringLiteral("--json")});
    // A failed command gives an empty list.
    return result.ok() ? parse(result.out) : QList<ScreenInfo>();
}

}  // namespace KScreenScreens
