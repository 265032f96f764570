#include "gzip_member.h"

#include <zlib.h>

#include <algorithm>
#include <climits>

namespace GzipMember {

std::optional<QByteArray> decode(const QByteArray &bytes, qsizetype limit)
{
    if (bytes.isEmpty() || bytes.size() > qsizetype(UINT_MAX))
        return std::nullopt;
    z_stream stream{};
    // 16 + window bits: a gzip header and trailer only, never a raw zlib stream.
    if (inflateInit2(&stream, 16 + MAX_WBITS) != Z_OK)
        return std::nullopt;
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(bytes.constData()));
    stream.avail_in = uInt(bytes.size());

    QByteArray out;
    constexpr qsizetype chunk = 256 * 1024;
    int status = Z_OK;
    while (status == Z_OK) {
        if (out.size() > limit)
            break;
        const qsizetype before = out.size();
        // One byte past the limit is enough to tell that the limit is exceeded.
        const qsizetype grow = std::min(chunk, limit + 1 - before);
        out.resize(before + grow);
        stream.next_out = reinterpret_cast<Bytef *>(out.data() + before);
        stream.avail_out = uInt(grow);
        status = inflate(&stream, Z_NO_FLUSH);
        out.resize(before + (grow - qsizetype(stream.avail_out)));
        if (status == Z_BUF_ERROR && stream.avail_in == 0)
            break;  // cut short: the input ended before the member did
    }
    const bool whole = status == Z_STREAM_END && stream.avail_in == 0 && out.size() <= limit;
    inflateEnd(&stream);
    if (!whole)
        return std::nullopt;
    return out;
}

}  // namespace GzipMember
