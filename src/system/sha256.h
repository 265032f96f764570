#pragma once

#include <QByteArray>

#include <optional>

// SHA-256 through OpenSSL, which uses the processor's SHA instructions where it
// has them (about seven times faster than Qt's portable code on the content).
// Any failure of the library (or a use after the result) makes the result
// none: never a digest of something else.
class Sha256 {
public:
    Sha256();
    ~Sha256();
    Sha256(const Sha256 &) = delete;
    Sha256 &operator=(const Sha256 &) = delete;

    void addData(const QByteArray &bytes);
    std::optional<QByteArray> result();     // the 32-byte digest; ends the hash
    std::optional<QByteArray> hexResult();  // lowercase hexadecimal, two digits per byte

private:
    struct evp_md_ctx_st *m_context;
    bool m_usable = false;  // started, nothing failed, not finished
};
