#pragma once

#include <QByteArray>
#include <QSize>

// Image files that lie about themselves.
namespace HostileImages {

// A small baseline JPEG (a few hundred bytes) whose frame header claims
// `size`; its data covers only 8 x 8 pixels. Empty if it cannot be made.
QByteArray jpegClaiming(QSize size);

}  // namespace HostileImages
