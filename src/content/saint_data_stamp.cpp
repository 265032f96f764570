#include "saint_data.h"

#include "system/sha256.h"

#include <QCryptographicHash>

namespace {

// SHA-256 of `parts` in hexadecimal; Qt's own (slower) code gives the same
// digest when OpenSSL fails.
QByteArray hexDigest(const QList<QByteArray> &parts)
{
    Sha256 hash;
    for (const QByteArray &bytes : parts)
        hash.addData(bytes);
    if (auto digest = hash.hexResult())
        return *digest;
    QCryptographicHash portable(QCryptographicHash::Sha256);
    for (const QByteArray &bytes : parts)
        portable.addData(bytes);
    return portable.result().toHex();
}

}  // namespace

// Apart from the rest of the store, so a program that never asks for the stamp
// (the entry draws one day) links no SHA-256 and loads no libcrypto.
QString SaintData::stamp() const
{
    if (!m_stamp) {
        m_stamp = QString::fromLatin1(hexDigest(m_stampInput).left(8));
        m_stampInput.clear();
    }
    // A national calendar in use makes its own stamp, so its wallpapers change
    // with its file while those of the general and us calendars keep theirs.
    if (!m_calendarInUse.isEmpty() && m_calendarInUse == m_tables.national.id)
        return QString::fromLatin1(hexDigest({m_stamp->toLatin1() + hexDigest({m_nationalBytes})}).left(8));
    return *m_stamp;
}
