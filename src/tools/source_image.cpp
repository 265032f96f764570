#include "source_image.h"

#include "crop_rules.h"
#include "jpeg_header.h"
#include "smart_crop.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QLoggingCategory>

#include <mutex>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace SourceImage {

namespace {
constexpr qint64 maxFileBytes = 256LL << 20;
// Images decoded whole (every format but baseline JPEG, which libjpeg reduces
// while decoding) stay below this many pixels: 200 MB as RGB32.
constexpr qint64 maxWholePixels = 50'000'000;
// A baseline JPEG decoded at an eighth of its size still costs time in
// proportion to its full size.
constexpr qint64 maxReducedPixels = 1'000'000'000;

qint64 pixels(QSize s) { return qint64(s.width()) * s.height(); }

// libjpeg reports damaged data (a premature end, corrupt entropy data) as
// warnings and fills in grey; Qt passes them on as log messages. While a
// JPEG decodes they are caught here, and make the picture unreadable.
// Extraneous bytes between markers are common in sound files and harmless.
// Decodes may run on several threads at once: the handler stays installed
// while any of them runs.
std::mutex watchLock;
int decodesRunning = 0;
QtMessageHandler previousHandler = nullptr;
thread_local bool jpegDamaged = false;

void watchJpegMessages(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (context.category && qstrcmp(context.category, "qt.gui.imageio.jpeg") == 0) {
        if (!message.contains(QLatin1String("extraneous bytes")))
            jpegDamaged = true;
        return;
    }
    QtMessageHandler previous = nullptr;
    {
        const std::lock_guard lock(watchLock);
        previous = previousHandler;
    }
    if (previous)
        previous(type, context, message);
}

class JpegWatch {
public:
    JpegWatch()
    {
        jpegDamaged = false;
        const std::lock_guard lock(watchLock);
        if (decodesRunning++ == 0)
            previousHandler = qInstallMessageHandler(watchJpegMessages);
    }
    ~JpegWatch()
    {
        const std::lock_guard lock(watchLock);
        if (--decodesRunning == 0)
            qInstallMessageHandler(previousHandler);
    }
    JpegWatch(const JpegWatch &) = delete;
    JpegWatch &operator=(const JpegWatch &) = delete;
    bool damaged() const { return jpegDamaged; }
};

// Whole file contents, only for a regular file: opening a pipe or device
// without O_NONBLOCK could wait for ever, and reading one could never end.
std::optional<QByteArray> readRegularFile(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return std::nullopt;
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || status.st_size > maxFileBytes) {
        ::close(fd);
        return std::nullopt;
    }
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return std::nullopt;
    }
    QByteArray bytes = file.read(maxFileBytes);
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return bytes;
}
}  // namespace

int eighthsNeeded(QSize source)
{
    const QSizeF crop = CropRules::cropFor(source, QPointF(0.5, 0.5)).size();
    const QSize written = CropRules::outputSize(CropRules::widened(QRectF(QPointF(), crop)).size());
    for (int eighths = 1; eighths < 8; ++eighths) {
        // One spare pixel each way: the crop's edges are rounded outwards.
        if (crop.width() * eighths / 8 >= written.width() + 1 && crop.height() * eighths / 8 >= written.height() + 1)
            return eighths;
    }
    return 8;
}

std::optional<Encoded> open(const QString &path)
{
    std::optional<QByteArray> bytes = readRegularFile(path);
    if (!bytes)
        return std::nullopt;
    QBuffer buffer(&*bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);  // the format is taken from the contents, never the name
    const QSize size = reader.size();
    if (size.isEmpty())
        return std::nullopt;

    const bool jpeg = reader.format() == "jpeg";
    if (jpeg) {
        const auto header = JpegHeader::read(*bytes);
        // A truncated JPEG decodes "successfully" with a grey lower part.
        if (!header || !header->complete || header->size != size)
            return std::nullopt;
        if (pixels(size) > (header->progressive ? maxWholePixels : maxReducedPixels))
            return std::nullopt;
    } else if (pixels(size) > maxWholePixels) {
        return std::nullopt;
    }
    return Encoded{*bytes, size, jpeg};
}

std::optional<QImage> decode(const Encoded &source, int eighths)
{
    if (!source.jpeg)
        eighths = 8;
    const QSize decoded((source.size.width() * eighths + 7) / 8, (source.size.height() * eighths + 7) / 8);
    if (pixels(decoded) > maxWholePixels)
        return std::nullopt;
    QBuffer buffer;
    buffer.setData(source.bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    if (eighths < 8)
        reader.setScaledSize(decoded);

    QImage image;
    const JpegWatch watch;
    if (!reader.read(&image) || watch.damaged() || image.size() != decoded)
        return std::nullopt;
    if (image.format() != QImage::Format_RGB32)
        image.convertTo(QImage::Format_RGB32);
    return image;
}

}  // namespace SourceImage
