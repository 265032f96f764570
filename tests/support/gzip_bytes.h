#pragma once

#include <QByteArray>

// `bytes` compressed as one gzip member (RFC 1952), for fixtures of the
// national calendar files; `level` as zlib counts it (1 fastest, 9 smallest).
// Also compiled into the benchmarks and the fuzz targets.
QByteArray gzipBytes(const QByteArray &bytes, int level = 9);
