#include "whole_file.h"

#include <sys/mman.h>

#include <cstdint>

namespace WholeFile {

namespace {

constexpr qint64 pageSize = 4096;
constexpr qint64 largestPrepared = qint64(1) << 30;

// Asks the kernel to make the whole pages inside [data, data + size) present
// (MADV_POPULATE_WRITE, Linux 5.14). A hint: without it the pages come on first touch.
void populate(char *data, qint64 size)
{
    const auto begin = (reinterpret_cast<std::uintptr_t>(data) + pageSize - 1) & ~std::uintptr_t(pageSize - 1);
    const auto end = (reinterpret_cast<std::uintptr_t>(data) + std::uintptr_t(size)) & ~std::uintptr_t(pageSize - 1);
    if (end > begin)
        madvise(reinterpret_cast<void *>(begin), end - begin, MADV_POPULATE_WRITE);
}

}  // namespace

QByteArray readToEnd(QFile &file)
{
    const qint64 expected = file.isSequential() ? 0 : file.size() - file.pos();
    if (expected < 16 * pageSize || expected > largestPrepared)
        return file.readAll();
    QByteArray bytes(expected, Qt::Uninitialized);
    populate(bytes.data(), bytes.size());
    qint64 got = 0;
    while (got < expected) {
        const qint64 n = file.read(bytes.data() + got, expected - got);
        if (n <= 0)
            break;
        got += n;
    }
    bytes.truncate(got);
    // A file that grew since its size was read is still read to its end.
    if (got == expected && file.error() == QFileDevice::NoError)
        bytes.append(file.readAll());
    return bytes;
}

}  // namespace WholeFile
