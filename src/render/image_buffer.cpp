#include "image_buffer.h"

#include <sys/mman.h>

#include <cstdlib>

namespace ImageBuffer {

namespace {
constexpr size_t hugePage = size_t(2) << 20;
constexpr size_t smallest = size_t(512) << 10;
constexpr size_t page = 4096;

void release(void *memory)
{
    std::free(memory);
}
}  // namespace

QImage allocate(QSize size, QImage::Format format)
{
    if (size.isEmpty())
        return {};
    const QImage probe(1, 1, format);  // the format's depth, from Qt itself
    const qsizetype bytesPerLine = ((qsizetype(size.width()) * probe.depth() + 31) / 32) * 4;
    const size_t bytes = size_t(bytesPerLine) * size_t(size.height());
    // Below half a megabyte, clearing a whole huge page costs more than the
    // faults it saves.
    if (bytes < smallest)
        return QImage(size, format);

    const size_t rounded = (bytes + hugePage - 1) / hugePage * hugePage;
    void *memory = std::aligned_alloc(hugePage, rounded);
    if (!memory)
        return {};
    // Hints only: without huge pages the memory is ordinary, and where the
    // kernel cannot populate in advance the pages come on first touch.
    madvise(memory, rounded, MADV_HUGEPAGE);
    // MADV_POPULATE_WRITE (Linux 5.14) fills the page tables in one call
    // instead of one fault per page; only the image's own pages, as without
    // huge pages the rounding is never touched.
    madvise(memory, (bytes + page - 1) / page * page, MADV_POPULATE_WRITE);
    return QImage(static_cast<uchar *>(memory), size.width(), size.height(), bytesPerLine, format, release, memory);
}

}  // namespace ImageBuffer
