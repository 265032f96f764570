/*
 * Builds a zip archive in memory. Each add method records an Entry in m_entries holding its name,
 * its bytes as they will sit in the archive, a CRC-32, the unpacked size, the method and a Unix
 * mode. finish then lays the entries out in insertion order: a local header and data for each,
 * then a central directory that points back at them, then the end record. Every add method except
 * addZeros goes through addStored, which keeps the bytes uncompressed. finish is const, so it can
 * be called again and returns the same bytes.
 */
#include "zip_writer.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>
#include <zlib.h>

namespace {

// Little-endian, low byte first, so 0x5821 becomes the bytes 0x21, 0x58. Only the low 16 bits of v
// are written.
void put16(QByteArray &out, unsigned v)
{
    out.append(char(v & 0xff)).append(char((v >> 8) & 0xff));
}

// Two little-endian halves, low half first, so 0x04034b50 comes out as 50 4b 03 04.
void put32(QByteArray &out, quint32 v)
{
    put16(out, v & 0xffff);
    put16(out, v >> 16);
}

}  // namespace

// The CRC comes from zlib's crc32 seeded with 0 over the whole data. method keeps its default 0
// (stored), so the compressed and unpacked sizes are equal.
void ZipWriter::addStored(const QByteArray &name, const QByteArray &data, unsigned mode)
{
    Entry e;
    e.name = name;
    e.stored = data;
    e.crc = quint32(crc32(0, reinterpret_cast<const Bytef *>(data.constData()), uInt(data.size())));
    e.size = quint32(data.size());
    e.mode = mode;
    m_entries.append(e);
}

void ZipWriter::addFile(const QByteArray &name, const QByteArray &data, unsigned mode)
{
    addStored(name, data, mode);
}

void ZipWriter::addFolder(const QByteArray &name, unsigned mode)
{
    // A folder is an empty entry whose name ends in a slash: "a" becomes "a/", and "a/" stays
    // unchanged.
    addStored(name.endsWith('/') ? name : name + '/', {}, mode);
}

void ZipWriter::addSymlink(const QByteArray &name, const QByteArray &target)
{
    // The link target is the entry's content. The file-type bits in 0120777 mark it as a symbolic
    // link once finish writes the mode into the external attributes.
    addStored(name, target, 0120777);
}

void ZipWriter::addFifo(const QByteArray &name)
{
    // An empty entry whose mode carries the FIFO file-type bits.
    addStored(name, {}, 010644);
}

void ZipWriter::addZeros(const QByteArray &name, qint64 count)
{
    // Raw deflate: the negative window bits (-15) leave out the zlib header and trailer, as zip
    // data requires. Level 1 is used.
    z_stream z{};
    deflateInit2(&z, 1, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
    const QByteArray zeros(1 << 20, '\0');
    QByteArray out;
    char buffer[1 << 16];
    uLong crc = crc32(0, nullptr, 0);
    // The zero bytes go in 1 MiB pieces, all read from the same zero buffer. The CRC is updated
    // for each piece as it is fed, so it covers all count bytes.
    for (qint64 left = count; left > 0 || z.avail_in > 0;) {
        const qint64 piece = std::min<qint64>(left, zeros.size());
        left -= piece;
        crc = crc32(crc, reinterpret_cast<const Bytef *>(zeros.constData()), uInt(piece));
        z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(zeros.constData()));
        z.avail_in = uInt(piece);
        // Only the last piece finishes the stream. With count 3 MiB, the pieces are 1, 1 and 1
        // MiB, and only the third uses Z_FINISH; the loop then breaks.
        const int flush = left > 0 ? Z_NO_FLUSH : Z_FINISH;
        int status = Z_OK;
        do {
            z.next_out = reinterpret_cast<Bytef *>(buffer);
            z.avail_out = sizeof buffer;
            status = deflate(&z, flush);
            out.append(buffer, qsizetype(sizeof buffer - z.avail_out));
        } while (z.avail_out == 0 || (flush == Z_FINISH && status != Z_STREAM_END));
        if (flush == Z_FINISH)
            break;
    }
    deflateEnd(&z);
    Entry e;
    e.name = name;
    e.stored = out;
    e.crc = quint32(crc);
    e.size = quint32(count);
    e.method = 8;
    e.mode = 0100644;
    m_entries.append(e);
}

void ZipWriter::addTree(const QString &folder, const QByteArray &prefix)
{
    addFolder(prefix);
    // Hidden entries are included, and the walk goes down into subfolders.
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    QStringList paths;
    while (it.hasNext())
        paths.append(it.next());
    // Sorting by full path fixes the entry order, so the archive does not depend on the order the
    // directory listing returns.
    paths.sort();
    for (const QString &path : paths) {
        const QFileInfo info(path);
        const QByteArray name = prefix + '/' + QFile::encodeName(QDir(folder).relativeFilePath(path));
        struct stat st {};
        // lstat supplies the permission and file-type bits stored as each entry's mode.
        lstat(QFile::encodeName(path).constData(), &st);
        if (info.isDir()) {
            addFolder(name, st.st_mode);
        } else {
            QFile file(path);
            file.open(QIODevice::ReadOnly);
            addFile(name, file.readAll(), st.st_mode);
        }
    }
}

QByteArray ZipWriter::finish() const
{
    QByteArray out;
    QByteArray central;
    for (const Entry &e : m_entries) {
        // The offset is taken before the local header is written, so the central entry can point
        // back to where this entry starts.
        const quint32 offset = quint32(out.size());
        put32(out, 0x04034b50);
        put16(out, 20);
        put16(out, 0);
        put16(out, e.method);
        put16(out, 0);       // time
        put16(out, 0x5821);  // date: 2024-01-01
        put32(out, e.crc);
        // Compressed size, then unpacked size. They differ only for addZeros entries.
        put32(out, quint32(e.stored.size()));
        put32(out, e.size);
        put16(out, unsigned(e.name.size()));
        put16(out, 0);
        out += e.name;
        out += e.stored;

        put32(central, 0x02014b50);
        // The high byte 3 marks the archive as made on Unix. The low byte 30 is the format
        // version.
        put16(central, (3 << 8) | 30);  // made on Unix: the mode is in the external attributes
        put16(central, 20);
        put16(central, 0);
        put16(central, e.method);
        put16(central, 0);
        put16(central, 0x5821);
        put32(central, e.crc);
        put32(central, quint32(e.stored.size()));
        put32(central, e.size);
        put16(central, unsigned(e.name.size()));
        put16(central, 0);
        put16(central, 0);
        put16(central, 0);
        put16(central, 0);
        // The Unix mode goes in the high 16 bits of the external attributes. For example, 0100644
        // becomes 0x81A40000.
        put32(central, quint32(e.mode) << 16);
        put32(central, offset);
        central += e.name;
    }
    // The central directory starts right after the last entry's data.
    const quint32 centralOffset = quint32(out.size());
    out += central;
    // The end record holds zero disk numbers, the entry count twice, the central directory's size
    // and offset, and an empty comment.
    put32(out, 0x06054b50);
    put16(out, 0);
    put16(out, 0);
    put16(out, unsigned(m_entries.size()));
    put16(out, unsigned(m_entries.size()));
    put32(out, quint32(central.size()));
    put32(out, centralOffset);
    put16(out, 0);
    return out;
}
