#pragma once

#include <QFile>
#include <QString>

#include <memory>

// Opening a painting for reading. Its name comes from downloaded content and
// the file from the picture folder, so it may be anything: only a regular file
// (or a link to one) is opened. A FIFO or a device is never opened in a way
// that could wait for a writer.
namespace PaintingFile {

// The open file, or nothing when it is missing, not a regular file or cannot
// be opened.
std::unique_ptr<QFile> open(const QString &path);

}  // namespace PaintingFile
