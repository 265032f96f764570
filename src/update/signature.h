#pragma once

#include <QByteArray>

// Ed25519 signatures of release archives (OpenSSL).
namespace Signature {

// Whether `signatureBase64` is a valid Ed25519 signature of `data` by the raw
// 32-byte public key `publicKey`. False for a malformed key or signature.
bool verify(const QByteArray &publicKey, const QByteArray &signatureBase64, const unsigned char *data, size_t size);

}  // namespace Signature
