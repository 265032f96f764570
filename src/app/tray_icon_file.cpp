// Writes the tray's cross at one size as a PNG file: kalendra_tray_icon SIZE OUTPUT.png
// The build runs it for the icons it installs; the program draws the same cross.
#include "app/cross_icon.h"

#include <QImage>
#include <QString>

#include <cstdio>

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fputs("usage: kalendra_tray_icon SIZE OUTPUT.png\n", stderr);
        return 2;
    }
    bool ok = false;
    const int size = QString::fromLocal8Bit(argv[1]).toInt(&ok);
    if (!ok || size < 8 || size > 512) {
        std::fputs("kalendra_tray_icon: SIZE must be from 8 to 512\n", stderr);
        return 2;
    }
    return CrossIcon::image(size).save(QString::fromLocal8Bit(argv[2]), "PNG") ? 0 : 1;
}
