#pragma once

#include <QSizeF>
#include <QString>
#include <QStringList>

// What `--render KEY OUTPUT [options…]` asks for, read from the argument list
// with the flag at index i. Pure, for tests.
struct RenderOptions {
    QString key;
    QString output;
    QSizeF pixelSize{2560, 1664};
    QString calendar = QStringLiteral("us");
    bool showText = true;
    bool useDownloaded = false;  // "online" anywhere on the command line

    // The calendar is the first trailing option that is "us", "general" or one
    // of `calendars` (the ids of the calendars the content knows); other words
    // are ignored.
    static RenderOptions read(const QStringList &args, qsizetype i, const QStringList &calendars = {});
};
