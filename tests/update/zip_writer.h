#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// Writes zip archives byte by byte, so tests can make the entries no honest
// packer writes: "..", absolute names, links, FIFOs, setuid bits, lying
// sizes, a gigabyte of deflated zeros.
class ZipWriter {
public:
    void addFile(const QByteArray &name, const QByteArray &data, unsigned mode = 0100644);
    void addFolder(const QByteArray &name, unsigned mode = 040755);
    void addSymlink(const QByteArray &name, const QByteArray &target);
    void addFifo(const QByteArray &name);
    // `count` zero bytes, deflated (about a thousandth of the size).
    void addZeros(const QByteArray &name, qint64 count);
    // Every file and folder under `folder`, named `prefix` + its relative path.
    void addTree(const QString &folder, const QByteArray &prefix);

    QByteArray finish() const;

private:
    struct Entry {
        QByteArray name;
        QByteArray stored;  // the bytes as they sit in the archive
        quint32 crc = 0;
        quint32 size = 0;   // unpacked
        quint16 method = 0; // 0 stored, 8 deflated
        unsigned mode = 0;
    };
    void addStored(const QByteArray &name, const QByteArray &data, unsigned mode);
    QList<Entry> m_entries;
};
