#include "jpeg_encoder.h"

#include <QtGlobal>

#include <csetjmp>
#include <cstdlib>

#include <jpeglib.h>

namespace JpegEncoder {

namespace {

struct Encoding {
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    std::jmp_buf failed{};
    unsigned char *output = nullptr;
    unsigned long size = 0;
};

[[noreturn]] void fail(j_common_ptr info)
{
    std::longjmp(static_cast<Encoding *>(info->client_data)->failed, 1);
}

void quiet(j_common_ptr) {}

// The density Qt's writer records: whole dots per inch when the image's
// resolution is nearer to that, else dots per centimetre.
void setDensity(jpeg_compress_struct &info, const QImage &image)
{
    const double inchX = image.dotsPerMeterX() * 2.54 / 100., inchY = image.dotsPerMeterY() * 2.54 / 100.;
    const double cmX = image.dotsPerMeterX() / 100., cmY = image.dotsPerMeterY() / 100.;
    const double diffInch = qAbs(inchX - qRound(inchX)) + qAbs(inchY - qRound(inchY));
    const double diffCm = qAbs(cmX - qRound(cmX)) + qAbs(cmY - qRound(cmY));
    if (diffInch < diffCm) {
        info.density_unit = 1;
        info.X_density = UINT16(qRound(inchX));
        info.Y_density = UINT16(qRound(inchY));
    } else {
        info.density_unit = 2;
        info.X_density = UINT16((image.dotsPerMeterX() + 50) / 100);
        info.Y_density = UINT16((image.dotsPerMeterY() + 50) / 100);
    }
}

// Everything between setjmp and its longjmp lives in `e`, not in locals.
bool run(Encoding &e, const QImage &image, int quality)
{
    if (setjmp(e.failed))
        return false;
    // Creating can fail too (no memory for the codec's pools): after setjmp.
    // It keeps the error manager and the client data.
    jpeg_create_compress(&e.info);
    jpeg_mem_dest(&e.info, &e.output, &e.size);
    e.info.image_width = JDIMENSION(image.width());
    e.info.image_height = JDIMENSION(image.height());
    e.info.input_components = 4;
    // QRgb is 0xAARRGGBB in a 32-bit word: B, G, R, A in memory on little-endian machines.
    e.info.in_color_space = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? JCS_EXT_BGRX : JCS_EXT_XRGB;
    jpeg_set_defaults(&e.info);
    setDensity(e.info, image);
    jpeg_set_quality(&e.info, quality, TRUE);
    jpeg_start_compress(&e.info, TRUE);
    while (e.info.next_scanline < e.info.image_height) {
        // libjpeg only reads the rows it is handed.
        auto *row = const_cast<JSAMPLE *>(image.constScanLine(int(e.info.next_scanline)));
        jpeg_write_scanlines(&e.info, &row, 1);
    }
    jpeg_finish_compress(&e.info);
    return true;
}

}  // namespace

std::optional<QByteArray> encode(const QImage &image, int quality)
{
    if (image.isNull() || (image.format() != QImage::Format_RGB32 && image.format() != QImage::Format_ARGB32))
        return std::nullopt;
    Encoding e;
    e.info.err = jpeg_std_error(&e.errors);
    e.errors.error_exit = fail;
    e.errors.output_message = quiet;
    e.info.client_data = &e;
    const bool done = run(e, image, qBound(0, quality, 100));
    std::optional<QByteArray> bytes;
    if (done)
        bytes = QByteArray(reinterpret_cast<const char *>(e.output), qsizetype(e.size));
    // Safe on a structure that was never created, or only in part.
    jpeg_destroy_compress(&e.info);
    std::free(e.output);
    return bytes;
}

}  // namespace JpegEncoder
