#pragma once

#include <QByteArray>

// SHA-256 through OpenSSL, which uses the processor's SHA instructions where it
// has them (about seven times faster than Qt's portable code on the content).
class Sha256 {
public:
    Sha256();
    ~Sha256();
    Sha256(const Sha256 &) = delete;
    Sha256 &operator=(const Sha256 &) = delete;

    void addData(const QByteArray &bytes);
    QByteArray result();            // the 32-byte digest; ends the hash
    QByteArray hexResult();         // lowercase hexadecimal, two digits per byte

private:
    struct evp_md_ctx_st *m_context;
};
