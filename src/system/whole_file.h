#pragma once

#include <QByteArray>
#include <QFile>

// Reading a file whole. Fresh memory costs one page fault per 4 KB page on
// first touch, which on a 2 MB content file is a good part of the reading; a
// buffer of the file's size made present in one call avoids that.
namespace WholeFile {

// Everything from the current position of `file` (open for reading) to its
// end, as QIODevice::readAll() gives it; errors show in file.error().
QByteArray readToEnd(QFile &file);

}  // namespace WholeFile
