#pragma once

#include <QByteArray>

// `bytes` compressed as one gzip member (RFC 1952), for fixtures of the
// national calendar files.
QByteArray gzipBytes(const QByteArray &bytes);
