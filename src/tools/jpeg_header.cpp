#include "jpeg_header.h"

namespace JpegHeader {

namespace {
int byteAt(QByteArrayView bytes, qsizetype i) { return static_cast<unsigned char>(bytes[i]); }

int word(QByteArrayView bytes, qsizetype i) { return byteAt(bytes, i) << 8 | byteAt(bytes, i + 1); }

// Whether the file ends with the end-of-image marker; some writers pad the
// end with a few zero bytes or a line feed.
bool endsWithEndOfImage(QByteArrayView bytes)
{
    qsizetype end = bytes.size();
    const qsizetype limit = std::max<qsizetype>(0, end - 64);
    while (end > limit && (bytes[end - 1] == '\0' || bytes[end - 1] == '\n' || bytes[end - 1] == '\r'))
        --end;
    return end >= 2 && byteAt(bytes, end - 2) == 0xFF && byteAt(bytes, end - 1) == 0xD9;
}
}  // namespace

std::optional<Info> read(QByteArrayView bytes)
{
    if (bytes.size() < 4 || byteAt(bytes, 0) != 0xFF || byteAt(bytes, 1) != 0xD8)
        return std::nullopt;
    qsizetype i = 2;
    while (i + 4 <= bytes.size()) {
        if (byteAt(bytes, i) != 0xFF)
            return std::nullopt;
        const int marker = byteAt(bytes, i + 1);
        if (marker == 0xFF) {  // fill byte
            ++i;
            continue;
        }
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {  // markers without a length
            i += 2;
            continue;
        }
        if (marker == 0xD9 || marker == 0xDA)  // end of image or start of scan before any frame
            return std::nullopt;
        const int length = word(bytes, i + 2);
        if (length < 2)
            return std::nullopt;
        const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            if (i + 9 > bytes.size())
                return std::nullopt;
            Info info;
            info.size = QSize(word(bytes, i + 7), word(bytes, i + 5));
            info.progressive = marker == 0xC2 || marker == 0xC6 || marker == 0xCA || marker == 0xCE;
            info.complete = endsWithEndOfImage(bytes);
            return info;
        }
        i += 2 + length;
    }
    return std::nullopt;
}

}  // namespace JpegHeader
