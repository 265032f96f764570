#include "render_options.h"

#include <optional>

namespace {
// The whole text as a number ("inf" and "nan" included: the renderer refuses
// them); surrounding spaces make it not a number.
std::optional<double> number(const QString &text)
{
    if (text != text.trimmed())
        return std::nullopt;
    bool ok = false;
    const double value = text.toDouble(&ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}
}  // namespace

RenderOptions RenderOptions::read(const QStringList &args, qsizetype i, const QStringList &calendars)
{
    RenderOptions options;
    options.key = args[i + 1];
    options.output = args[i + 2];
    const QStringList trailing = args.mid(i + 3);

    // Width and height only when at least two options follow; each keeps its
    // default unless its text is wholly a number.
    if (trailing.size() >= 2) {
        if (const auto width = number(trailing[0]))
            options.pixelSize.setWidth(*width);
        if (const auto height = number(trailing[1]))
            options.pixelSize.setHeight(*height);
    }
    for (const QString &option : trailing) {
        if (option == u"us" || option == u"general" || calendars.contains(option)) {
            options.calendar = option;
            break;
        }
    }
    options.showText = !trailing.contains(QStringLiteral("notext"));
    options.useDownloaded = args.contains(QStringLiteral("online"));
    return options;
}
