#include "jpeg_decoder.h"

#include "image_buffer.h"

#include <QIODevice>
#include <QtGlobal>
#include <QtMath>

#include <csetjmp>
#include <memory>
#include <vector>

#include <jpeglib.h>

namespace JpegDecoder {

namespace {

// The file read through a buffer of its own, a piece at a time: reading it
// whole would cost a fresh page of memory for every 4 KB of it. Past its end
// the codec is handed an end-of-image marker as often as it asks, as libjpeg's
// own sources and Qt's do, so that a cut file decodes as far as it goes.
constexpr size_t bufferBytes = size_t(64) << 10;

struct Source {
    jpeg_source_mgr manager{};
    QIODevice *device = nullptr;
    std::unique_ptr<JOCTET[]> buffer;
};

const JOCTET endOfImage[2] = {0xFF, JPEG_EOI};

void startSource(j_decompress_ptr) {}

boolean fillSource(j_decompress_ptr info)
{
    auto *source = reinterpret_cast<Source *>(info->src);
    const qint64 read = source->device->read(reinterpret_cast<char *>(source->buffer.get()), qint64(bufferBytes));
    if (read > 0) {
        source->manager.next_input_byte = source->buffer.get();
        source->manager.bytes_in_buffer = size_t(read);
    } else {
        source->manager.next_input_byte = endOfImage;
        source->manager.bytes_in_buffer = sizeof endOfImage;
    }
    return TRUE;
}

void skipSource(j_decompress_ptr info, long count)
{
    jpeg_source_mgr &manager = *info->src;
    if (count <= 0)
        return;
    while (size_t(count) > manager.bytes_in_buffer) {
        count -= long(manager.bytes_in_buffer);
        fillSource(info);
    }
    manager.next_input_byte += count;
    manager.bytes_in_buffer -= size_t(count);
}

void endSource(j_decompress_ptr) {}

struct Decoding {
    jpeg_decompress_struct info{};
    jpeg_error_mgr errors{};
    std::jmp_buf failed{};
    Source source;
    QImage image;
    std::vector<JSAMPROW> rows;

    explicit Decoding(QIODevice &jpeg)
    {
        source.device = &jpeg;
        source.buffer = std::make_unique_for_overwrite<JOCTET[]>(bufferBytes);
        source.manager.init_source = startSource;
        source.manager.fill_input_buffer = fillSource;
        source.manager.skip_input_data = skipSource;
        source.manager.resync_to_restart = jpeg_resync_to_restart;
        source.manager.term_source = endSource;
        info.err = jpeg_std_error(&errors);
        errors.error_exit = fail;
        // Warnings about damaged data are not printed; the codec reads on.
        errors.output_message = quiet;
        info.client_data = this;
    }
    // Called after setjmp: creating can fail too. It clears all but the error
    // manager and the client data.
    void create()
    {
        jpeg_create_decompress(&info);
        info.src = &source.manager;
    }
    // Safe on a structure that was never created, or only in part.
    ~Decoding() { jpeg_destroy_decompress(&info); }
    Decoding(const Decoding &) = delete;
    Decoding &operator=(const Decoding &) = delete;

    [[noreturn]] static void fail(j_common_ptr info)
    {
        std::longjmp(static_cast<Decoding *>(info->client_data)->failed, 1);
    }
    static void quiet(j_common_ptr) {}
};

bool decodable(const jpeg_decompress_struct &info)
{
    return info.jpeg_color_space == JCS_GRAYSCALE || info.jpeg_color_space == JCS_YCbCr ||
           info.jpeg_color_space == JCS_RGB;
}

// Everything between setjmp and its longjmp lives in `d`, not in locals.
bool readHeader(Decoding &d)
{
    if (setjmp(d.failed))
        return false;
    d.create();
    jpeg_read_header(&d.info, TRUE);
    return true;
}

// The resolution as Qt's reader records it from the JFIF header.
void setResolution(QImage &image, const jpeg_decompress_struct &info)
{
    if (info.density_unit == 1) {
        image.setDotsPerMeterX(int(100. * info.X_density / 2.54));
        image.setDotsPerMeterY(int(100. * info.Y_density / 2.54));
    } else if (info.density_unit == 2) {
        image.setDotsPerMeterX(int(100. * info.X_density));
        image.setDotsPerMeterY(int(100. * info.Y_density));
    }
}

bool run(Decoding &d, int eighths, bool (*acceptable)(QSize))
{
    if (setjmp(d.failed))
        return false;
    d.create();
    jpeg_read_header(&d.info, TRUE);
    if (!decodable(d.info) || !acceptable(QSize(int(d.info.image_width), int(d.info.image_height))))
        return false;
    // Qt's reader's settings when no quality is asked for: the accurate
    // integer transform and smooth upsampling of the colour planes.
    d.info.dct_method = JDCT_ISLOW;
    d.info.do_fancy_upsampling = TRUE;
    d.info.scale_num = unsigned(eighths);
    d.info.scale_denom = 8;
    // B, G, R, 0xFF in memory: a QRgb with full alpha on little-endian machines.
    d.info.out_color_space = JCS_EXT_BGRA;
    jpeg_calc_output_dimensions(&d.info);
    d.image = ImageBuffer::allocate(QSize(int(d.info.output_width), int(d.info.output_height)), QImage::Format_RGB32);
    if (d.image.isNull())
        return false;
    setResolution(d.image, d.info);
    d.rows.resize(d.info.output_height);
    for (JDIMENSION y = 0; y < d.info.output_height; ++y)
        d.rows[y] = d.image.scanLine(int(y));
    jpeg_start_decompress(&d.info);
    while (d.info.output_scanline < d.info.output_height) {
        const JDIMENSION next = d.info.output_scanline;
        if (jpeg_read_scanlines(&d.info, d.rows.data() + next, d.info.output_height - next) == 0)
            return false;
    }
    jpeg_finish_decompress(&d.info);
    return true;
}

}  // namespace

std::optional<Header> header(QIODevice &jpeg)
{
    Decoding d(jpeg);
    if (!readHeader(d))
        return std::nullopt;
    return Header{QSize(int(d.info.image_width), int(d.info.image_height)), decodable(d.info)};
}

int scaleEighths(QSize own, QSize wanted)
{
    if (own.isEmpty() || wanted.isEmpty())
        return 8;
    // The same arithmetic as the reader's, so that borderline sizes round alike.
    const double f = qMin(double(own.width()) / double(wanted.width()), double(own.height()) / double(wanted.height()));
    return qBound(1, qCeil(8 / f), 8);
}

QSize scaledSize(QSize own, int eighths)
{
    // What jpeg_calc_output_dimensions gives: the size times eighths/8, rounded up.
    const auto scaled = [eighths](int side) { return int((qint64(side) * eighths + 7) / 8); };
    return QSize(scaled(own.width()), scaled(own.height()));
}

QImage decode(QIODevice &jpeg, int eighths, bool (*acceptable)(QSize own))
{
    if (Q_BYTE_ORDER != Q_LITTLE_ENDIAN || eighths < 1 || eighths > 8)
        return {};
    Decoding d(jpeg);
    if (!run(d, eighths, acceptable))
        return {};
    return std::move(d.image);
}

}  // namespace JpegDecoder
