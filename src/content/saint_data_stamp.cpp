#include "saint_data.h"

#include "system/sha256.h"

#include <QCryptographicHash>

// Apart from the rest of the store, so a program that never asks for the stamp
// (the entry draws one day) links no SHA-256 and loads no libcrypto.
QString SaintData::stamp() const
{
    if (!m_stamp) {
        Sha256 hash;
        for (const QByteArray &bytes : m_stampInput)
            hash.addData(bytes);
        auto digest = hash.hexResult();
        if (!digest) {
            // OpenSSL failed: the same digest from Qt's own (slower) code.
            QCryptographicHash portable(QCryptographicHash::Sha256);
            for (const QByteArray &bytes : m_stampInput)
                portable.addData(bytes);
            digest = portable.result().toHex();
        }
        m_stamp = QString::fromLatin1(digest->left(8));
        m_stampInput.clear();
    }
    return *m_stamp;
}
